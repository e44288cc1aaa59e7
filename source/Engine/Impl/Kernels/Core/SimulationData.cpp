/*
 * Sets up, sizes and frees the device memory of a simulation: two sets of entity arrays (entities
 * and entitiesForCleanup), grids that follow the entity capacities, and a scratch heap. An array
 * counts as too small once its content would pass half of it. To grow, shouldResize or
 * takeRefusedDemand reports the need, getCapacitiesAfterResize computes new capacities, and the
 * two reserve methods return batches that are not yet committed. The cleanup set and the scratch
 * heap can be dropped by releaseTimestepBuffers and rebuilt by restoreTimestepBuffers.
 */
#include "SimulationData.cuh"

#include <algorithm>

#include "Data/Parameters/ParametersLimits.h"

namespace
{
    // Objects and energy particles turn into each other, so each array gets 30 % of the larger demand on top
    // of 70 % of its own.
    uint64_t sharedDemand(ArraySizesForGpuEntities const& sizes)
    {
        // Multiplying before the integer division loses only the final fraction: 1000 objects and
        // 200 energies share 300.
        return std::max(sizes.objects, sizes.energies) * 3 / 10;
    }

    // With 1000 objects and 200 energies this gives 700 + 300 = 1000, while energyDemand gives 300
    // + 140 = 440.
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
        // A float holds whole numbers exactly only up to 2^24, so larger capacities may be
        // rounded. The growth tests and demandAfterRefusal all use this function and therefore
        // agree on the threshold.
        return static_cast<uint64_t>(static_cast<float>(capacity) * 0.5f);
    }

    // Fits every list that the first kernel of a time step carves from the scratch heap at full capacity, and
    // the object kinds: one byte per object and at most 32 of alignment.
    uint64_t tempHeapBytes(uint64_t objectCapacity, uint64_t energyCapacity)
    {
        // 1000 objects and 1000 energies need 361000 + 4000 + 352064 = 717064 bytes.
        return objectCapacity * 361 + energyCapacity * 4 + 352064;
    }

    template <typename T>
    void acquireZeroed(uint64_t count, T*& pointer)
    {
        CudaMemoryManager::getInstance().acquireMemory(count, pointer);
        setDeviceMemory(pointer, 0, count * sizeof(T));
    }

    // After a refusal the array grows as when its content passes half of it (to three times capacity and
    // demand): by what was refused, at least by enough to pass half, and at most by its capacity, as the
    // refused requests of one step may have asked for the same room many times over. The shares of the object
    // and energy demands lose up to 1 in rounding, hence the 2.
    uint64_t demandAfterRefusal(uint64_t numRefused, uint64_t capacity, uint64_t numEntries)
    {
        if (numRefused == 0) {
            return 0;
        }
        // The min keeps the unsigned subtraction from wrapping when the entries already exceed
        // half. Capacity 1000 with 400 entries and 50 refused gives 500 + 2 - 400 = 102, which
        // wins over 50. objectDemand turns 102 into 71 + 30 = 101, and 400 + 101 just passes 500.
        auto const toPassHalf = half(capacity) + 2 - std::min(numEntries, half(capacity));
        return std::max(std::min(numRefused, capacity), toPassHalf);
    }

    // The spare array keeps its capacity unless the content would pass half of the current one.
    uint64_t grownCapacity(uint64_t spareCapacity, uint64_t capacity, uint64_t numEntries, uint64_t needed)
    {
        // Content of exactly half still fits. Capacity 1000 with 400 entries and 101 needed grows
        // to (101 + 1000) * 3 = 3303.
        if (half(capacity) < numEntries + needed) {
            return static_cast<uint64_t>(static_cast<float>(needed + capacity) * 3.0f);
        }
        return spareCapacity;
    }
}

void SimulationData::init(int32_t worldWidth, int32_t worldHeight, uint64_t initialTimestep)
{
    entities.init();
    entitiesForCleanup.init();

    densityGrid.init(worldWidth, worldHeight);
    activeRadiationSources.init();

    // The grids below are set up from worldGeometry, and cellOrderedRecords takes its size from
    // objectGrid, so this order must stay.
    worldGeometry.init(worldWidth, worldHeight);

    objectGrid.init(worldGeometry);
    cellOrderedRecords.init(objectGrid.width, objectGrid.height);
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
    objectKinds.init();
}

