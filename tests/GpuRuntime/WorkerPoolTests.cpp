/*
 * Drives a WorkerPool directly, without GpuRuntime, to check that it adapts its number of active
 * workers and still runs each block once. The pools read the host load through readTestLoad, which
 * the tests switch with the shared flag heavyLoad. Since a pool follows a change only after some
 * time, the tests launch until the expected number is active and then measure how many blocks
 * really overlap.
 */
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GpuRuntime/DevicePrelude.h"
#include "GpuRuntime/KernelCall.h"
#include "GpuRuntime/WorkerPool.h"

namespace
{
    // The host load that the pools of these tests see: heavy leaves a pool of six workers two of them.
    std::atomic<bool> heavyLoad = false;

    std::optional<HostLoadDesc> readTestLoad()
    {
        return heavyLoad.load() ? HostLoadDesc{4, 100} : HostLoadDesc{16, 0};
    }

    constexpr int NumWorkers = 6;

    __global__ void cudaCountBlockVisits(int* visits)
    {
        if (threadIdx.x == 0) {
            atomicAdd(&visits[blockIdx.x], 1);
        }
    }

    // One thread per block. Every block waits a while, or until all blocks ran at once, and notes how many
    // blocks ran at once at most: one per worker that took part.
    __global__ void cudaNoteBlocksRunningAtOnce(int waitMilliseconds, int* numRunning, int* mostRunning, int* numRun)
    {
        // atomicAdd returns the count before this block, hence the + 1: the third block to enter
        // reads 2 and notes 3.
        atomicMax(mostRunning, atomicAdd(numRunning, 1) + 1);
        auto const until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
        while (atomicAdd(mostRunning, 0) < static_cast<int>(gridDim.x) && std::chrono::steady_clock::now() < until) {
        }
        atomicSub(numRunning, 1);
        atomicAdd(numRun, 1);
    }

    template <auto Kernel, typename... Args>
    void launchOnPool(WorkerPool& pool, KernelRecord& kernel, unsigned int gridSize, unsigned int blockSize, Args... args)
    {
        using Call = typename GpuRuntimeLaunch::KernelSignature<decltype(Kernel)>::template StaticCall<Kernel>;
        // The call is a local that the pool reaches through a pointer, so run must be done with it
        // when it returns. An empty result means that no error occurred.
        Call call{typename Call::Arguments(args...)};
        ASSERT_FALSE(pool.run(LaunchDesc{&kernel, &Call::ops, &call, gridSize, blockSize}).has_value());
    }

    // Launches until the pool follows the load; the pool looks at the load every 10 ms, later on a busy machine.
    void launchUntilActive(WorkerPool& pool, int numActive)
    {
        KernelRecord kernel;
        std::vector<int> visits(64);
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pool.getNumActiveWorkers() != numActive && std::chrono::steady_clock::now() < deadline) {
            launchOnPool<cudaCountBlockVisits>(pool, kernel, 64, 32, visits.data());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(numActive, pool.getNumActiveWorkers());
    }

    int calcMostBlocksRunningAtOnce(WorkerPool& pool, int waitMilliseconds)
    {
        KernelRecord kernel;
        int numRunning = 0;
        int mostRunning = 0;
        int numRun = 0;
        // One block per worker, so the full pool can reach the grid size and end the wait early.
        launchOnPool<cudaNoteBlocksRunningAtOnce>(pool, kernel, NumWorkers, 1, waitMilliseconds, &numRunning, &mostRunning, &numRun);
        EXPECT_EQ(NumWorkers, numRun);
        return mostRunning;
    }
}

class WorkerPoolTest : public ::testing::Test
{
protected:
    // The flag outlives a test, so the next one would otherwise start under heavy load.
    void TearDown() override { heavyLoad = false; }
};

TEST_F(WorkerPoolTest, everyBlockRunsOnceWhileTheLoadComesAndGoes)
{
    constexpr int NumLaunches = 400;
    constexpr int GridSize = 97;
    WorkerPool pool(NumWorkers, readTestLoad);
    KernelRecord kernel;
    std::vector<int> visits(NumLaunches * GridSize);
    std::set<int> activeCounts;
    for (int launch = 0; launch < NumLaunches; ++launch) {
        // Switches every 25 launches: 0 to 24 are quiet, 25 to 49 heavy. With the sleep below,
        // each phase outlasts the 10 ms between two looks at the load.
        heavyLoad = launch / 25 % 2 == 1;
        launchOnPool<cudaCountBlockVisits>(pool, kernel, GridSize, 32, visits.data() + launch * GridSize);
        activeCounts.insert(pool.getNumActiveWorkers());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int index = 0; index < NumLaunches * GridSize; ++index) {
        ASSERT_EQ(1, visits[index]) << "launch " << index / GridSize << ", block " << index % GridSize;
    }
    EXPECT_GE(activeCounts.size(), 2u) << "the number of active workers never changed";
}

TEST_F(WorkerPoolTest, inactiveWorkersSitOutLaunchesUntilTheLoadIsGone)
{
    WorkerPool pool(NumWorkers, readTestLoad);
    heavyLoad = true;
    launchUntilActive(pool, 2);
    // Only an upper bound, as one worker may run several blocks in turn.
    EXPECT_LE(calcMostBlocksRunningAtOnce(pool, 20), 2);

    heavyLoad = false;
    launchUntilActive(pool, NumWorkers);
    // The long limit costs nothing when all six meet, because the wait ends at that moment.
    EXPECT_EQ(NumWorkers, calcMostBlocksRunningAtOnce(pool, 10000));
}

TEST_F(WorkerPoolTest, aWorkerLimitHoldsOnAQuietHostUntilItIsLifted)
{
    WorkerPool pool(NumWorkers, readTestLoad);
    // The load stays light in this test, so the limit alone brings the number down to 3.
    pool.setWorkerLimit(3);
    launchUntilActive(pool, 3);
    EXPECT_LE(calcMostBlocksRunningAtOnce(pool, 20), 3);

    pool.setWorkerLimit(NumWorkers);
    launchUntilActive(pool, NumWorkers);
    EXPECT_EQ(NumWorkers, calcMostBlocksRunningAtOnce(pool, 10000));
}
