#pragma once

#include <cstdint>

// The "not set" markers of the device records, shared with the host's conversions to and from them.

// Marks an absent 64-bit id or reference and the "marked" state of 64-bit scratch tags.
constexpr uint64_t VALUE_NOT_SET_UINT64 = 9223372036854775807ull;

// Marks an absent angle or distance.
constexpr float VALUE_NOT_SET_FLOAT = 1e16f;
