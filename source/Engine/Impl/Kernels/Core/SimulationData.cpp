#include "SimulationData.cuh"

#include <algorithm>

#include "Data/Parameters/ParametersLimits.h"

namespace
{
    // Objects and energy particles turn into each other, so each array gets 30 % of the larger demand on top
    // of 70 % of its own.
    uint64_t sharedDemand(ArraySizesForGpuEntities const& sizes)
    {
        return std::max(sizes.objects, sizes.energies) * 3 / 10;
    }

    uint64_t objectDemand(ArraySizesForGpuEntities const& sizes)
    {
        return sizes.objects * 7 / 10 + sharedDemand(sizes);
    }

    uint64_t energyDemand(ArraySizesForGpuEntities const& sizes)
    {
        return sharedDemand(sizes) + sizes.energies * 7 / 10;
    }

    uint64_t half(uint64_t capacity)
    {
        return static_cast<uint64_t>(static_cast<float>(capacity) * 0.5f);
    }

    // Fits every list that the first kernel of a time step carves from the scratch heap at full capacity.
    uint64_t tempHeapBytes(uint64_t objectCapacity, uint64_t energyCapacity)
    {
        return objectCapacity * 352 + energyCapacity * 4 + 352032;
    }

    template <typename T>
    void acquireZeroed(uint64_t count, T*& pointer)
    {
        CudaMemoryManager::getInstance().acquireMemory(count, pointer);
        setDeviceMemory(pointer, 0, count * sizeof(T));
    }

    template <typename Grown>
    void growForCleanup(Grown& target, uint64_t capacity, uint64_t numEntries, uint64_t needed)
    {
        if (half(capacity) < numEntries + needed) {
            target.resize(static_cast<uint64_t>(static_cast<float>(needed + capacity) * 3.0f));
        }
    }
}

void SimulationData::init(int32_t worldWidth, int32_t worldHeight, uint64_t initialTimestep)
{
    entities.init();
    entitiesForCleanup.init();

    densityGrid.init(worldWidth, worldHeight);
    activeRadiationSources.init();

    worldGeometry.init(worldWidth, worldHeight);

    objectGrid.init(worldGeometry);
    energyParticleGrid.init(worldGeometry);
    solidGrid.init(worldGeometry);

    acquireZeroed(1, externalEnergy);
    acquireZeroed(MAX_COLORS, constructorsNeedingEnergy);
    acquireZeroed(MAX_COLORS, constructorInflow);
    acquireZeroed(MAX_COLORS, spawningPointsNeedingEnergy);
    acquireZeroed(MAX_COLORS, spawningPointInflow);

    CudaMemoryManager::getInstance().acquireMemory(1, timestep);
    writeDeviceValue(timestep, initialTimestep);

    tempHeap.init();

    numberGen1.init(RANDOM_NUMBER_TABLE_SIZE);

    for (auto& list : cellTypeLists) {
        list.init();
    }
    structuralOperations.init();
    geneGraphGenomes.init();
    particlesNearSolids.init();
}

void SimulationData::resize(ArraySizesForGpuEntities const& sizes)
{
    auto objectCapacity = objectDemand(sizes);
    auto energyCapacity = energyDemand(sizes);
    for (auto* set : {&entities, &entitiesForCleanup}) {
        set->objects.resize(objectCapacity);
        set->energies.resize(energyCapacity);
        set->spawningPoints.resize(sizes.spawningPoints);
        set->heap.resize(sizes.heap);
    }
    resizeDependentBuffers(objectCapacity, energyCapacity);
}

bool SimulationData::shouldResize(ArraySizesForGpuEntities const& additional) const
{
    if (half(entities.objects.getCapacity_host()) < objectDemand(additional) + entities.objects.getNumEntries_host()) {
        return true;
    }
    if (half(entities.energies.getCapacity_host()) < energyDemand(additional) + entities.energies.getNumEntries_host()) {
        return true;
    }
    if (additional.spawningPoints != 0
        && half(entities.spawningPoints.getCapacity_host()) < additional.spawningPoints + entities.spawningPoints.getNumEntries_host()) {
        return true;
    }
    return half(entities.heap.getCapacity_host()) < additional.heap + entities.heap.getNumBytes_host();
}

void SimulationData::resizeTargetForCleanup(ArraySizesForGpuEntities const& additional)
{
    growForCleanup(entitiesForCleanup.objects, entities.objects.getCapacity_host(), entities.objects.getNumEntries_host(), objectDemand(additional));
    growForCleanup(entitiesForCleanup.energies, entities.energies.getCapacity_host(), entities.energies.getNumEntries_host(), energyDemand(additional));
    growForCleanup(
        entitiesForCleanup.spawningPoints, entities.spawningPoints.getCapacity_host(), entities.spawningPoints.getNumEntries_host(), additional.spawningPoints);
    growForCleanup(entitiesForCleanup.heap, entities.heap.getCapacity_host(), entities.heap.getNumBytes_host(), additional.heap);
}

void SimulationData::resizeRemainings()
{
    auto objectCapacity = entitiesForCleanup.objects.getCapacity_host();
    auto energyCapacity = entitiesForCleanup.energies.getCapacity_host();
    entities.objects.resize(objectCapacity);
    entities.energies.resize(energyCapacity);
    entities.spawningPoints.resize(entitiesForCleanup.spawningPoints.getCapacity_host());
    entities.heap.resize(entitiesForCleanup.heap.getCapacity_host());
    resizeDependentBuffers(objectCapacity, energyCapacity);
}

bool SimulationData::isEmpty() const
{
    return entities.heap.getNumBytes_host() == 0;
}

void SimulationData::free()
{
    entities.free();
    entitiesForCleanup.free();
    objectGrid.free();
    energyParticleGrid.free();
    solidGrid.free();
    densityGrid.free();
    activeRadiationSources.free();

    tempHeap.free();
    structuralOperations.free();
    for (auto& list : cellTypeLists) {
        list.free();
    }
    particlesNearSolids.free();
    geneGraphGenomes.free();

    numberGen1.free();

    auto& memoryManager = CudaMemoryManager::getInstance();
    memoryManager.freeMemory(constructorsNeedingEnergy);
    memoryManager.freeMemory(constructorInflow);
    memoryManager.freeMemory(spawningPointsNeedingEnergy);
    memoryManager.freeMemory(spawningPointInflow);
    memoryManager.freeMemory(externalEnergy);
    memoryManager.freeMemory(timestep);
}

void SimulationData::resizeDependentBuffers(uint64_t objectCapacity, uint64_t energyCapacity)
{
    objectGrid.resize(objectCapacity);
    energyParticleGrid.resize(energyCapacity);
    tempHeap.resize(tempHeapBytes(objectCapacity, energyCapacity));
}
