/*
 * Checks how threads of a block and lanes of a warp work together: barriers, barrier reductions,
 * shuffles, votes, spin waits and locks. Most tests launch a kernel, synchronize and compare its
 * output with values derived from thread and lane numbers. Some kernels let threads return early
 * or wait for later threads, so that a block cannot simply be run thread by thread to the end. One
 * launch is meant to deadlock and must be reported as a failure, and the last test calls the same
 * operations outside a kernel.
 */
#include <numeric>

#include "GpuRuntimeTestSupport.h"

namespace
{
    constexpr unsigned int FullMask = 0xffffffffu;

    // Every phase reads what other threads of the block wrote before the barrier.
    __global__ void cudaPermuteInBlock(int* data)
    {
        // Sized for the largest block tested, 1024 threads.
        __shared__ int values[1024];
        auto const thread = threadIdx.x;
        auto const index = blockIdx.x * blockDim.x + thread;
        values[thread] = data[index];
        __syncthreads();
        auto const reversed = values[blockDim.x - 1 - thread];
        // A thread must not overwrite its entry before the thread mirrored to it has read the old
        // value.
        __syncthreads();
        values[thread] = reversed * 2;
        __syncthreads();
        // With four threads and input 0, 1, 2, 3 the shared values are now 6, 4, 2, 0; thread 0
        // stores 6 + 4 = 10 and thread 3 wraps around to store 0 + 6 = 6.
        data[index] = values[thread] + values[(thread + 1) % blockDim.x];
    }

    __global__ void cudaBarrierReductions(int* results)
    {
        // Holds for threads 0, 3, 6 and so on; thread 0 is always among them.
        auto const predicate = threadIdx.x % 3 == 0;
        auto const count = __syncthreads_count(predicate);
        auto const all = __syncthreads_and(predicate);
        auto const any = __syncthreads_or(predicate);
        // The last thread reports, which shows that the combined result reaches more than the
        // first thread.
        if (threadIdx.x == blockDim.x - 1) {
            results[blockIdx.x * 3] = count;
            results[blockIdx.x * 3 + 1] = all;
            results[blockIdx.x * 3 + 2] = any;
        }
    }

    constexpr int NumWarpResults = 8;

    __global__ void cudaWarpOperations(int* results)
    {
        auto const lane = static_cast<int>(threadIdx.x % 32);
        // Each thread owns NumWarpResults consecutive entries, so no two threads write the same
        // one.
        auto const out = results + (blockIdx.x * blockDim.x + threadIdx.x) * NumWarpResults;
        auto const value = lane + 1;
        auto sum = value;
        for (int offset = 16; offset > 0; offset /= 2) {
            // Each step adds the partner's sum of lanes not yet covered, so after offsets 16, 8,
            // 4, 2 and 1 each lane of a full warp holds 1 + 2 + ... + 32 = 528.
            sum += __shfl_xor_sync(FullMask, sum, offset);
        }
        out[0] = sum;
        // Lane 31 has no lane above it and gets its own value back.
        out[1] = __shfl_down_sync(FullMask, value, 1);
        out[2] = __shfl_up_sync(FullMask, value, 2);
        // The width of 8 splits the warp into groups, and each lane reads the fourth lane of its
        // own group: lane 13 reads lane 11 and gets 12.
        out[3] = __shfl_sync(FullMask, value, 3, 8);
        out[4] = static_cast<int>(__ballot_sync(FullMask, lane % 2 == 0));
        out[5] = __any_sync(FullMask, lane == 5);
        // Lane 31 alone makes this false, so a partial warp without that lane gets true.
        out[6] = __all_sync(FullMask, lane < 31);
        out[7] = static_cast<int>(__activemask());
    }

    // Lanes 0 to 7 leave at once, so the block's first thread never meets another one.
    __global__ void cudaShuffleInUpperTiles(int* results)
    {
        auto const lane = static_cast<int>(threadIdx.x % 32);
        auto const index = blockIdx.x * blockDim.x + threadIdx.x;
        if (lane < 8) {
            results[index] = -1;
            return;
        }
        // Names just the eight lanes of the caller's tile, so no tile waits for the lanes that
        // left: lane 13 gives the mask 0xff00.
        auto const tileMask = 0xffu << (lane / 8 * 8);
        // With a width of 8, source 0 is the first lane of the tile; lane 13 receives 9 from lane
        // 8.
        results[index] = __shfl_sync(tileMask, lane + 1, 0, 8);
    }

