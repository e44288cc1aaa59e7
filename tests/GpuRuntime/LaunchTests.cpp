/*
 * Launches small kernels through GpuRuntime and checks which blocks and threads ran, how often, in
 * what order and with which error code. The kernels leave their evidence in counters that the host
 * compares with values it works out itself. Most of these counters are DeviceBuffers, which have
 * to hold zeros when new; kernels that fault count into host variables instead. Tests whose
 * outcome depends on the number of workers run their body inside withWorkerThreads. A failure
 * inside a kernel does not show in the result of launch but in the next synchronisation, and it
 * stays until checkForCudaError has thrown.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <new>
#include <numeric>
#include <utility>
#include <vector>

#include "Base/KivoException.h"
#include "GpuRuntime/CpuBackendHints.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntimeTestSupport.h"
#include "TestCaseName.h"

namespace
{
    // Splits the entries among all threads of the grid without overlap: a thread starts at its
    // global index and steps by the number of threads. With 7 blocks of 33 threads the step is
    // 231, so for 1000 entries thread 0 takes 0, 231, 462, 693 and 924, and thread 230 takes 230,
    // 461, 692 and 923.
    __global__ void cudaCountVisits(int numEntries, int* visits)
    {
        auto const numThreads = static_cast<int>(gridDim.x * blockDim.x);
        // A thread whose first index is already past the entries does nothing, so the grid may
        // have more threads than there are entries.
        for (int index = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x); index < numEntries; index += numThreads) {
            atomicAdd(&visits[index], 1);
        }
    }

    __global__ void cudaRecordOrder(int* counter, int* order)
    {
        // atomicAdd returns the value before the addition, which gives each thread a slot of its
        // own. The counter must be 0 at launch, and order needs one entry per thread of the grid.
        order[atomicAdd(counter, 1)] = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    }

    __global__ void cudaRecordOrderAfterBarrier(int* counter, int* order)
    {
        // No thread of a block takes a slot before all threads of that block have arrived here, so
        // the slots show the order in which threads resume, not the order in which they start.
        __syncthreads();
        order[atomicAdd(counter, 1)] = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    }

    // Thread 3 of block 0 stops the kernel before the barrier, so no thread of that block passes it.
    __global__ void cudaTrapInFirstBlock(int* passedBarrier, int* blocksStarted)
    {
        // Only thread 0 counts, so the result is a number of blocks and not of threads.
        if (threadIdx.x == 0) {
            atomicAdd(blocksStarted, 1);
        }
        if (blockIdx.x == 0 && threadIdx.x == 3) {
            printf("Not enough fixed memory!\n");
            __trap();
        }
        __syncthreads();
        atomicAdd(passedBarrier, 1);
    }

    // Serves the tests that look only at the return code of a launch or at the occupancy query.
    __global__ void cudaNothing()
    {}

    // The memory a thread needs (the stack of a fiber, say) is not there.
    __global__ void cudaRunOutOfMemoryInFirstBlock(int* passedBarrier)
    {
        // The test looks for exactly this block and thread in the error output, so both numbers
        // must match its text.
        if (blockIdx.x == 0 && threadIdx.x == 5) {
            throw std::bad_alloc();
        }
        // The kernel has no barrier; the counter takes the threads that get past the throw.
        atomicAdd(passedBarrier, 1);
    }

    __global__ void cudaRunOutOfMemoryBetweenBarriers(int* passedBarrier)
    {
        // The first barrier makes sure that every thread of the block has started before thread 5
        // throws, and the second one gives the others a place to wait for a thread that never
        // comes.
        __syncthreads();
        if (blockIdx.x == 0 && threadIdx.x == 5) {
            throw std::bad_alloc();
        }
        __syncthreads();
        atomicAdd(passedBarrier, 1);
    }

    // Block 0 waits (at most a minute, for a busy machine) until every other block has run, as a worker that is preempted in
    // the middle of a block holds it; it notes whether they all ran meanwhile. Every other block takes far
    // longer than a worker's batch is meant to, so workers take one block at a time, whatever an earlier
    // launch of the kernel measured; the holding worker then holds no block but its own.
    __global__ void cudaHoldFirstBlockUntilTheOthersRan(int numOthers, int* numOthersRun, int* othersRanMeanwhile)
    {
        // Every block but 0 leaves in this branch. The kernel is launched with one thread per
        // block, so each block adds exactly 1 and the count can reach numOthers.
        if (blockIdx.x != 0) {
            auto const busyUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
            while (std::chrono::steady_clock::now() < busyUntil) {
            }
            atomicAdd(numOthersRun, 1);
            return;
        }
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Adding 0 is an atomic read, so the loop sees what other workers add meanwhile. The
        // deadline turns a wait without end into a 0 in othersRanMeanwhile, which the test
        // reports.
        while (atomicAdd(numOthersRun, 0) < numOthers && std::chrono::steady_clock::now() < deadline) {
        }
        *othersRanMeanwhile = atomicAdd(numOthersRun, 0) == numOthers ? 1 : 0;
    }

    __global__ void cudaCountBlockOfLaunch(int launchIndex, int maxGridSize, int* visits)
    {
        if (threadIdx.x == 0) {
            // Each launch has a row of maxGridSize counters of its own: block 2 of launch 5 with
            // rows of 37 counts at 5 * 37 + 2 = 187. A block that runs with the arguments of
            // another launch therefore shows up in the wrong row.
            atomicAdd(&visits[launchIndex * maxGridSize + static_cast<int>(blockIdx.x)], 1);
        }
    }

    // Blocks of odd index end as a whole; with the barrier, the other blocks then meet at it.
    template <bool WithBarrier>
    __global__ void cudaEndOddBlocks(int* started, int* passed)
    {
        // Counted before the block can end, so started tells how many threads entered the block
        // and passed how many ran to the end.
        atomicAdd(&started[blockIdx.x], 1);
        if (endsWholeBlock(blockIdx.x % 2 == 1)) {
            return;
        }
        // Decided at compile time, so the variant without the barrier contains no barrier at all,
        // rather than one that is skipped. The tests expect different numbers of started threads
        // from the two variants.
        if constexpr (WithBarrier) {
            __syncthreads();
        }
        atomicAdd(&passed[blockIdx.x], 1);
    }

    // Blocks from firstEnding on end as a whole, and so do all later ones.
    __global__ void cudaEndBlocksFrom(int firstEnding, int* started, int* passed)
    {
        atomicAdd(&started[blockIdx.x], 1);
        // The condition must stay true for all blocks after the first one for which it holds,
        // because the runtime may then leave those blocks out. A condition that became false again
        // would lose their work.
        if (endsThisAndLaterBlocks(static_cast<int>(blockIdx.x) >= firstEnding)) {
            return;
        }
        atomicAdd(&passed[blockIdx.x], 1);
    }

    // One combination of grid, threads per block and entries to visit. The number of entries may
    // be 0 and need not be a multiple of the number of threads.
    struct GridCase
    {
        int gridSize;
        int blockSize;
        int numEntries;
    };
}

class GridStrideTest
    : public GpuRuntimeTest
    , public ::testing::WithParamInterface<GridCase>
{};

TEST_P(GridStrideTest, everyIndexIsVisitedExactlyOnce)
{
    auto const [gridSize, blockSize, numEntries] = GetParam();
    // The case without entries still gets a buffer of one element, so that the kernel receives an
    // ordinary pointer.
    DeviceBuffer<int> visits(std::max(numEntries, 1));
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaCountVisits", cudaCountVisits, gridSize, blockSize, nullptr, numEntries, visits.get()));
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
    auto const values = visits.download();
    for (int index = 0; index < numEntries; ++index) {
        // A 0 here would mean that a thread was left out, a 2 that a block or thread ran twice.
        ASSERT_EQ(1, values[index]) << "index " << index;
    }
}

// The cases cover no entries, a single thread, fewer entries than threads and several strides.
// 1024 x 64 gives exactly one entry per thread; 1024 x 256 has 262144 threads for 300001 entries,
// so 37857 of them take a second one; 5 x 1024 leaves 1023 threads idle.
INSTANTIATE_TEST_SUITE_P(
    Grids,
    GridStrideTest,
    ::testing::Values(
        GridCase{1, 1, 0},
        GridCase{1, 1, 5},
        GridCase{3, 32, 1},
        GridCase{7, 33, 1000},
        GridCase{1024, 64, 65536},
        GridCase{1024, 256, 300001},
        GridCase{5, 1024, 4097}),
    [](auto const& info) { return TestCaseName::fromParts("grid", info.param.gridSize, "block", info.param.blockSize, "entries", info.param.numEntries); });

using LaunchTest = GpuRuntimeTest;

// The rest of the share of the worker held in block 0 is run by the other workers.
TEST_F(LaunchTest, blocksOfAWorkerHeldInABlockAreRunByTheOthers)
{
    auto const numWorkers = GpuRuntime::getNumWorkerThreads();
    // A single worker would sit in block 0 until the deadline, with nobody left to run the blocks
    // it waits for.
    if (numWorkers < 2) {
        GTEST_SKIP() << "needs two worker threads";
    }
    // Shares of many blocks each.
    auto const gridSize = numWorkers * 64;
    DeviceBuffer<int> numOthersRun(1);
    DeviceBuffer<int> othersRanMeanwhile(1);
    ASSERT_EQ(
        GpuSuccess,
        GpuRuntime::launch<cudaHoldFirstBlockUntilTheOthersRan>(
            "cudaHoldFirstBlockUntilTheOthersRan", gridSize, 1, nullptr, gridSize - 1, numOthersRun.get(), othersRanMeanwhile.get()));
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
    // A 0 means that the minute ran out before the other blocks had all run.
    EXPECT_EQ(1, othersRanMeanwhile.download()[0]);
}

// Workers that wake late for a launch that is already over must neither run its blocks again nor run the
// blocks of the next launch with the arguments of their own. The grids grow and shrink from launch to
// launch, so a late worker meets both a larger and a smaller next grid; small pools wake late most often.
TEST_F(LaunchTest, backToBackLaunchesRunEachBlockOnceWithTheirOwnArguments)
{
    constexpr int NumLaunches = 3000;
    constexpr int MaxGridSize = 37;
    for (auto const numWorkers : {"2", "4", "8"}) {
        // A failing ASSERT leaves only the lambda, so the loop still goes on to the next number of
        // workers.
        withWorkerThreads(numWorkers, [&] {
            DeviceBuffer<int> visits(NumLaunches * MaxGridSize);
            for (int launch = 0; launch < NumLaunches; ++launch) {
                // Sizes run from 1 to 37 and start over: launch 36 has 37 blocks, launch 37 has
                // one.
                auto const gridSize = 1 + launch % MaxGridSize;
                // Nothing synchronises between the launches, so that a worker still waking for one
                // of them can meet the next.
                ASSERT_EQ(
                    GpuSuccess, GpuRuntime::launch<cudaCountBlockOfLaunch>("cudaCountBlockOfLaunch", gridSize, 2, nullptr, launch, MaxGridSize, visits.get()));
            }
            ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
            auto const values = visits.download();
            for (int launch = 0; launch < NumLaunches; ++launch) {
                for (int block = 0; block < MaxGridSize; ++block) {
                    // The counters beyond the grid of a launch must stay 0. Launch 40 has 1 + 40 %
                    // 37 = 4 blocks, so its row holds 1 in blocks 0 to 3 and 0 in blocks 4 to 36.
                    auto const expected = block < 1 + launch % MaxGridSize ? 1 : 0;
                    ASSERT_EQ(expected, values[launch * MaxGridSize + block]) << numWorkers << " workers, launch " << launch << ", block " << block;
                }
            }
        });
    }
}

namespace
{
    constexpr int EndOddBlocksGridSize = 64;

    // Numbers of threads, indexed by block: those that entered the block and those that reached
    // its end.
    struct ThreadsOfBlocks
    {
        std::vector<int> started;
        std::vector<int> passed;
    };

    // Launches one variant of the kernel and brings both counts back to the host. It returns a
    // value, so it checks with EXPECT, as ASSERT works only in functions that return void.
    template <bool WithBarrier>
    ThreadsOfBlocks runEndOddBlocks(int blockSize)
    {
        DeviceBuffer<int> started(EndOddBlocksGridSize);
        DeviceBuffer<int> passed(EndOddBlocksGridSize);
        EXPECT_EQ(
            GpuSuccess,
            GpuRuntime::launch<cudaEndOddBlocks<WithBarrier>>("cudaEndOddBlocks", EndOddBlocksGridSize, blockSize, nullptr, started.get(), passed.get()));
        EXPECT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
        return {started.download(), passed.download()};
    }
}

TEST_F(LaunchTest, blockThatEndsAsAWholeStartsNoLaterThread)
{
    for (auto blockSize : {1, 31, 64, 256}) {
        SCOPED_TRACE(blockSize);
        auto const threads = runEndOddBlocks<false>(blockSize);
        for (int block = 0; block < EndOddBlocksGridSize; ++block) {
            auto const ends = block % 2 == 1;
            // Without a barrier, the first thread ends the whole block. At block size 64 an odd
            // block shows 1 started and 0 passed, an even one 64 and 64.
            ASSERT_EQ(ends ? 1 : blockSize, threads.started[block]) << "block " << block;
            ASSERT_EQ(ends ? 0 : blockSize, threads.passed[block]) << "block " << block;
        }
    }
}

// Once the kernel runs one fiber per thread, every thread of an ending block returns by itself.
TEST_F(LaunchTest, blocksThatEndAsAWholeLeaveTheBarriersOfTheOthersIntact)
{
    for (auto blockSize : {2, 64, 256}) {
        SCOPED_TRACE(blockSize);
        auto const threads = runEndOddBlocks<true>(blockSize);
        for (int block = 0; block < EndOddBlocksGridSize; ++block) {
            auto const ends = block % 2 == 1;
            ASSERT_EQ(ends ? 0 : blockSize, threads.passed[block]) << "block " << block;
            // With the barrier, an ending block may have started any number of its threads from
            // one to all. Only the passed count is exact.
            ASSERT_GE(threads.started[block], 1) << "block " << block;
            ASSERT_LE(threads.started[block], blockSize) << "block " << block;
        }
    }
}

// A worker runs the first ending block of each batch it takes and none after it; alone, it takes the whole
// grid as one batch.
TEST_F(LaunchTest, blocksAfterOneThatEndsWithTheLaterBlocksAreNotStarted)
{
    constexpr int GridSize = 200;
    for (auto const& [numWorkers, isAlone] : {std::pair{"1", true}, std::pair{"4", false}}) {
        // 0 ends every block, 199 only the last one and 200 none.
        for (auto const firstEnding : {0, 1, 77, GridSize - 1, GridSize}) {
            for (auto const blockSize : {1, 64}) {
                SCOPED_TRACE(testing::Message() << numWorkers << " workers, first ending " << firstEnding << ", block size " << blockSize);
                withWorkerThreads(numWorkers, [&] {
                    DeviceBuffer<int> started(GridSize);
                    DeviceBuffer<int> passed(GridSize);
                    ASSERT_EQ(
                        GpuSuccess,
                        GpuRuntime::launch<cudaEndBlocksFrom>("cudaEndBlocksFrom", GridSize, blockSize, nullptr, firstEnding, started.get(), passed.get()));
                    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
                    auto const startedThreads = started.download();
                    auto const passedThreads = passed.download();
                    auto numEndingBlocksStarted = 0;
                    for (int block = 0; block < GridSize; ++block) {
                        if (block < firstEnding) {
                            ASSERT_EQ(blockSize, startedThreads[block]) << "block " << block;
                            ASSERT_EQ(blockSize, passedThreads[block]) << "block " << block;
                        } else {
                            // The first thread of an ending block ends it for the rest, so at most
                            // one thread starts, whatever the block size.
                            ASSERT_LE(startedThreads[block], 1) << "block " << block;
                            ASSERT_EQ(0, passedThreads[block]) << "block " << block;
                            numEndingBlocksStarted += startedThreads[block];
                        }
                    }
                    // A single worker that meets block 77 first starts one thread there and
                    // nothing in blocks 78 to 199, so the sum is 1; with firstEnding 200 it is 0.
                    // Four workers may each start an ending block in batches of their own, so the
                    // sum is not fixed for them.
                    if (isAlone) {
                        EXPECT_EQ(firstEnding < GridSize ? 1 : 0, numEndingBlocksStarted);
                    }
                });
            }
        }
    }
}

TEST_F(LaunchTest, refusedConfigurationsFailWithoutSpoilingTheDevice)
{
    struct Refused
    {
        int gridSize;
        int blockSize;
    };
    // Both sizes must be at least 1, and a block has at most 1024 threads: 1025 is the first size
    // refused, while 1024 is launched with success at the end of the test.
    for (auto const [gridSize, blockSize] : {Refused{0, 32}, Refused{-1, 32}, Refused{1, 0}, Refused{1, 1025}}) {
        EXPECT_EQ(GpuErrorInvalidConfiguration, GpuRuntime::launch("cudaNothing", cudaNothing, gridSize, blockSize, nullptr)) << gridSize << " x " << blockSize;
        // Reading the last error also clears it, which is why the second call returns success. A
        // refused launch leaves nothing else behind.
        EXPECT_EQ(GpuErrorInvalidConfiguration, GpuRuntime::getLastError());
        EXPECT_EQ(GpuSuccess, GpuRuntime::getLastError());
    }
    // A stream handle that is not null but was never created is refused with an error of its own.
    // That error is not read here, and the next launch succeeds all the same.
    EXPECT_EQ(GpuErrorInvalidResourceHandle, GpuRuntime::launch("cudaNothing", cudaNothing, 1, 1, reinterpret_cast<GpuStream>(0x10)));
    EXPECT_EQ(GpuSuccess, GpuRuntime::launch("cudaNothing", cudaNothing, 1, 1024, nullptr));
}

// A faulted device refuses copies, so the trap kernels count into host memory, which the CPU backend can
// reach.
TEST_F(LaunchTest, trapAbortsTheBlockAndFailsTheNextSynchronisation)
{
    int passedBarrier = 0;
    int blocksStarted = 0;
    testing::internal::CaptureStdout();
    // The launch itself reports success although the kernel traps. The message of the kernel must
    // have been printed by the time launch returns, because the capture is read before any
    // synchronisation.
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaTrapInFirstBlock", cudaTrapInFirstBlock, 1, 64, nullptr, &passedBarrier, &blocksStarted));
    EXPECT_EQ("Not enough fixed memory!\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, passedBarrier);

    // Synchronising reports the failure without clearing it, so the allocation below and the
    // second synchronisation still see it.
    EXPECT_EQ(GpuErrorLaunchFailure, GpuRuntime::synchronizeDevice());
    void* memory = nullptr;
    EXPECT_EQ(GpuErrorLaunchFailure, GpuRuntime::allocate(&memory, 64)) << "the error stays until the device is reset";
    try {
        checkForCudaError(GpuRuntime::synchronizeDevice());
        FAIL() << "no exception";
    } catch (KivoException const& exception) {
        EXPECT_STREQ("A CUDA error occurred (cudaErrorLaunchFailure). Error code: 719", exception.what());
    }
    EXPECT_EQ(GpuSuccess, GpuRuntime::allocate(&memory, 64)) << "the check resets the device";
    EXPECT_EQ(GpuSuccess, GpuRuntime::free(memory));
}

// The data of a kernel that could not finish is lost, as after a trap, but the error says that the memory ran
// out, and no worker thread ends the process.
TEST_F(LaunchTest, aKernelThreadWithoutMemoryFailsTheLaunchAsOutOfMemory)
{
    // Both kernels have the same signature, so one list can hold them as function pointers. They
    // throw before any barrier and between two barriers, and the outcome must be the same.
    for (auto kernel : {cudaRunOutOfMemoryInFirstBlock, cudaRunOutOfMemoryBetweenBarriers}) {
        int passedBarrier = 0;
        testing::internal::CaptureStderr();
        ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaRunOutOfMemory", kernel, 4, 64, nullptr, &passedBarrier));
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("failed in block 0, thread 5: the memory for the threads ran out"));

        // The code differs from that of a trap (701 instead of 719), and checkForCudaError turns
        // it into the exception for memory failures.
        EXPECT_EQ(GpuErrorLaunchOutOfResources, GpuRuntime::synchronizeDevice());
        try {
            checkForCudaError(GpuRuntime::synchronizeDevice());
            FAIL() << "no exception";
        } catch (CudaMemoryAllocationException const& exception) {
            EXPECT_STREQ(
                "A CUDA error occurred while a kernel ran: there was not enough memory for its threads (cudaErrorLaunchOutOfResources). Error code: 701",
                exception.what());
        }
        void* memory = nullptr;
        // The second kernel of the loop depends on this reset, as it needs a device without a
        // fault.
        EXPECT_EQ(GpuSuccess, GpuRuntime::allocate(&memory, 64)) << "the check resets the device";
        EXPECT_EQ(GpuSuccess, GpuRuntime::free(memory));
    }
}

TEST_F(LaunchTest, trapSkipsTheBlocksNotYetStarted)
{
    // One worker takes the blocks in order and meets the trap in block 0 before any other block.
    // With more workers, others of the 64 blocks could have started already.
    withWorkerThreads("1", [] {
        int passedBarrier = 0;
        int blocksStarted = 0;
        testing::internal::CaptureStdout();
        ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaTrapInFirstBlock", cudaTrapInFirstBlock, 64, 32, nullptr, &passedBarrier, &blocksStarted));
        // The text is not checked here; the call ends the capture.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(1, blocksStarted);
        EXPECT_EQ(0, passedBarrier);
        EXPECT_EQ(GpuErrorLaunchFailure, GpuRuntime::synchronizeDevice());
    });
}

TEST_F(LaunchTest, oneWorkerThreadRunsBlocksAndThreadsInOrder)
{
    withWorkerThreads("1", [] {
        constexpr int GridSize = 64;
        constexpr int BlockSize = 96;
        DeviceBuffer<int> counter(1);
        DeviceBuffer<int> order(GridSize * BlockSize);
        ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaRecordOrder", cudaRecordOrder, GridSize, BlockSize, nullptr, counter.get(), order.get()));
        // Thread t of block b has the index b * 96 + t, so running in order fills the 6144 slots
        // with 0, 1, 2 and so on.
        std::vector<int> expected(GridSize * BlockSize);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(expected, order.download());

        std::vector<int> firstRun;
        for (int run = 0; run < 2; ++run) {
            // Without the reset, the slots would go on at 6144, past the end of order.
            counter.upload({0});
            ASSERT_EQ(
                GpuSuccess,
                GpuRuntime::launch("cudaRecordOrderAfterBarrier", cudaRecordOrderAfterBarrier, GridSize, BlockSize, nullptr, counter.get(), order.get()));
            auto const values = order.download();
            EXPECT_TRUE(std::is_sorted(values.begin(), values.begin() + BlockSize, [](int a, int b) { return a / BlockSize < b / BlockSize; }));
            // The order in which threads leave the barrier is not prescribed, but it must repeat:
            // the second run has to match the first entry by entry.
            if (run == 0) {
                firstRun = values;
            } else {
                EXPECT_EQ(firstRun, values);
            }
        }
    });
}

TEST_F(LaunchTest, invalidWorkerThreadSettingFailsTheLaunch)
{
    for (auto const value : {"0", "abc", "5000"}) {
        withWorkerThreads(value, [value] {
            testing::internal::CaptureStderr();
            // A grid of 1 x 1 is valid, so the error can only come from the setting. The message
            // must name the variable, so that a user knows what to correct.
            EXPECT_EQ(GpuErrorInitialization, GpuRuntime::launch("cudaNothing", cudaNothing, 1, 1, nullptr)) << value;
            EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("KIVO_GPU_THREADS")) << value;
        });
    }
}

TEST_F(LaunchTest, deviceReportsItselfAsCapability75WithEightMultiprocessors)
{
    GpuDeviceDesc device;
    ASSERT_EQ(GpuSuccess, GpuRuntime::getDeviceDesc(&device, 0));
    EXPECT_EQ("kivo CPU device", device._name);
    EXPECT_NE((std::array<uint8_t, 16>{}), device._uuid);
    // Name and UUID identify the device and must not change with the number of workers.
    for (auto const workers : {"1", "3"}) {
        withWorkerThreads(workers, [&] {
            GpuDeviceDesc other;
            ASSERT_EQ(GpuSuccess, GpuRuntime::getDeviceDesc(&other, 0));
            EXPECT_EQ(device._name, other._name) << workers << " workers";
            EXPECT_EQ(device._uuid, other._uuid) << workers << " workers";
        });
    }
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    ASSERT_EQ(GpuSuccess, GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
    EXPECT_EQ(totalBytes, device._totalMemoryBytes);
    EXPECT_EQ(7, device._computeCapabilityMajor);
    EXPECT_EQ(5, device._computeCapabilityMinor);
    EXPECT_EQ(8, device._multiprocessorCount);
    EXPECT_EQ(32, device._warpSize);
    EXPECT_EQ(1024, device._maxThreadsPerBlock);
    // There is one device, with index 0.
    EXPECT_EQ(GpuErrorInvalidDevice, GpuRuntime::getDeviceDesc(&device, 1));

    // Starts at -1, so that the 0 expected below must have been written by the query. A block that
    // is too large is no error there: it fits zero times.
    int numBlocks = -1;
    EXPECT_EQ(GpuSuccess, GpuRuntime::occupancyMaxActiveBlocksPerMultiprocessor(&numBlocks, cudaNothing, 1025, 0));
    EXPECT_EQ(0, numBlocks);
    for (int blockSize = 32; blockSize <= 1024; blockSize *= 2) {
        EXPECT_EQ(GpuSuccess, GpuRuntime::occupancyMaxActiveBlocksPerMultiprocessor(&numBlocks, cudaNothing, blockSize, 0));
        EXPECT_GE(numBlocks, 1) << blockSize;
        // All blocks on a multiprocessor share 1024 threads: at most 32 blocks of 32 threads, and
        // exactly one of 1024.
        EXPECT_LE(numBlocks * blockSize, 1024) << blockSize;
    }
}
