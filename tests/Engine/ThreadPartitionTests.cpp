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

    __global__ void cudaCountSystemThreadVisits(int n, int* visits)
    {
        auto partition = calcSystemThreadPartition(n);
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            atomicAdd(&visits[index], 1);
        }
    }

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
