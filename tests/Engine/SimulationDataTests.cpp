/*
 * Checks how SimulationData sizes, grows and releases its arrays, and how its id counters advance.
 * Small kernels put entries or bytes into the device arrays or ask for more than fits; the host
 * then reads counts and capacities back and compares them with figures worked out by hand. The
 * fixture holds one SimulationData that the tear-down frees only after its init has run. The
 * entity arrays have no room until resize, so tests that fill them call init, resize and then a
 * kernel or a count setter.
 */
#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "KernelTestSupport.h"

namespace
{
    // Only the entry count matters to the tests, so each new slot gets a null pointer and no
    // object is built. Nothing may dereference these entries afterwards.
    __global__ void cudaAddObjects(SimulationData data, int numObjects)
    {
        for (int i = 0; i < numObjects; ++i) {
            data.entities.objects.getNewElement() = nullptr;
        }
    }

    __global__ void cudaAddHeapBytes(SimulationData data, uint64_t size)
    {
        data.entities.heap.getRawSubArray(size);
    }

    struct EntityIds
    {
        uint64_t values[4];
    };

    // The second adaptMaxIds passes lower values than the first, which must not pull the counters
    // back: the entity ids come out as 0, 1, 100 and 101, and the lineage id as 7.
    __global__ void cudaCreateIds(SimulationData data, EntityIds* result, uint32_t* lineageId)
    {
        auto entityIds = result->values;
        entityIds[0] = data.numberGen1.createEntityId();
        entityIds[1] = data.numberGen1.createEntityId();
        data.numberGen1.adaptMaxIds(100, 7);
        entityIds[2] = data.numberGen1.createEntityId();
        data.numberGen1.adaptMaxIds(50, 3);
        entityIds[3] = data.numberGen1.createEntityId();
        *lineageId = data.numberGen1.createLineageId();
    }

    // The returned pointers are ignored; what counts is the demand the arrays note when they
    // refuse. The caller has to fill an array first, since a request that still fits would be
    // granted and raise its count.
    __global__ void cudaRequestInVain(SimulationData data, uint64_t numObjects, uint64_t numHeapBytes)
    {
        for (uint64_t i = 0; i < numObjects; ++i) {
            data.entities.objects.tryGetNewElement();
        }
        data.entities.heap.tryGetRawSubArray(numHeapBytes);
    }

    // The calls below pass bare numbers, so the order matters: objects, energies, heap bytes,
    // spawning points.
    ArraySizesForGpuEntities sizes(uint64_t objects, uint64_t energies, uint64_t heap, uint64_t spawningPoints)
    {
        ArraySizesForGpuEntities result;
        result.objects = objects;
        result.energies = energies;
        result.heap = heap;
        result.spawningPoints = spawningPoints;
        return result;
    }
}

class SimulationDataTest : public EngineTest
{
protected:
    void TearDown() override
    {
        // Freeing is skipped after a recorded CUDA error, for tests that never called init, and
        // for a test that has freed the data itself and reset the flag, where it would be a second
        // free.
        if (_initialized && !CudaErrorState::get()) {
            _data.free();
        }
        EngineTest::TearDown();
    }

    // Sets the flag the tear-down relies on; calling _data.init directly would leave the memory
    // unreleased.
    void init(int width, int height, uint64_t timestep = 0)
    {
        _data.init(width, height, timestep);
        _initialized = true;
    }

    SimulationData _data{};
    bool _initialized = false;
};

