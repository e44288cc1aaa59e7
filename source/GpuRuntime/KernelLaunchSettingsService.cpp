/*
 * Turns a device's multiprocessor count and a kernel's occupancy into launch figures; a device
 * that cannot be described leaves the defaults of GpuSettings.
 */
#include "KernelLaunchSettingsService.h"

#include <string>

#include "Base/LoggingService.h"
#include "GpuRuntime/GpuRuntime.h"

GpuSettings KernelLaunchSettingsService::getGpuSettings(int32_t deviceIndex, ResidentBlocksQuery const& fluidKernelResidentBlocks)
{
    GpuSettings result;
    GpuDeviceDesc device;
    if (GpuRuntime::getDeviceDesc(&device, deviceIndex) != GpuSuccess) {
        return result;
    }
    result.numBlocks = calcNumBlocks(device._multiprocessorCount);
    result.warpsPerFluidBlock = calcWarpsPerFluidBlock(fluidKernelResidentBlocks);
    auto const residentWarps = fluidKernelResidentBlocks(result.warpsPerFluidBlock * 32) * result.warpsPerFluidBlock;

    LoggingService::get()->log(
        LogPriority::Unimportant,
        "kernel launch: " + std::to_string(result.numBlocks) + " blocks, " + std::to_string(result.warpsPerFluidBlock) + " warps per fluid block ("
            + std::to_string(device._multiprocessorCount) + " multiprocessors, " + std::to_string(residentWarps) + " resident warps each)");
    return result;
}

int32_t KernelLaunchSettingsService::calcWarpsPerFluidBlock(ResidentBlocksQuery const& fluidKernelResidentBlocks)
{
    int32_t bestWarps = 1;
    int32_t bestScore = -1;
    for (int32_t warps = 1; warps <= 16; ++warps) {
        // Compares resident warps, not blocks: 5 blocks of 2 warps score 10 and beat 8 blocks of 1
        // warp. If the query gives 0 at every size, one warp still wins, because 0 beats the
        // initial -1.
        auto const score = warps * fluidKernelResidentBlocks(warps * 32);
        if (score > bestScore) {
            bestScore = score;
            bestWarps = warps;
        }
    }
    return bestWarps;
}

int32_t KernelLaunchSettingsService::calcNumBlocks(int32_t multiprocessorCount)
{
    // The floor acts below 8 multiprocessors: 4 would give 512 blocks and get 1024.
    auto const numBlocks = multiprocessorCount * 128;
    return numBlocks > 1024 ? numBlocks : 1024;
}
