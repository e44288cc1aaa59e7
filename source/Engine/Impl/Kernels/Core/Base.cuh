#pragma once

#include <cstdint>
#include <cstdio>

#include "GpuRuntime/DevicePrelude.h"

// Marks an absent 64-bit id or reference and the "marked" state of 64-bit scratch tags.
constexpr uint64_t VALUE_NOT_SET_UINT64 = 9223372036854775807ull;

// Marks an absent angle or distance.
constexpr float VALUE_NOT_SET_FLOAT = 1e16f;

// Device-side invariant: prints where it failed and aborts the kernel; the host sees it at its next
// synchronisation.
#define CUDA_CHECK(condition) \
    if (!(condition)) { \
        printf("Check failed. File: %s, Line: %d\n", __FILE__, __LINE__); \
        __trap(); \
    }
