/*
 * Checks on the device how the partition functions split n entries among blocks, warps and
 * threads. Small kernels store the ranges they are given or count their visits, and the tests copy
 * these records to the host and compare them there. The counting kernels add to what is already in
 * the array, so a test zeroes the counters before each such launch.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "KernelTestSupport.h"

namespace
{
    __global__ void cudaRecordBlockPartitions(int n, PartitionData* partitions)
    {
        if (threadIdx.x == 0) {
            partitions[blockIdx.x] = calcBlockPartition(n);
        }
    }

    // The end index is inclusive, so a thread without entries needs an end below its start to skip
    // the loop. The count is atomic because two threads with the same entry could otherwise lose
    // an increment and hide the double visit.
    __global__ void cudaCountSystemThreadVisits(int n, int* visits)
    {
        auto partition = calcSystemThreadPartition(n);
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            atomicAdd(&visits[index], 1);
        }
    }

    // Per block: the entries it gets by thread, by block and by warp, and whether it counts as past them.
    __global__ void cudaRecordEntriesOfBlocks(int n, int* entries, int* past)
    {
        // Each block owns three counters and two flags. All its threads add to the first counter,
        // one thread per block to the second and one per 32 threads to the third, so that a share
        // common to a block or warp is counted once.
        auto block = static_cast<int>(blockIdx.x);
        atomicAdd(&entries[3 * block], calcSystemThreadPartition(n).numElements);
        if (threadIdx.x == 0) {
            atomicAdd(&entries[3 * block + 1], calcBlockPartition(n).numElements);
            past[2 * block] = isBlockPastSystemThreadPartition(n) ? 1 : 0;
            past[2 * block + 1] = isBlockPastBlockPartition(n) ? 1 : 0;
        }
        if (threadIdx.x % 32 == 0) {
            atomicAdd(&entries[3 * block + 2], calcWarpPartition(n).numElements);
        }
    }

    // The threads of one block share all n entries here, so each block counts in its own row of n
    // counters.
    __global__ void cudaCountThreadBlockVisits(int n, int* visits)
    {
        auto partition = calcThreadBlockPartition(n);
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            atomicAdd(&visits[blockIdx.x * n + index], 1);
        }
    }
}

class ThreadPartitionTest : public EngineTest
{};

TEST_F(ThreadPartitionTest, blockPartitionGivesTheFirstBlocksOneEntryMore)
{
    struct Case
    {
        int n;
        std::vector<std::pair<int, int>> ranges;  // start, count per block of 4
    };
    // For 10 entries and 4 blocks, 10 / 4 = 2 leaves a remainder of 2, which goes to blocks 0 and
    // 1. For 2 entries, blocks 2 and 3 are empty and start at 2.
    Case const cases[] = {
        {10, {{0, 3}, {3, 3}, {6, 2}, {8, 2}}},
        {2, {{0, 1}, {1, 1}, {2, 0}, {2, 0}}},
        {8, {{0, 2}, {2, 2}, {4, 2}, {6, 2}}},
    };
    PartitionData* partitions = nullptr;
    CudaMemoryManager::getInstance().acquireMemory(4, partitions);
    for (auto const& [n, ranges] : cases) {
        launchAndWait(cudaRecordBlockPartitions, 4, 8, n, partitions);
        PartitionData result[4];
        copyDeviceToHost(result, partitions, sizeof(result));
        for (int block = 0; block < 4; ++block) {
            EXPECT_EQ(ranges[block].first, result[block].startIndex) << "n = " << n << ", block " << block;
            EXPECT_EQ(ranges[block].second, result[block].numElements) << "n = " << n << ", block " << block;
            // Holds for empty blocks too: start 2 and count 0 give the inclusive end 1.
            EXPECT_EQ(result[block].startIndex + result[block].numElements - 1, result[block].endIndex);
        }
    }
    CudaMemoryManager::getInstance().freeMemory(partitions);
}

TEST_F(ThreadPartitionTest, everyEntryIsVisitedExactlyOnce)
{
    int const n = 1000;
    int* visits = nullptr;
    CudaMemoryManager::getInstance().acquireMemory(3 * n, visits);

    setDeviceMemory(visits, 0, sizeof(int) * n);
    // 7 * 32 = 224 threads do not divide 1000 entries evenly, and neither do the 48 threads per
    // block further down.
    launchAndWait(cudaCountSystemThreadVisits, 7, 32, n, visits);
    std::vector<int> systemVisits(n);
    copyDeviceToHost(systemVisits.data(), visits, sizeof(int) * n);
    EXPECT_EQ(std::vector<int>(n, 1), systemVisits);

    setDeviceMemory(visits, 0, sizeof(int) * 3 * n);
    launchAndWait(cudaCountThreadBlockVisits, 3, 48, n, visits);
    std::vector<int> blockVisits(3 * n);
    copyDeviceToHost(blockVisits.data(), visits, sizeof(int) * 3 * n);
    EXPECT_EQ(std::vector<int>(3 * n, 1), blockVisits);

    CudaMemoryManager::getInstance().freeMemory(visits);
}

TEST_F(ThreadPartitionTest, blockPastAPartitionGetsNoEntryOfIt)
{
    constexpr int GridSize = 16;
    int* entries = nullptr;
    int* past = nullptr;
    CudaMemoryManager::getInstance().acquireMemory(3 * GridSize, entries);
    CudaMemoryManager::getInstance().acquireMemory(2 * GridSize, past);
    for (auto blockSize : {8, 64}) {
        for (auto n : {0, 1, 5, 15, 16, 100, 1000, 2000}) {
            SCOPED_TRACE(testing::Message() << "block size " << blockSize << ", n = " << n);
            // The flags need no clearing, as each block overwrites both of its own.
            setDeviceMemory(entries, 0, sizeof(int) * 3 * GridSize);
            launchAndWait(cudaRecordEntriesOfBlocks, GridSize, blockSize, n, entries, past);
            std::vector<int> entriesOfBlocks(3 * GridSize);
            std::vector<int> pastOfBlocks(2 * GridSize);
            copyDeviceToHost(entriesOfBlocks.data(), entries, sizeof(int) * 3 * GridSize);
            copyDeviceToHost(pastOfBlocks.data(), past, sizeof(int) * 2 * GridSize);
            for (int block = 0; block < GridSize; ++block) {
                auto const byThread = entriesOfBlocks[3 * block];
                auto const byBlock = entriesOfBlocks[3 * block + 1];
                auto const byWarp = entriesOfBlocks[3 * block + 2];
                // The thread flag must be set exactly when the threads get nothing. A set block
                // flag promises more, namely no entry in any of the three ways: for n = 5 that
                // concerns blocks 5 to 15.
                EXPECT_EQ(byThread == 0, pastOfBlocks[2 * block] == 1) << "block " << block;
                if (pastOfBlocks[2 * block + 1] == 1) {
                    EXPECT_EQ(0, byThread + byBlock + byWarp) << "block " << block;
                } else {
                    EXPECT_GT(byBlock, 0) << "block " << block;
                }
            }
        }
    }
    CudaMemoryManager::getInstance().freeMemory(entries);
    CudaMemoryManager::getInstance().freeMemory(past);
}