    // The first thread waits for a flag that only the block's last thread sets.
    __global__ void cudaWaitForLastThread(int* flags, int* results)
    {
        if (threadIdx.x == 0) {
            // Adding zero reads the flag atomically on each turn, so the loop sees the other
            // thread's store.
            while (atomicAdd(&flags[blockIdx.x], 0) == 0) {
                __nanosleep(100);
            }
            results[blockIdx.x] = 1;
        }
        if (threadIdx.x == blockDim.x - 1) {
            atomicExch(&flags[blockIdx.x], 1);
        }
    }

    __global__ void cudaIncrementUnderLock(int* lock, int* counter)
    {
        // The exchange returns the former state: 0 means that this thread has just taken the lock,
        // 1 that another still holds it.
        while (atomicExch(lock, 1) != 0) {
            __nanosleep(10);
        }
        // The increment that follows is a plain read and write, so only the lock keeps updates
        // from being lost. The fences keep it between taking and releasing the lock.
        __threadfence();
        *counter = *counter + 1;
        __threadfence();
        atomicExch(lock, 0);
    }

    // The threads below FirstWaiting return before the barrier. A block starts as plain calls, so they have
    // finished when the first later thread reaches the barrier; the rest of the block continues on fibers.
    // Each kernel is its own template instance, so its first block takes that switch.
    template <unsigned int FirstWaiting>
    __global__ void cudaBarrierOfLaterThreads(int* results, int* waitingCounts)
    {
        __shared__ int values[1024];
        auto const thread = threadIdx.x;
        auto const index = blockIdx.x * blockDim.x + thread;
        // Written before the early return, because waiting threads read the entries of those that
        // leave.
        values[thread] = static_cast<int>(index) * 3;
        if (thread < FirstWaiting) {
            results[index] = -1;
            return;
        }
        // Counts the threads that reach the barrier, not the block size.
        auto const waiting = __syncthreads_count(true);
        // The mirrored entry may belong to a thread that has returned: with 37 threads, thread 36
        // reads the entry of thread 0.
        results[index] = values[blockDim.x - 1 - thread];
        if (thread == blockDim.x - 1) {
            waitingCounts[blockIdx.x] = waiting;
        }
    }

    // Even threads wait for the whole block and odd ones for their warp. Neither group can
    // complete without the other, so no thread gets on.
    __global__ void cudaDeadlock(int*)
    {
        if (threadIdx.x % 2 == 0) {
            __syncthreads();
        } else {
            __syncwarp();
        }
    }
}

class BlockSynchronizationTest
    : public GpuRuntimeTest
    , public ::testing::WithParamInterface<int>
{};

TEST_P(BlockSynchronizationTest, barriersOrderSharedMemoryOfEachBlock)
{
    auto const blockSize = GetParam();
    constexpr int GridSize = 64;
    std::vector<int> input(GridSize * blockSize);
    std::iota(input.begin(), input.end(), 0);
    std::vector<int> expected(input.size());
    for (int block = 0; block < GridSize; ++block) {
        auto const base = block * blockSize;
        // What the shared entry of a thread holds after the kernel's second phase.
        auto const permuted = [&](int thread) { return input[base + blockSize - 1 - thread] * 2; };
        for (int thread = 0; thread < blockSize; ++thread) {
            expected[base + thread] = permuted(thread) + permuted((thread + 1) % blockSize);
        }
    }

    DeviceBuffer<int> data(input.size());
    for (int launch = 0; launch < 2; ++launch) {
        // The kernel overwrites its input in place, so each launch needs a fresh upload.
        data.upload(input);
        ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaPermuteInBlock", cudaPermuteInBlock, GridSize, blockSize, nullptr, data.get()));
        ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
        EXPECT_EQ(expected, data.download()) << "launch " << launch;
    }
}