TEST_F(SimulationDataTest, initSizesTheGridsByTheWorld)
{
    init(1000, 1000, 42);
    EXPECT_EQ(1000, _data.objectGrid.width);
    EXPECT_EQ(1000, _data.objectGrid.height);
    // A density cell spans 8 world units, so 1000 units give 125 cells. The occupancy below has
    // 128 tiles in 32 blocks per axis, which makes 4 tiles to a block.
    EXPECT_EQ(125, _data.densityGrid.width);
    EXPECT_EQ(125, _data.densityGrid.height);
    EXPECT_EQ(128, _data.solidGrid.occupancy.numTilesX);
    EXPECT_EQ(128, _data.solidGrid.occupancy.numTilesY);
    EXPECT_EQ(32, _data.solidGrid.occupancy.numBlocksX);
    EXPECT_EQ(32, _data.solidGrid.occupancy.numBlocksY);
    EXPECT_EQ(42u, readDeviceValue(_data.timestep));
    EXPECT_FLOAT_EQ(0.001f, _data.worldGeometry.reciprocalWidth);
    // Row-major index of the last cell, x = 999 and y = 999, so the initial fill must reach the
    // very end of the array.
    EXPECT_EQ(-1, readDeviceValue(_data.objectGrid.cells + 999 * 1000 + 999));
    EXPECT_EQ(0u, _data.entities.objects.getCapacity_host());
    EXPECT_TRUE(_data.isEmpty());
}

TEST_F(SimulationDataTest, densityGridDropsPartialCells)
{
    struct Case
    {
        int width, height;
        int expectedWidth, expectedHeight;
    };
    // 1003 / 8 gives 125 and 17 / 8 gives 2, remainders dropped. A world of 5 x 3 holds no whole
    // density cell, so init and free must also cope with a grid of size zero.
    Case const cases[] = {{1003, 17, 125, 2}, {5, 3, 0, 0}};
    auto& manager = CudaMemoryManager::getInstance();
    for (auto const& c : cases) {
        auto before = manager.getSizeOfAcquiredMemory();
        SimulationData data{};
        data.init(c.width, c.height, 0);
        EXPECT_EQ(c.expectedWidth, data.densityGrid.width) << c.width << " x " << c.height;
        EXPECT_EQ(c.expectedHeight, data.densityGrid.height) << c.width << " x " << c.height;
        data.free();
        EXPECT_EQ(before, manager.getSizeOfAcquiredMemory());
    }
}

// The kind with the smaller request gets 30 percent of the difference on top: 10000 + 0.3 *
// (100000 - 10000) = 37000. Equal requests stay as they are, and heap and spawning points are
// taken as given.
TEST_F(SimulationDataTest, resizeSharesThePlaceBetweenObjectsAndEnergies)
{
    struct Case
    {
        uint64_t objects, energies;
        uint64_t expectedObjects, expectedEnergies;
    };
    Case const cases[] = {{100000, 100000, 100000, 100000}, {100000, 10000, 100000, 37000}, {10000, 100000, 37000, 100000}};

    init(100, 100);
    for (auto const& c : cases) {
        // The same data is resized in each round. In the third, objects go from 100000 down to
        // 37000, so resize sets capacities and does not merely raise them.
        _data.resize(sizes(c.objects, c.energies, 5000, 20));
        for (auto const* set : {&_data.entities, &_data.entitiesForCleanup}) {
            EXPECT_EQ(c.expectedObjects, set->objects.getCapacity_host());
            EXPECT_EQ(c.expectedEnergies, set->energies.getCapacity_host());
            EXPECT_EQ(20u, set->spawningPoints.getCapacity_host());
            EXPECT_EQ(5000u, set->heap.getCapacity_host());
        }
        // The grids and the temporary heap follow the shared-out capacities, not the requested
        // ones.
        EXPECT_EQ(c.expectedObjects, _data.objectGrid.records.getCapacity_host());
        EXPECT_EQ(c.expectedObjects, _data.objectGrid.touchedCells.getCapacity_host());
        EXPECT_EQ(c.expectedEnergies, _data.energyParticleGrid.touchedCells.getCapacity_host());
        EXPECT_EQ(c.expectedObjects * 361 + c.expectedEnergies * 4 + 352064, _data.tempHeap.getCapacity_host());
    }
}