// Turns the requested amounts into capacities and gives both entity sets the same ones. Only
// objects and energies go through the shared demand; heap and spawning points are taken as
// requested.
void SimulationData::resize(ArraySizesForGpuEntities const& sizes)
{
    auto objectCapacity = objectDemand(sizes);
    auto energyCapacity = energyDemand(sizes);
    ArraySizesForGpuEntities const capacities{
        .objects = objectCapacity, .energies = energyCapacity, .heap = sizes.heap, .spawningPoints = sizes.spawningPoints};
    ArrayResizeBatch batch;
    addEntityArrays(batch, entities, capacities);
    addEntityArrays(batch, entitiesForCleanup, capacities);
    addDependentBuffers(batch, objectCapacity, energyCapacity);
    batch.commit();
}

// Takes finished capacities, without the demand shares that resize() applies. The cleanup set and
// the scratch heap are left out, and the flag marks them as released until restoreTimestepBuffers
// runs.
void SimulationData::resizeForKeptContent(ArraySizesForGpuEntities const& capacities)
{
    ArrayResizeBatch batch;
    addEntityArrays(batch, entities, capacities);
    addGrids(batch, capacities.objects, capacities.energies);
    batch.commit();
    timestepBuffersReleased = true;
}

bool SimulationData::shouldResize(ArraySizesForGpuEntities const& additional) const
{
    // The amounts come on top of what the arrays already hold.
    return wouldPassHalf(additional, true);
}

bool SimulationData::shouldResizeToHold(ArraySizesForGpuEntities const& content) const
{
    // The amounts stand for the whole content, so the present entries are not counted.
    return wouldPassHalf(content, false);
}

// One array past its half is enough. As the demands share a part, additional energies alone can
// trigger this through the objects: 1000 energies ask for room for 300 objects.
bool SimulationData::wouldPassHalf(ArraySizesForGpuEntities const& additional, bool besideTheEntries) const
{
    auto const held = [&](uint64_t numEntries) { return besideTheEntries ? numEntries : 0; };
    if (half(entities.objects.getCapacity_host()) < objectDemand(additional) + held(entities.objects.getNumEntries_host())) {
        return true;
    }
    if (half(entities.energies.getCapacity_host()) < energyDemand(additional) + held(entities.energies.getNumEntries_host())) {
        return true;
    }
    // Without additional spawning points their array is not tested, so one already past half does
    // not cause a resize by itself. The other arrays are tested even when nothing is added.
    if (additional.spawningPoints != 0
        && half(entities.spawningPoints.getCapacity_host()) < additional.spawningPoints + held(entities.spawningPoints.getNumEntries_host())) {
        return true;
    }
    return half(entities.heap.getCapacity_host()) < additional.heap + held(entities.heap.getNumBytes_host());
}

// Gives the refusals as an additional demand, large enough that shouldResize answers true for
// unchanged counts and capacities. Spawning points are not set here and add nothing.
ArraySizesForGpuEntities SimulationData::takeRefusedDemand()
{
    auto& objects = entities.objects;
    auto& energies = entities.energies;
    auto& heap = entities.heap;
    auto const refusedObjects = objects.takeNumRefusedEntries_host();
    auto const refusedEnergies = energies.takeNumRefusedEntries_host();
    auto const refusedBytes = heap.takeNumRefusedBytes_host();
    // Taken after every step: the capacities and counts are read only where something was refused.
    if (refusedObjects == 0 && refusedEnergies == 0 && refusedBytes == 0) {
        return {};
    }
    return {
        .objects = demandAfterRefusal(refusedObjects, objects.getCapacity_host(), objects.getNumEntries_host()),
        .energies = demandAfterRefusal(refusedEnergies, energies.getCapacity_host(), energies.getNumEntries_host()),
        .heap = demandAfterRefusal(refusedBytes, heap.getCapacity_host(), heap.getNumBytes_host()),
    };
}

// Only computes. Each array is decided by itself: the current capacity and count come from
// entities, and an array that need not grow gets the capacity its counterpart in
// entitiesForCleanup has.
ArraySizesForGpuEntities SimulationData::getCapacitiesAfterResize(ArraySizesForGpuEntities const& additional) const
{
    auto const& spares = entitiesForCleanup;
    return {
        .objects = grownCapacity(
            spares.objects.getCapacity_host(), entities.objects.getCapacity_host(), entities.objects.getNumEntries_host(), objectDemand(additional)),
        .energies = grownCapacity(
            spares.energies.getCapacity_host(), entities.energies.getCapacity_host(), entities.energies.getNumEntries_host(), energyDemand(additional)),
        .heap = grownCapacity(spares.heap.getCapacity_host(), entities.heap.getCapacity_host(), entities.heap.getNumBytes_host(), additional.heap),
        .spawningPoints = grownCapacity(
            spares.spawningPoints.getCapacity_host(),
            entities.spawningPoints.getCapacity_host(),
            entities.spawningPoints.getNumEntries_host(),
            additional.spawningPoints),
    };
}

