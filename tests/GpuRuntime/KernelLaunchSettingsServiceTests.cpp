/*
 * Checks how the block count and the warps per fluid block are derived from a device's
 * multiprocessors and from an occupancy query. The query is passed in as a function from block
 * size to resident blocks, so most tests use invented answers, and the last one asks the runtime
 * about a real kernel. That kernel is only queried, never launched.
 */
#include <map>

#include <gtest/gtest.h>

#include "Base/LoggingService.h"
#include "GpuRuntime/DevicePrelude.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GpuRuntime/KernelLaunchSettingsService.h"

namespace
{
    __global__ void cudaFluidStandIn(float* values)
    {
        values[threadIdx.x] += 1.0f;
    }
}

TEST(KernelLaunchSettingsService, numBlocksIs128PerMultiprocessorAndAtLeast1024)
{
    // 8 * 128 is exactly the minimum of 1024; 9 gives 1152, the first value above it.
    std::map<int32_t, int32_t> const expectedByMultiprocessors = {{1, 1024}, {8, 1024}, {9, 1152}, {80, 10240}};
    for (auto const& [multiprocessors, expected] : expectedByMultiprocessors) {
        EXPECT_EQ(expected, KernelLaunchSettingsService::calcNumBlocks(multiprocessors)) << multiprocessors;
    }
}

TEST(KernelLaunchSettingsService, fluidBlockHasTheMostResidentWarpsAndIsSmallestOnTies)
{
    struct OccupancyCase
    {
        char const* name;
        std::map<int32_t, int32_t> residentBlocksByBlockSize;
        int32_t expectedWarps;
    };
    // A warp is 32 threads. In the first case 64 threads give 8 * 2 = 16 resident warps and 128
    // give 4 * 4 = 16, so the smaller block wins with 2 warps.
    OccupancyCase const cases[] = {
        {"64 and 128 threads tie", {{32, 4}, {64, 8}, {128, 4}, {256, 1}}, 2},
        {"largest block wins", {{512, 4}}, 16},
        {"every query failed", {}, 1},
    };
    for (auto const& [name, residentBlocks, expectedWarps] : cases) {
        auto const query = [&](int32_t blockSize) {
            auto const found = residentBlocks.find(blockSize);
            // Zero stands for a failed query.
            return found == residentBlocks.end() ? 0 : found->second;
        };
        EXPECT_EQ(expectedWarps, KernelLaunchSettingsService::calcWarpsPerFluidBlock(query)) << name;
    }
}

TEST(KernelLaunchSettingsService, settingsOfTheCpuDeviceAreLogged)
{
    // Up to 128 threads this gives at most 2 * 4 = 8 resident warps, while one block of 512
    // threads holds 16.
    auto const settings = KernelLaunchSettingsService::getGpuSettings(0, [](int32_t blockSize) { return blockSize <= 128 ? 2 : 1; });
    EXPECT_EQ(1024, settings.numBlocks);
    EXPECT_EQ(16, settings.warpsPerFluidBlock);
    EXPECT_NE(
        std::string::npos,
        LoggingService::get()->getMessagesAsText().find("kernel launch: 1024 blocks, 16 warps per fluid block (8 multiprocessors, 16 resident warps each)"));

    EXPECT_EQ(GpuSettings(), KernelLaunchSettingsService::getGpuSettings(1, [](int32_t) { return 1; })) << "unknown device";
    GpuRuntime::getLastError();
}

// On the CPU a larger block buys no parallelism, so the device's own occupancy answer makes the fluid
// kernels run one warp per block.
TEST(KernelLaunchSettingsService, occupancyOfTheCpuDeviceGivesOneWarpPerFluidBlock)
{
    auto const residentBlocks = [](int32_t blockSize) {
        int numBlocks = 0;
        EXPECT_EQ(GpuSuccess, GpuRuntime::occupancyMaxActiveBlocksPerMultiprocessor(&numBlocks, cudaFluidStandIn, blockSize, 0)) << blockSize;
        return numBlocks;
    };
    EXPECT_EQ(1, KernelLaunchSettingsService::calcWarpsPerFluidBlock(residentBlocks));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((GpuSettings{1024, 1}), KernelLaunchSettingsService::getGpuSettings(0, residentBlocks));
}