TEST_F(SimulationDataTest, shouldResizeWhenContentWouldPassHalfTheCapacity)
{
    init(100, 100);
    _data.resize(sizes(1000, 1000, 10000, 10));
    launchAndWait(cudaAddObjects, 1, 1, _data, 400);
    // The heap cases below count 4000 bytes in use, 32 more than requested here: 1000 additional
    // bytes then reach exactly half of 10000, and 1001 pass it.
    launchAndWait(cudaAddHeapBytes, 1, 1, _data, uint64_t(4000 - 32));
    EXPECT_FALSE(_data.isEmpty());

    struct Case
    {
        ArraySizesForGpuEntities additional;
        bool expected;
    };
    // Additional demand is shared between objects and energies too: 160 energies also count as 48
    // objects, and 400 + 48 stays below 500. With 110 objects the sum is 510, past half. Reaching
    // half exactly is still accepted, as with 5 of 10 spawning points.
    Case const cases[] = {
        {sizes(0, 0, 0, 0), false},
        {sizes(100, 0, 0, 0), false},  // 400 + 70 + 30 = 500 objects: exactly half
        {sizes(110, 0, 0, 0), true},
        {sizes(0, 160, 0, 0), false},  // 48 + 112 energies
        {sizes(0, 0, 1000, 0), false},
        {sizes(0, 0, 1001, 0), true},
        {sizes(0, 0, 0, 5), false},
        {sizes(0, 0, 0, 6), true},
        {sizes(0, 2000, 0, 0), true},
    };
    for (auto const& [additional, expected] : cases) {
        EXPECT_EQ(expected, _data.shouldResize(additional)) << additional.objects << " objects, " << additional.energies << " energies, " << additional.heap
                                                            << " bytes, " << additional.spawningPoints << " spawning points";
    }
}

TEST_F(SimulationDataTest, shouldResizeWithoutAdditionalContentBelowDoubleTheCount)
{
    init(100, 100);
    // 100000 entries are more than half of 199999 but exactly half of 200000.
    for (auto [capacity, expected] : {std::pair{199999u, true}, std::pair{200000u, false}}) {
        _data.resize(sizes(capacity, capacity, 100, 1));
        _data.entities.objects.setNumEntries_host(100000);
        EXPECT_EQ(expected, _data.shouldResize(sizes(0, 0, 0, 0))) << "capacity " << capacity;
    }
}

TEST_F(SimulationDataTest, growthGivesBothSetsTheNewCapacities)
{
    init(100, 100);
    _data.resize(sizes(1000, 1000, 10000, 10));
    launchAndWait(cudaAddObjects, 1, 1, _data, 400);

    // A growing array gets three times the sum of its old capacity and the demand: (1000 + 1000) *
    // 3 = 6000 objects. The 300 energies that come as their share stay below half of 1000, so that
    // capacity is kept.
    auto const capacities = _data.getCapacitiesAfterResize(sizes(1000, 0, 0, 0));
    auto remainings = _data.reserveRemainings(capacities);
    // Growth has two stages. This commit enlarges entitiesForCleanup alone; entities keeps its old
    // capacity until the remainings are committed, and only then do the object grid and the
    // temporary heap follow.
    _data.reserveTargetForCleanup(capacities).commit();
    auto expectedObjects = static_cast<uint64_t>(static_cast<float>(1000 + 1000) * 3.0f);
    EXPECT_EQ(expectedObjects, _data.entitiesForCleanup.objects.getCapacity_host());
    EXPECT_EQ(1000u, _data.entitiesForCleanup.energies.getCapacity_host()) << "energies need 300 more and fit";
    EXPECT_EQ(10000u, _data.entitiesForCleanup.heap.getCapacity_host());
    EXPECT_EQ(1000u, _data.entities.objects.getCapacity_host());

    remainings.commit();
    EXPECT_EQ(expectedObjects, _data.entities.objects.getCapacity_host());
    EXPECT_EQ(1000u, _data.entities.energies.getCapacity_host());
    EXPECT_EQ(expectedObjects, _data.objectGrid.records.getCapacity_host());
    EXPECT_EQ(expectedObjects * 361 + 1000 * 4 + 352064, _data.tempHeap.getCapacity_host());
}

