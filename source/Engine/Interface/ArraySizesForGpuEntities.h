#pragma once

#include <cstdint>

// The sizes that drive the allocation of the entity arrays.
struct ArraySizesForGpuEntities
{
    uint64_t objects = 0;
    uint64_t energies = 0;
    uint64_t heap = 0;  // bytes
    uint64_t spawningPoints = 0;

    bool operator==(ArraySizesForGpuEntities const&) const = default;
};