// Covers only the cleanup set. The caller receives the batch uncommitted, unlike in resize(), and
// so decides when the change takes effect.
ArrayResizeBatch SimulationData::reserveTargetForCleanup(ArraySizesForGpuEntities const& capacities)
{
    ArrayResizeBatch result;
    addEntityArrays(result, entitiesForCleanup, capacities);
    return result;
}

// Covers what resize() handles besides the cleanup set: entities, grids and scratch heap. Pass the
// same capacities as to reserveTargetForCleanup, or the two entity sets will differ in size.
ArrayResizeBatch SimulationData::reserveRemainings(ArraySizesForGpuEntities const& capacities)
{
    ArrayResizeBatch result;
    addEntityArrays(result, entities, capacities);
    addDependentBuffers(result, capacities.objects, capacities.energies);
    return result;
}

bool SimulationData::isEmpty() const
{
    // Only the used heap bytes decide this; object and energy counts are not looked at.
    return entities.heap.getNumBytes_host() == 0;
}

// Leaves the cleanup set and the scratch heap with null buffers of size 0, while entities and
// grids stay. Nothing may use the emptied arrays until restoreTimestepBuffers has run.
void SimulationData::releaseTimestepBuffers()
{
    entitiesForCleanup.objects.adoptBuffer(nullptr, 0);
    entitiesForCleanup.energies.adoptBuffer(nullptr, 0);
    entitiesForCleanup.spawningPoints.adoptBuffer(nullptr, 0);
    entitiesForCleanup.heap.adoptBuffer(nullptr, 0);
    tempHeap.adoptBuffer(nullptr, 0);
    timestepBuffersReleased = true;
}

ArraySizesForGpuEntities SimulationData::getEntityCapacities() const
{
    return {
        .objects = entities.objects.getCapacity_host(),
        .energies = entities.energies.getCapacity_host(),
        .heap = entities.heap.getCapacity_host(),
        .spawningPoints = entities.spawningPoints.getCapacity_host()};
}

void SimulationData::restoreTimestepBuffers()
{
    // The entities keep their arrays during a release, so their capacities tell how large the
    // dropped buffers must be.
    auto const capacities = getEntityCapacities();
    ArrayResizeBatch batch;
    addEntityArrays(batch, entitiesForCleanup, capacities);
    batch.add(tempHeap, tempHeapBytes(capacities.objects, capacities.energies));
    batch.commit();
    // Cleared last, so that an exception from the commit would leave the buffers marked as
    // released.
    timestepBuffersReleased = false;
}

void SimulationData::free()
{
    entities.free();
    entitiesForCleanup.free();
    objectGrid.free();
    cellOrderedRecords.free();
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
    objectKinds.free();

    numberGen1.free();

    // These are raw pointers that init() acquired directly from the memory manager, so they go
    // back to it here.
    auto& memoryManager = CudaMemoryManager::getInstance();
    memoryManager.freeMemory(constructorsNeedingEnergy);
    memoryManager.freeMemory(constructorInflow);
    memoryManager.freeMemory(spawningPointsNeedingEnergy);
    memoryManager.freeMemory(spawningPointInflow);
    memoryManager.freeMemory(externalEnergy);
    memoryManager.freeMemory(timestep);
}

void SimulationData::addEntityArrays(ArrayResizeBatch& batch, Entities& set, ArraySizesForGpuEntities const& capacities)
{
    batch.add(set.objects, capacities.objects);
    batch.add(set.energies, capacities.energies);
    batch.add(set.spawningPoints, capacities.spawningPoints);
    batch.add(set.heap, capacities.heap);
}

// The records in cell order follow the object capacity, as the object grid does. densityGrid and
// solidGrid are set up from the world in init() and take no capacity here.
void SimulationData::addGrids(ArrayResizeBatch& batch, uint64_t objectCapacity, uint64_t energyCapacity)
{
    objectGrid.resize(batch, objectCapacity);
    cellOrderedRecords.resize(batch, objectCapacity);
    energyParticleGrid.resize(batch, energyCapacity);
}

// Everything whose size derives from the entity capacities. Enlarging the entities without it
// would leave the grids and the scratch heap too small.
void SimulationData::addDependentBuffers(ArrayResizeBatch& batch, uint64_t objectCapacity, uint64_t energyCapacity)
{
    addGrids(batch, objectCapacity, energyCapacity);
    batch.add(tempHeap, tempHeapBytes(objectCapacity, energyCapacity));
}
