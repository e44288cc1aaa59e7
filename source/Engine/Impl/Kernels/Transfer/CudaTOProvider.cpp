#include "CudaTOProvider.h"

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"

namespace
{
    template <typename T>
    void reallocateIfTooSmall(uint64_t wanted, uint64_t& capacity, uint64_t* count, T*& array)
    {
        if (wanted <= capacity) {
            return;
        }
        // The buffers hold nothing between calls, so the old one goes first; until the new one is there the
        // capacity is 0, so that a failed allocation is retried by the next call.
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.freeMemory(array);
        capacity = 0;
        memoryManager.acquireMemory(wanted, array);
        capacity = wanted;
        writeDeviceValue(count, uint64_t(0));
    }

    uint64_t* acquireCount()
    {
        uint64_t* result = nullptr;
        CudaMemoryManager::getInstance().acquireMemory(1, result);
        return result;
    }
}

_CudaTOProvider::~_CudaTOProvider()
{
    if (!_to) {
        return;
    }
    auto& memoryManager = CudaMemoryManager::getInstance();
    auto& to = *_to;
    memoryManager.freeMemory(to.objects);
    memoryManager.freeMemory(to.energies);
    memoryManager.freeMemory(to.creatures);
    memoryManager.freeMemory(to.genomes);
    memoryManager.freeMemory(to.genes);
    memoryManager.freeMemory(to.nodes);
    memoryManager.freeMemory(to.heap);
    memoryManager.freeMemory(to.spawningPoints);
    memoryManager.freeMemory(to.numObjects);
    memoryManager.freeMemory(to.numEnergies);
    memoryManager.freeMemory(to.numSpawningPoints);
    memoryManager.freeMemory(to.numCreatures);
    memoryManager.freeMemory(to.numGenomes);
    memoryManager.freeMemory(to.numGenes);
    memoryManager.freeMemory(to.numNodes);
    memoryManager.freeMemory(to.heapSize);
}

TOs _CudaTOProvider::provideDataTO(ArraySizesForTOs const& sizes)
{
    if (_to) {
        auto& to = *_to;
        auto& capacities = to.capacities;
        reallocateIfTooSmall(sizes.objects, capacities.objects, to.numObjects, to.objects);
        reallocateIfTooSmall(sizes.energies, capacities.energies, to.numEnergies, to.energies);
        reallocateIfTooSmall(sizes.creatures, capacities.creatures, to.numCreatures, to.creatures);
        reallocateIfTooSmall(sizes.genomes, capacities.genomes, to.numGenomes, to.genomes);
        reallocateIfTooSmall(sizes.genes, capacities.genes, to.numGenes, to.genes);
        reallocateIfTooSmall(sizes.nodes, capacities.nodes, to.numNodes, to.nodes);
        reallocateIfTooSmall(sizes.heap, capacities.heap, to.heapSize, to.heap);
        reallocateIfTooSmall(sizes.spawningPoints, capacities.spawningPoints, to.numSpawningPoints, to.spawningPoints);
        return to;
    }

    auto& memoryManager = CudaMemoryManager::getInstance();
    TOs to{};
    to.capacities = sizes;
    to.numObjects = acquireCount();
    to.numEnergies = acquireCount();
    to.numCreatures = acquireCount();
    to.numGenomes = acquireCount();
    to.numGenes = acquireCount();
    to.numNodes = acquireCount();
    to.heapSize = acquireCount();
    to.numSpawningPoints = acquireCount();
    memoryManager.acquireMemory(sizes.objects, to.objects);
    memoryManager.acquireMemory(sizes.energies, to.energies);
    memoryManager.acquireMemory(sizes.creatures, to.creatures);
    memoryManager.acquireMemory(sizes.genomes, to.genomes);
    memoryManager.acquireMemory(sizes.genes, to.genes);
    memoryManager.acquireMemory(sizes.nodes, to.nodes);
    memoryManager.acquireMemory(sizes.heap, to.heap);
    memoryManager.acquireMemory(sizes.spawningPoints, to.spawningPoints);
    for (auto count : {to.numObjects, to.numEnergies, to.numCreatures, to.numGenomes, to.numGenes, to.numNodes, to.heapSize, to.numSpawningPoints}) {
        writeDeviceValue(count, uint64_t(0));
    }
    _to = to;
    return to;
}