TEST_P(BlockSynchronizationTest, barrierReductionsCombineAllThreads)
{
    auto const blockSize = GetParam();
    constexpr int GridSize = 16;
    DeviceBuffer<int> results(GridSize * 3);
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaBarrierReductions", cudaBarrierReductions, GridSize, blockSize, nullptr, results.get()));
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());

    auto const values = results.download();
    for (int block = 0; block < GridSize; ++block) {
        // Rounds up a third of the block size: 31 threads give 11, namely 0, 3, ..., 30.
        EXPECT_EQ((blockSize + 2) / 3, values[block * 3]);
        // Thread 1 already fails the predicate, so it holds for all threads only in a block of
        // one.
        EXPECT_EQ(blockSize == 1 ? 1 : 0, values[block * 3 + 1]);
        EXPECT_EQ(1, values[block * 3 + 2]);
    }
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, BlockSynchronizationTest, ::testing::Values(1, 31, 64, 256, 1024), ::testing::PrintToStringParamName());

using LaterThreadBarrierTest = GpuRuntimeTest;

TEST_F(LaterThreadBarrierTest, seesTheWritesOfTheWholeBlockAndCountsOnlyTheWaitingThreads)
{
    // firstWaiting must repeat the kernel's template argument, since the expectations are computed
    // from it. The cases range from one early thread to more than a whole warp of them, and in one
    // only a single thread waits.
    struct LaterThreadsCase
    {
        void (*kernel)(int*, int*);
        int firstWaiting;
        int blockSize;
    };
    LaterThreadsCase const cases[] = {
        {cudaBarrierOfLaterThreads<1>, 1, 64},
        {cudaBarrierOfLaterThreads<5>, 5, 37},
        {cudaBarrierOfLaterThreads<31>, 31, 32},
        {cudaBarrierOfLaterThreads<40>, 40, 96},
    };
    constexpr int GridSize = 16;
    for (auto const [kernel, firstWaiting, blockSize] : cases) {
        DeviceBuffer<int> results(GridSize * blockSize);
        DeviceBuffer<int> waitingCounts(GridSize);
        for (int launch = 0; launch < 2; ++launch) {
            ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaBarrierOfLaterThreads", kernel, GridSize, blockSize, nullptr, results.get(), waitingCounts.get()));
            ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
            auto const values = results.download();
            for (int index = 0; index < GridSize * blockSize; ++index) {
                auto const block = index / blockSize;
                auto const thread = index % blockSize;
                // Threads that returned early keep -1; the others expect three times the global
                // index of their mirrored thread.
                auto const expected = thread < firstWaiting ? -1 : (block * blockSize + blockSize - 1 - thread) * 3;
                ASSERT_EQ(expected, values[index]) << firstWaiting << " of " << blockSize << ", launch " << launch << ", thread " << index;
            }
            EXPECT_EQ(std::vector<int>(GridSize, blockSize - firstWaiting), waitingCounts.download())
                << firstWaiting << " of " << blockSize << ", launch " << launch;
        }
    }
}

using WarpOperationTest = GpuRuntimeTest;

TEST_F(WarpOperationTest, shufflesVotesAndBallotsOfFullWarps)
{
    constexpr int GridSize = 8;
    constexpr int BlockSize = 64;
    DeviceBuffer<int> results(GridSize * BlockSize * NumWarpResults);
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaWarpOperations", cudaWarpOperations, GridSize, BlockSize, nullptr, results.get()));
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());

    auto const values = results.download();
    for (int thread = 0; thread < GridSize * BlockSize; ++thread) {
        auto const lane = thread % 32;
        auto const out = &values[thread * NumWarpResults];
        // The expected numbers hold for full warps only, which a block size of 64 guarantees.
        EXPECT_EQ(528, out[0]) << "butterfly sum, lane " << lane;
        EXPECT_EQ(lane == 31 ? 32 : lane + 2, out[1]) << "shuffle down, lane " << lane;
        EXPECT_EQ(lane < 2 ? lane + 1 : lane - 1, out[2]) << "shuffle up, lane " << lane;
        EXPECT_EQ(lane / 8 * 8 + 4, out[3]) << "shuffle within 8 lanes, lane " << lane;
        EXPECT_EQ(0x55555555, out[4]) << "ballot, lane " << lane;
        EXPECT_EQ(1, out[5]) << "any, lane " << lane;
        EXPECT_EQ(0, out[6]) << "all, lane " << lane;
        // Each thread reports only its own lane as active, even in the middle of a full warp.
        EXPECT_EQ(1 << lane, out[7]) << "active mask, lane " << lane;
    }
}

