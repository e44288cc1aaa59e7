#pragma once

#include <cstdint>
#include <cstdio>

#include "GpuRuntime/DevicePrelude.h"

#include "NotSetValues.cuh"

// Device-side invariant: prints where it failed and aborts the kernel; the host sees it at its next
// synchronisation.
#define CUDA_CHECK(condition) \
    if (!(condition)) { \
        printf("Check failed. File: %s, Line: %d\n", __FILE__, __LINE__); \
        __trap(); \
    }