// Whatever was refused, the array that refused grows, and by no more than the growth past half gives it with
// its own capacity as demand; an array below half keeps its capacity. The counts start again after each look.
TEST_F(SimulationDataTest, aRefusedRequestGrowsTheArrayThatRefusedIt)
{
    init(100, 100);
    _data.resize(sizes(1000, 1000, 10000, 10));

    struct Case
    {
        uint64_t refusedObjects;
        uint64_t refusedHeapBytes;
    };
    for (auto const& [refusedObjects, refusedHeapBytes] : {Case{1, 0}, Case{0, 1}, Case{0, 10000}, Case{3, 1000000000}}) {
        auto const label = std::to_string(refusedObjects) + " objects and " + std::to_string(refusedHeapBytes) + " bytes refused";
        // An array is filled to its capacity just where a refusal is wanted, so that even one more
        // object or byte does not fit. The other array stays empty and must keep its capacity.
        auto const numObjects = refusedObjects > 0 ? 1000u : 0u;
        auto const numHeapBytes = refusedHeapBytes > 0 ? 10000u : 0u;
        _data.entities.objects.setNumEntries_host(numObjects);
        _data.entities.heap.setNumBytes_host(numHeapBytes);
        launchAndWait(cudaRequestInVain, 1, 1, _data, refusedObjects, refusedHeapBytes);
        EXPECT_EQ(numObjects, _data.entities.objects.getNumEntries_host()) << label << ": a refused request takes nothing";
        EXPECT_EQ(numHeapBytes, _data.entities.heap.getNumBytes_host()) << label;

        auto const capacities = _data.getCapacitiesAfterResize(_data.takeRefusedDemand());
        if (refusedObjects > 0) {
            EXPECT_GT(capacities.objects, 1000u) << label;
            EXPECT_LE(capacities.objects, static_cast<uint64_t>(static_cast<float>(1000 + 2 * 1000) * 3.0f)) << label;
        } else {
            EXPECT_EQ(1000u, capacities.objects) << label;
        }
        if (refusedHeapBytes > 0) {
            EXPECT_GT(capacities.heap, 10000u) << label;
            // The bound is 60000 bytes in every case, so a refused request for 1000000000 bytes
            // must not inflate the heap to that size.
            EXPECT_LE(capacities.heap, static_cast<uint64_t>(static_cast<float>(10000 + 10000) * 3.0f)) << label;
        } else {
            EXPECT_EQ(10000u, capacities.heap) << label;
        }
        EXPECT_EQ(1000u, capacities.energies) << label;
        auto const again = _data.takeRefusedDemand();
        EXPECT_EQ(0u, again.objects + again.energies + again.heap) << label;
    }
}

TEST_F(SimulationDataTest, freeReleasesEverythingInit)
{
    auto& manager = CudaMemoryManager::getInstance();
    // Taken before init, so the grids from init and the arrays from resize both have to be given
    // back.
    auto before = manager.getSizeOfAcquiredMemory();
    init(200, 100);
    _data.resize(sizes(1000, 1000, 10000, 10));
    EXPECT_GT(manager.getSizeOfAcquiredMemory(), before);

    _data.free();
    _initialized = false;
    EXPECT_EQ(before, manager.getSizeOfAcquiredMemory());
}

TEST_F(SimulationDataTest, idCountersStartAtZeroAndOnlyGrow)
{
    init(100, 100);
    DeviceValue<EntityIds> entityIds;
    DeviceValue<uint32_t> lineageId;
    launchAndWait(cudaCreateIds, 1, 1, _data, entityIds.get(), lineageId.get());

    auto const counters = entityIds.read();
    auto const& ids = counters.values;
    EXPECT_EQ(0u, ids[0]);
    EXPECT_EQ(1u, ids[1]);
    EXPECT_EQ(100u, ids[2]);
    EXPECT_EQ(101u, ids[3]);
    EXPECT_EQ(7u, lineageId.read());
}