// The second warp of a 48-thread block has 16 lanes, though the kernel still passes the full mask.
// The ballot therefore has only its lower 16 bits in play, and the vote that lane 31 spoils
// elsewhere succeeds.
TEST_F(WarpOperationTest, lanesBeyondThePartialWarpDoNotTakePart)
{
    constexpr int BlockSize = 48;
    DeviceBuffer<int> results(BlockSize * NumWarpResults);
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaWarpOperations", cudaWarpOperations, 1, BlockSize, nullptr, results.get()));
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());

    auto const values = results.download();
    for (int thread = 32; thread < BlockSize; ++thread) {
        auto const out = &values[thread * NumWarpResults];
        EXPECT_EQ(0x5555, out[4]) << "ballot, thread " << thread;
        EXPECT_EQ(1, out[5]) << "any, thread " << thread;
        EXPECT_EQ(1, out[6]) << "all, thread " << thread;
    }
}

TEST_F(WarpOperationTest, shuffleAmongLanesThatJoinAfterTheFirstThreadExited)
{
    constexpr int GridSize = 4;
    constexpr int BlockSize = 64;
    DeviceBuffer<int> results(GridSize * BlockSize);
    for (int launch = 0; launch < 2; ++launch) {
        ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaShuffleInUpperTiles", cudaShuffleInUpperTiles, GridSize, BlockSize, nullptr, results.get()));
        ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
        auto const values = results.download();
        for (int thread = 0; thread < GridSize * BlockSize; ++thread) {
            auto const lane = thread % 32;
            EXPECT_EQ(lane < 8 ? -1 : lane / 8 * 8 + 1, values[thread]) << "launch " << launch << ", thread " << thread;
        }
    }
}

using SpinWaitTest = GpuRuntimeTest;

// The first thread can finish only if the last one runs in the meantime; running threads strictly
// in order would hang here.
TEST_F(SpinWaitTest, waitingThreadLetsLaterThreadsOfItsBlockRun)
{
    constexpr int GridSize = 32;
    DeviceBuffer<int> flags(GridSize);
    DeviceBuffer<int> results(GridSize);
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaWaitForLastThread", cudaWaitForLastThread, GridSize, 64, nullptr, flags.get(), results.get()));
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
    EXPECT_EQ(std::vector<int>(GridSize, 1), results.download());
}

TEST_F(SpinWaitTest, lockHeldWithinAndAcrossBlocksSerialisesTheCriticalSection)
{
    constexpr int GridSize = 256;
    constexpr int BlockSize = 64;
    DeviceBuffer<int> lock(1);
    DeviceBuffer<int> counter(1);
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaIncrementUnderLock", cudaIncrementUnderLock, GridSize, BlockSize, nullptr, lock.get(), counter.get()));
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
    // 256 * 64 = 16384 increments; two threads inside the critical section at once could lose one.
    EXPECT_EQ(GridSize * BlockSize, counter.download()[0]);
}

using DeadlockTest = GpuRuntimeTest;

TEST_F(DeadlockTest, threadsWaitingAtDifferentOperationsFailTheLaunch)
{
    // The launch itself is accepted, and the failure comes out when synchronizing. The kernel
    // ignores its pointer, so null will do.
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaDeadlock", cudaDeadlock, 4, 64, nullptr, nullptr));
    EXPECT_EQ(GpuErrorLaunchFailure, GpuRuntime::synchronizeDevice());
    // Resets the device after the failure provoked here, before further tests use it.
    GpuRuntime::resetDevice();
}

TEST(DeviceOperationsOnTheHost, actAsABlockOfOneThread)
{
    EXPECT_EQ(1, __syncthreads_count(true));
    EXPECT_EQ(0, __syncthreads_or(false));
    // The thread is alone, so a shuffle returns its own value even when another lane is asked for.
    EXPECT_EQ(7, __shfl_sync(FullMask, 7, 5));
    EXPECT_EQ(2.5f, __shfl_xor_sync(FullMask, 2.5f, 1));
    // The lone thread counts as lane 0, hence bit 0.
    EXPECT_EQ(1u, __ballot_sync(FullMask, true));
    EXPECT_EQ(1, __all_sync(FullMask, true));
    __syncthreads();
    __syncwarp();
    __nanosleep(1);
}
