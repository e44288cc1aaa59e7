#pragma once

#include <cstdint>
#include <functional>

#include "GpuRuntime/GpuSettings.h"

// Derives the launch figures of a simulation from the GPU. The fluid-force kernel belongs to the engine,
// so its occupancy query comes in as a function: resident blocks per multiprocessor at a block size
// (threads), or nothing when the runtime cannot tell.
class KernelLaunchSettingsService
{
public:
    using ResidentBlocksQuery = std::function<int32_t(int32_t blockSize)>;

    static GpuSettings getGpuSettings(int32_t deviceIndex, ResidentBlocksQuery const& fluidKernelResidentBlocks);

    // The block size of 32 to 512 threads (as warps) with the most resident warps; the smallest on ties.
    static int32_t calcWarpsPerFluidBlock(ResidentBlocksQuery const& fluidKernelResidentBlocks);

    // 128 blocks per multiprocessor, never fewer than 1024.
    static int32_t calcNumBlocks(int32_t multiprocessorCount);
};
