/*
 * Checks that the host and the device provider reuse their arrays between requests and replace
 * only those that have become too small. The tests write counters into a block, request other
 * sizes and compare pointers, capacities and counters. A kept array retains its counter, a
 * replaced one starts at zero.
 */
#include <gtest/gtest.h>

#include "../KernelTestSupport.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Transfer/CudaTOProvider.h"
#include "Engine/Impl/TOProvider.h"

namespace
{
    // Only the gene and heap sizes vary between requests; the other sizes stay fixed, so their
    // arrays must never be replaced.
    ArraySizesForTOs sizes(uint64_t genes, uint64_t heap)
    {
        return {.creatures = 2, .genomes = 3, .genes = genes, .nodes = 5, .objects = 6, .energies = 7, .heap = heap, .spawningPoints = 8};
    }
}

class TOProviderTests : public EngineTest
{};

TEST_F(TOProviderTests, hostBlockGrowsOnlyTheArraysThatAreTooSmall)
{
    _TOProvider provider;
    auto first = provider.provideDataTO(sizes(4, 100));
    *first.numGenes = 3;
    *first.numObjects = 2;
    *first.heapSize = 50;

    auto same = provider.provideDataTO(sizes(4, 100));
    EXPECT_EQ(first.genes, same.genes);
    EXPECT_EQ(first.heap, same.heap);

    // A smaller request shrinks nothing: the capacity stays at 4 and the counter written above is
    // still there.
    auto smaller = provider.provideDataTO(sizes(1, 10));
    EXPECT_EQ(4, smaller.capacities.genes);
    EXPECT_EQ(3, *smaller.numGenes);

    auto largerHeap = provider.provideDataTO(sizes(4, 1000));
    EXPECT_EQ(1000, largerHeap.capacities.heap);
    // The heap was replaced and its counter reset, while objects and genes keep both array and
    // counter.
    EXPECT_EQ(0, *largerHeap.heapSize);
    EXPECT_EQ(first.objects, largerHeap.objects);
    EXPECT_EQ(2, *largerHeap.numObjects);
    EXPECT_EQ(3, *largerHeap.numGenes);
}

TEST_F(TOProviderTests, createdHostBlockHasExactCapacitiesAndNoEntries)
{
    auto block = _TOProvider::createDataTO(sizes(4, 100));
    EXPECT_EQ(4, block.capacities.genes);
    EXPECT_EQ(100, block.capacities.heap);
    for (auto count :
         {block.numObjects, block.numEnergies, block.numSpawningPoints, block.numCreatures, block.numGenomes, block.numGenes, block.numNodes, block.heapSize}) {
        EXPECT_EQ(0, *count);
    }
    // A block from createDataTO belongs to the caller and has to be released explicitly, unlike
    // those handed out by a provider.
    destroyDataTO(block);
}

TEST_F(TOProviderTests, deviceBlockGrowsOnlyTheArraysThatAreTooSmall)
{
    // Taken before the provider exists. The inner scope destroys the provider, so the comparison
    // at the end shows that it returned all its device memory.
    auto memoryBefore = CudaMemoryManager::getInstance().getSizeOfAcquiredMemory();
    {
        _CudaTOProvider provider;
        auto first = provider.provideDataTO(sizes(4, 100));
        // The counters of this block lie in device memory, so they are accessed through copy
        // helpers instead of being dereferenced as in the host test.
        writeDeviceValue(first.numGenes, uint64_t(3));
        writeDeviceValue(first.numObjects, uint64_t(2));
        writeDeviceValue(first.heapSize, uint64_t(50));

        auto same = provider.provideDataTO(sizes(4, 100));
        EXPECT_EQ(first.genes, same.genes);
        EXPECT_EQ(first.objects, same.objects);

        auto smaller = provider.provideDataTO(sizes(1, 10));
        EXPECT_EQ(4, smaller.capacities.genes);
        EXPECT_EQ(3, readDeviceValue(smaller.numGenes));

        auto largerHeap = provider.provideDataTO(sizes(4, 1000));
        EXPECT_EQ(1000, largerHeap.capacities.heap);
        EXPECT_EQ(0, readDeviceValue(largerHeap.heapSize));
        EXPECT_EQ(first.objects, largerHeap.objects);
        EXPECT_EQ(2, readDeviceValue(largerHeap.numObjects));
    }
    EXPECT_EQ(memoryBefore, CudaMemoryManager::getInstance().getSizeOfAcquiredMemory());
}
