#pragma once

#include <cstdint>

// How the engine's grid-stride kernels are launched on the GPU of a simulation.
struct GpuSettings
{
    int32_t numBlocks = 16384;
    int32_t warpsPerFluidBlock = 1;  // 32-thread warps per block of the fluid-force kernels

    bool operator==(GpuSettings const&) const = default;
};
