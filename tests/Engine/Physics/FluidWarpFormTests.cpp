#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Physics/FluidProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectProcessor.cuh"
#include "PhysicsTestWorld.h"

namespace
{
    // The parts of the step's preparation that the fluid kernels read: the operation list and the grids.
    __global__ void cudaPrepareFluidForces(SimulationData data)
    {
        if (blockIdx.x == 0 && threadIdx.x == 0) {
            data.tempHeap.reset();
            data.structuralOperations.setMemory(data.tempHeap, data.entities.objects.getNumEntries() / 2 + 1000);
            data.entities.saveNumEntries();
        }
    }

    __global__ void cudaInitObjects(SimulationData data)
    {
        ObjectProcessor::init(data);
    }

    __global__ void cudaFillGrids(SimulationData data)
    {
        ObjectProcessor::updateGrids(data);
    }

    __global__ void cudaPlaceRecordRows(SimulationData data)
    {
        data.cellOrderedRecords.placeRows(data.objectGrid);
    }

    __global__ void cudaFillRecordRows(SimulationData data)
    {
        data.cellOrderedRecords.fillRows(data.objectGrid);
    }

    __global__ void cudaSumFluidInBlocks(SimulationData data)
    {
        FluidProcessor::sumFluidInBlocks(data);
    }

    __global__ void cudaCountBlockSummedObjects(SimulationData data, int* count)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (objects.at(index) && data.cellOrderedRecords.getBlockSums(index)) {
                atomicAdd(count, 1);
            }
        }
    }

    __global__ void cudaSetDensity(SimulationData data, int index, float density)
    {
        data.entities.objects.at(index)->density = density;
    }

    template <WarpForm Form>
    __global__ void cudaFluidForces(SimulationData data)
    {
        FluidProcessor::calcFluidForces_reconnectCells_correctOverlap<Form>(data);
    }

    template <WarpForm Form>
    __global__ void cudaFluidBoundaryForces(SimulationData data)
    {
        FluidProcessor::calcFluidBoundaryForces<Form>(data);
    }

    // The outcome of one same-class scan of the CPU form.
    struct ScanResult
    {
        SameClassSums sums;
        int numStatic;
        int staticRecords[StaticNeighborList::Capacity];
        bool fusionSeen;
    };

    using ScanForm = FluidSameClassCpuForm::ScanForm;

    __device__ __inline__ ScanResult scanSameClass(SimulationData& data, SameClassNeighborhood const& neighborhood, ScanForm form)
    {
        ScanResult result;
        memset(&result, 0, sizeof(result));
        StaticNeighborList staticNeighbors{result.staticRecords, &result.numStatic};
        FluidSameClassCpuForm::accumulate(data, neighborhood, result.sums, staticNeighbors, result.fusionSeen, form);
        return result;
    }

    // The seven sums one by one: the bytes between density and overlap are padding, whose value an assignment
    // of the struct need not keep, so comparing the struct's memory depends on the compiler's code.
    __device__ __inline__ bool isSameBitForBit(SameClassSums const& expected, SameClassSums const& actual)
    {
        auto valuesOf = [](SameClassSums const& sums) {
            return std::array{sums.density, sums.overlap.x, sums.overlap.y, sums.pressure.x, sums.pressure.y, sums.viscosity.x, sums.viscosity.y};
        };
        auto expectedValues = valuesOf(expected);
        auto actualValues = valuesOf(actual);
        return memcmp(expectedValues.data(), actualValues.data(), sizeof(expectedValues)) == 0;
    }

    __device__ __inline__ bool isSameBitForBit(ScanResult const& expected, ScanResult const& actual)
    {
        auto numStatic = min(expected.numStatic, StaticNeighborList::Capacity);
        return isSameBitForBit(expected.sums, actual.sums) && expected.numStatic == actual.numStatic
            && memcmp(expected.staticRecords, actual.staticRecords, sizeof(int) * numStatic) == 0 && expected.fusionSeen == actual.fusionSeen;
    }

    // Scans every object as the grid walk does, then from the copy in cell order in four, eight and (where
    // the processor has AVX-512) sixteen lanes, and counts the scans whose results differ in any bit.
    __global__ void cudaCompareCopiedScans(SimulationData data, int* numMismatches, int* numCopiedScans)
    {
        if (threadIdx.x % 32 != 0) {
            return;
        }
        auto& objects = data.entities.objects;
        auto partition = calcWarpPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            auto object = objects.at(index);
            if (!object) {
                continue;
            }
            // Fusion velocity 0: every sticky partner is fast enough.
            auto neighborhood = FluidProcessor::getSameClassNeighborhood(object, 0);
            auto walked = scanSameClass(data, neighborhood, ScanForm::Walk);
            if (data.cellOrderedRecords.covers(neighborhood.pos, neighborhood.supportRadius)) {
                atomicAdd(numCopiedScans, 1);
            }
            for (auto form : {ScanForm::FourLanes, ScanForm::EightLanes, ScanForm::Widest}) {
                if (!isSameBitForBit(walked, scanSameClass(data, neighborhood, form))) {
                    atomicAdd(numMismatches, 1);
                }
            }
        }
    }

    struct FluidResult
    {
        float2 pos;
        float2 force;
        float newDensity;
    };

    std::array<uint32_t, 5> bitsOf(FluidResult const& result)
    {
        return {
            std::bit_cast<uint32_t>(result.pos.x),
            std::bit_cast<uint32_t>(result.pos.y),
            std::bit_cast<uint32_t>(result.force.x),
            std::bit_cast<uint32_t>(result.force.y),
            std::bit_cast<uint32_t>(result.newDensity)};
    }

    enum class FluidTestWorld
    {
        Mixed,
        DenseWithCreature,
        SolidRing,
        FluidLattice,
        ThinFluid,
    };

    struct WorldCase
    {
        char const* name;
        FluidTestWorld world;
        float2 offset;
        float smoothingLength = 0;  // 0: the default
    };

    // Two objects that see each other, the second placed at distance along direction from the first.
    struct PairCase
    {
        char const* name;
        uint32_t type;
        float distance;
        float2 direction;
        float2 firstPos = {30, 40};
        uint32_t secondType = 0;  // 0: the first's type
        bool connected = false;
        uint16_t secondConstructionId = 0;
        float secondDensity = 1;  // 0: an object that a crowded cell's cut hid from every scan of the step before
    };

    class FluidWarpFormTests : public PhysicsTestWorld
    {
    protected:
        void addWorld(FluidTestWorld world, float2 offset)
        {
            if (world == FluidTestWorld::Mixed) {
                addMixedWorld(offset);
            } else if (world == FluidTestWorld::DenseWithCreature) {
                addDenseWorldWithCreature(offset);
            } else if (world == FluidTestWorld::FluidLattice) {
                addFluidLattice(offset);
            } else if (world == FluidTestWorld::ThinFluid) {
                addThinFluid(offset);
            } else {
                addSolidRing(offset);
            }
        }

        // A block of moving fluid at the benchmark's spacing, four particles to a cell, with two particles on
        // one spot, a detached one and a static one in it.
        void addFluidLattice(float2 offset)
        {
            std::vector<PhysicsTestObject> objects;
            for (int i = 0; i < 24 * 24; ++i) {
                objects.push_back(
                    {.type = ObjectType_Fluid,
                     .pos = {40 + (i % 24) * 0.5f + 0.01f * (i % 7), 40 + (i / 24) * 0.5f - 0.01f * (i % 5)},
                     .vel = {0.03f * (i % 4) - 0.04f, 0.02f * (i % 3)}});
            }
            objects.push_back({.type = ObjectType_Fluid, .pos = objects[100].pos});
            objects.push_back({.type = ObjectType_Fluid, .pos = {44.3f, 46.1f}, .flags = ObjectFlags_Detached});
            objects.push_back({.type = ObjectType_Fluid, .pos = {48.2f, 43.7f}, .flags = ObjectFlags_Static});
            addShifted(objects, offset);
        }

        // Fluid that has spread out, fewer particles than cells at uneven gaps, so that the particles of a
        // row lie cells apart, with a static particle among them.
        void addThinFluid(float2 offset)
        {
            std::vector<PhysicsTestObject> objects;
            uint32_t random = 12345;
            auto next = [&random] {
                random = random * 1664525u + 1013904223u;
                return static_cast<float>(random >> 8) / static_cast<float>(1u << 24);
            };
            for (int i = 0; i < 300; ++i) {
                objects.push_back(
                    {.type = ObjectType_Fluid, .pos = {30 + 40 * next(), 30 + 25 * next()}, .vel = {0.05f * next() - 0.025f, 0.05f * next() - 0.025f}});
            }
            objects.push_back({.type = ObjectType_Fluid, .pos = {50.5f, 42.5f}, .flags = ObjectFlags_Static});
            addShifted(objects, offset);
        }

        // A solid in the middle of a ring of solids just inside its support radius of 32 (smoothing length
        // 16): the ring's solids lie in the first and last visited cells of the middle one's scan rows.
        void addSolidRing(float2 offset)
        {
            std::vector<PhysicsTestObject> objects{{.pos = {50.3f, 40.2f}}};
            for (int i = 0; i < 96; ++i) {
                auto angle = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 96;
                objects.push_back({.pos = {50.3f + 31.9f * std::cos(angle), 40.2f + 31.9f * std::sin(angle)}});
            }
            addShifted(objects, offset);
        }

        // Fluid beside a static wall, a few solids pressing into it and a pair of sticky cells colliding,
        // all shifted by offset (the world wraps).
        void addMixedWorld(float2 offset)
        {
            std::vector<PhysicsTestObject> objects;
            for (int i = 0; i < 100; ++i) {
                objects.push_back({.type = ObjectType_Fluid, .pos = {30 + (i % 10) * 0.45f, 30 + (i / 10) * 0.45f}, .vel = {0.01f * (i % 3), 0}});
            }
            for (int i = 0; i < 6; ++i) {
                objects.push_back({.pos = {29, 29.5f + i}, .flags = ObjectFlags_Static});
                objects.push_back({.pos = {35 + i * 0.4f, 34.8f}, .vel = {0, -0.05f}});
            }
            objects.push_back({.type = ObjectType_Cell, .pos = {50, 50}, .vel = {0.3f, 0}, .energy = 100, .flags = ObjectFlags_Sticky});
            objects.push_back({.type = ObjectType_Cell, .pos = {50.6f, 50}, .vel = {-0.3f, 0}, .energy = 100});
            addShifted(objects, offset);
            std::vector<DeviceTestConnection> wall;
            for (int i = 0; i < 5; ++i) {
                wall.push_back({100 + 2 * i, 102 + 2 * i});
            }
            connect(wall);
        }

        // A packed fluid (more neighbours than one run of the CPU scan holds, some closer than the minimum
        // distance) around a chain of cells of one creature from two constructions, which see each other at
        // twice their distance.
        void addDenseWorldWithCreature(float2 offset)
        {
            std::vector<PhysicsTestObject> objects;
            for (int i = 0; i < 400; ++i) {
                objects.push_back(
                    {.type = ObjectType_Fluid, .pos = {20 + (i % 20) * 0.28f, 20 + (i / 20) * 0.28f}, .vel = {0.02f * (i % 5), -0.01f * (i % 3)}});
            }
            for (int i = 0; i < 8; ++i) {
                objects.push_back(
                    {.type = ObjectType_Cell,
                     .pos = {22 + i * 0.7f, 26.2f + 0.1f * (i % 2)},
                     .vel = {0, 0.01f * i},
                     .energy = 100,
                     .constructionId = static_cast<uint16_t>(i < 4 ? 0 : 1)});
            }
            addShifted(objects, offset);
            connect({{400, 401}, {401, 402}, {402, 403}, {404, 405}, {405, 406}, {406, 407}});
        }

        void addShifted(std::vector<PhysicsTestObject> objects, float2 offset)
        {
            for (auto& object : objects) {
                auto width = static_cast<float>(WorldWidth);
                auto height = static_cast<float>(WorldHeight);
                object.pos = {std::fmod(object.pos.x + offset.x + width, width), std::fmod(object.pos.y + offset.y + height, height)};
            }
            addObjects(objects);
        }

        void addPair(PairCase const& pair)
        {
            auto secondPos = float2{pair.firstPos.x + pair.direction.x * pair.distance, pair.firstPos.y + pair.direction.y * pair.distance};
            addShifted(
                {{.type = pair.type, .pos = pair.firstPos, .vel = {0.1f, -0.05f}, .energy = 100},
                 {.type = pair.secondType != 0 ? pair.secondType : pair.type,
                  .pos = secondPos,
                  .vel = {-0.02f, 0.03f},
                  .energy = 100,
                  .constructionId = pair.secondConstructionId}},
                {0, 0});
            if (pair.connected) {
                connect({{0, 1}});
            }
            launchAndWait(cudaSetDensity, 1, 1, _data, 1, pair.secondDensity);
        }

        // The world of the test in place of the fixture's.
        void resizeWorld(IntVector2D const& size)
        {
            freeWorld();
            setUpWorld(size.x, size.y, {.objects = 4000, .energies = 4000, .heap = 8 << 20, .spawningPoints = 16});
        }

        void orderRecordsByCell()
        {
            launchAndWait(cudaPlaceRecordRows, 1, 1, _data);
            launchAndWait(cudaFillRecordRows, NumBlocks, 1, _data);
        }

        // inBlocks: the single-thread form sums plain fluid particles in blocks first, as a time step does.
        template <WarpForm Form>
        std::vector<FluidResult> computeFluidForces(bool inBlocks = false)
        {
            launchAndWait(cudaPrepareFluidForces, 1, 1, _data);
            launchAndWait(cudaInitObjects, NumBlocks, 8, _data);
            launchAndWait(cudaFillGrids, NumBlocks, 64, _data);
            orderRecordsByCell();
            if (inBlocks) {
                launchAndWait(cudaSumFluidInBlocks, NumBlocks, 1, _data);
            }
            launchAndWait(cudaFluidForces<Form>, NumBlocks, 32, _data);
            launchAndWait(cudaFluidBoundaryForces<Form>, NumBlocks, 32, _data);
            std::vector<FluidResult> result;
            for (auto const& object : readObjects()) {
                FluidResult entry{object.pos, {0, 0}, 0};
                std::memcpy(&entry.force, &object.tag, sizeof(float2));
                std::memcpy(&entry.newDensity, &object.scratch, sizeof(float));
                result.push_back(entry);
            }
            return result;
        }
    };
}

// The copy in cell order holds the walk's records in its order (with its cut of long lists), and the wide
// form adds the terms in the same order: the scans agree bit for bit, also next to a world edge and where a
// scan reaches over one (no copy).
TEST_F(FluidWarpFormTests, scansOfCopiedCellListsGiveTheWalkResultsBitForBit)
{
    for (auto const& testCase : {
             WorldCase{"mixed world", FluidTestWorld::Mixed, {0, 0}},
             WorldCase{"mixed world at the corner", FluidTestWorld::Mixed, {-28.6f, -28.8f}},
             WorldCase{"dense fluid with a creature", FluidTestWorld::DenseWithCreature, {0, 0}},
             WorldCase{"dense fluid with a creature at the edge", FluidTestWorld::DenseWithCreature, {-19.7f, 0}},
             WorldCase{"dense fluid with a creature across the edge", FluidTestWorld::DenseWithCreature, {-23, 0}},
             // The scan squares are wider than a row's bit mask holds.
             WorldCase{"ring of solids in a wide neighbourhood", FluidTestWorld::SolidRing, {0, 0}, 16},
         }) {
        SCOPED_TRACE(testCase.name);
        if (testCase.smoothingLength > 0) {
            _parameters.smoothingLength.baseValue = testCase.smoothingLength;
            uploadParameters();
        }
        addWorld(testCase.world, testCase.offset);
        launchAndWait(cudaPrepareFluidForces, 1, 1, _data);
        launchAndWait(cudaInitObjects, NumBlocks, 8, _data);
        launchAndWait(cudaFillGrids, NumBlocks, 64, _data);
        orderRecordsByCell();
        DeviceValue<int> numMismatches;
        DeviceValue<int> numCopiedScans;
        launchAndWait(cudaCompareCopiedScans, NumBlocks, 32, _data, numMismatches.get(), numCopiedScans.get());
        EXPECT_EQ(0, numMismatches.read());
        EXPECT_GT(numCopiedScans.read(), 0);
        TearDown();
        SetUp();
    }
}

// The CPU form has paths of its own for neighbourhoods that reach over a world edge, for cells seen at
// twice their distance, for connected neighbours and for scans longer than one run of records.
TEST_F(FluidWarpFormTests, singleThreadFormGivesTheLaneResults)
{
    for (auto const& testCase : {
             WorldCase{"mixed world", FluidTestWorld::Mixed, {0, 0}},
             WorldCase{"mixed world across the corner", FluidTestWorld::Mixed, {-31, -32}},
             WorldCase{"dense fluid with a creature", FluidTestWorld::DenseWithCreature, {0, 0}},
             WorldCase{"dense fluid with a creature across the edge", FluidTestWorld::DenseWithCreature, {-23, 0}},
         }) {
        SCOPED_TRACE(testCase.name);
        addWorld(testCase.world, testCase.offset);
        auto lanes = computeFluidForces<WarpForm::Lanes>();
        TearDown();
        SetUp();
        addWorld(testCase.world, testCase.offset);
        auto singleThread = computeFluidForces<WarpForm::SingleThread>();
        TearDown();
        SetUp();

        ASSERT_EQ(lanes.size(), singleThread.size());
        auto anyForce = false;
        for (size_t i = 0; i < lanes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(lanes[i].pos.x, singleThread[i].pos.x, 1e-5f);
            EXPECT_NEAR(lanes[i].pos.y, singleThread[i].pos.y, 1e-5f);
            EXPECT_NEAR(lanes[i].force.x, singleThread[i].force.x, 1e-4f * (1 + std::abs(lanes[i].force.x)));
            EXPECT_NEAR(lanes[i].force.y, singleThread[i].force.y, 1e-4f * (1 + std::abs(lanes[i].force.y)));
            EXPECT_NEAR(lanes[i].newDensity, singleThread[i].newDensity, 1e-5f * (1 + lanes[i].newDensity));
            anyForce |= lanes[i].force.x != 0 || lanes[i].force.y != 0;
        }
        EXPECT_TRUE(anyForce);
    }
}

// With one neighbour per object every form adds the same terms in the same order, so the scalar lanes form and
// the CPU forms (four lanes for cells and connected objects, the widest lanes for the others) agree bit for bit
// on both pieces of the kernel, its edge, overlapping and coincident pairs, doubled cell distances, a pair
// across the world edge and a neighbour whose density is 0, whose force stays finite.
TEST_F(FluidWarpFormTests, pairForcesOfTheCpuFormsEqualTheScalarFormBitForBit)
{
    auto const diagonal = float2{0.6f, 0.8f};
    auto const alongX = float2{1, 0};
    for (auto const& pair : {
             PairCase{"fluid, inner piece", ObjectType_Fluid, 0.9f, diagonal},
             PairCase{"fluid, outer piece", ObjectType_Fluid, 2.4f, diagonal},
             PairCase{"fluid, at the support radius", ObjectType_Fluid, 3.19f, alongX},
             PairCase{"fluid, closer than the minimum distance", ObjectType_Fluid, 0.2f, diagonal},
             PairCase{"fluid, closer than a force acts", ObjectType_Fluid, 0.00005f, alongX},
             PairCase{"fluid, coincident", ObjectType_Fluid, 0, alongX},
             PairCase{"fluid across the world edge", ObjectType_Fluid, 0.8f, alongX, {99.7f, 40}},
             PairCase{"solids", ObjectType_Solid, 0.5f, diagonal},
             PairCase{"solids, outer piece", ObjectType_Solid, 1.2f, diagonal},
             PairCase{"connected solids", ObjectType_Solid, 0.5f, diagonal, {30, 40}, 0, true},
             PairCase{"cells of one creature seen at twice their distance", ObjectType_Cell, 0.7f, diagonal, {30, 40}, 0, false, 1},
             PairCase{"fluid beside a solid", ObjectType_Fluid, 1.0f, diagonal, {30, 40}, ObjectType_Solid},
             PairCase{"fluid beside a fluid particle without density", ObjectType_Fluid, 0.9f, diagonal, {30, 40}, 0, false, 0, 0},
             PairCase{"solid beside a solid without density", ObjectType_Solid, 0.5f, diagonal, {30, 40}, 0, false, 0, 0},
         }) {
        SCOPED_TRACE(pair.name);
        addPair(pair);
        auto lanes = computeFluidForces<WarpForm::Lanes>();
        TearDown();
        SetUp();
        addPair(pair);
        auto singleThread = computeFluidForces<WarpForm::SingleThread>();
        TearDown();
        SetUp();
        addPair(pair);
        auto inBlocks = computeFluidForces<WarpForm::SingleThread>(true);
        TearDown();
        SetUp();

        ASSERT_EQ(2u, lanes.size());
        ASSERT_EQ(2u, singleThread.size());
        ASSERT_EQ(2u, inBlocks.size());
        for (size_t i = 0; i < lanes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(bitsOf(lanes[i]), bitsOf(singleThread[i]));
            EXPECT_EQ(bitsOf(lanes[i]), bitsOf(inBlocks[i]));
            EXPECT_GT(singleThread[i].newDensity, 0);
            EXPECT_TRUE(std::isfinite(lanes[i].force.x) && std::isfinite(lanes[i].force.y));
        }
    }
}

// Plain fluid particles summed in blocks, one particle per lane over the union of their scans, get their own
// scans' results bit for bit; particles beside static or sticky objects, cells, solids and scans over a world
// edge keep their own scans.
TEST_F(FluidWarpFormTests, fluidSummedInBlocksGivesTheObjectScanResultsBitForBit)
{
    for (auto const& testCase : {
             WorldCase{"fluid lattice", FluidTestWorld::FluidLattice, {0, 0}},
             WorldCase{"fluid lattice across the edge", FluidTestWorld::FluidLattice, {-42, 0}},
             WorldCase{"thin fluid", FluidTestWorld::ThinFluid, {0, 0}},
             WorldCase{"mixed world", FluidTestWorld::Mixed, {0, 0}},
             WorldCase{"mixed world at the corner", FluidTestWorld::Mixed, {-28.6f, -28.8f}},
             WorldCase{"dense fluid with a creature", FluidTestWorld::DenseWithCreature, {0, 0}},
             WorldCase{"dense fluid with a creature at the edge", FluidTestWorld::DenseWithCreature, {-17.5f, 0}},
         }) {
        SCOPED_TRACE(testCase.name);
        addWorld(testCase.world, testCase.offset);
        auto ownScans = computeFluidForces<WarpForm::SingleThread>();
        TearDown();
        SetUp();
        addWorld(testCase.world, testCase.offset);
        auto inBlocks = computeFluidForces<WarpForm::SingleThread>(true);
        DeviceValue<int> numBlockSummed;
        launchAndWait(cudaCountBlockSummedObjects, NumBlocks, 32, _data, numBlockSummed.get());
        TearDown();
        SetUp();

        ASSERT_EQ(ownScans.size(), inBlocks.size());
        auto numDifferent = 0;
        for (size_t i = 0; i < ownScans.size(); ++i) {
            numDifferent += bitsOf(ownScans[i]) != bitsOf(inBlocks[i]) ? 1 : 0;
        }
        EXPECT_EQ(0, numDifferent);
        EXPECT_GT(numBlockSummed.read(), 0);
        EXPECT_LT(numBlockSummed.read(), static_cast<int>(ownScans.size()));
    }
}

// The boundary pass is left out only while the grid holds fluid alone: in the mixed world the solids
// pressing into the fluid feel its pressure in both forms.
TEST_F(FluidWarpFormTests, solidsBesideTheFluidFeelItsPressure)
{
    for (auto form : {WarpForm::Lanes, WarpForm::SingleThread}) {
        SCOPED_TRACE(form == WarpForm::Lanes ? "lanes" : "single thread");
        addMixedWorld({0, 0});
        launchAndWait(cudaPrepareFluidForces, 1, 1, _data);
        launchAndWait(cudaInitObjects, NumBlocks, 8, _data);
        launchAndWait(cudaFillGrids, NumBlocks, 64, _data);
        if (form == WarpForm::Lanes) {
            launchAndWait(cudaFluidBoundaryForces<WarpForm::Lanes>, NumBlocks, 32, _data);
        } else {
            launchAndWait(cudaFluidBoundaryForces<WarpForm::SingleThread>, NumBlocks, 32, _data);
        }
        auto numPushedSolids = 0;
        for (auto const& object : readObjects()) {
            float2 force;
            std::memcpy(&force, &object.tag, sizeof(float2));
            if (object.type == ObjectType_Solid && object.pos.y > 34 && (force.x != 0 || force.y != 0)) {
                ++numPushedSolids;
            }
        }
        EXPECT_GT(numPushedSolids, 0);
        TearDown();
        SetUp();
    }
}

// A pair in a world narrower or lower than its scan square meets the other and itself once, as in a world larger
// than the square: the pair's forces cancel and each force and density is that of the larger world, in both forms.
TEST_F(FluidWarpFormTests, pairInAWorldSmallerThanItsScanFeelsTheForcesOfALargeWorld)
{
    struct Case
    {
        char const* name;
        IntVector2D worldSize;
        float2 firstPos;
        float2 step;  // to the second object
        uint32_t secondType = ObjectType_Fluid;
    };
    auto const largeWorld = IntVector2D{64, 64};
    for (auto const& testCase : {
             Case{"fluid in a world 3 wide", {3, 64}, {1.2f, 30.3f}, {0.54f, 0.72f}},
             Case{"fluid across the edge of a world 5 wide", {5, 64}, {4.7f, 30.3f}, {0.54f, 0.72f}},
             Case{"fluid in a world one unit high", {64, 1}, {30.2f, 0.4f}, {0.9f, 0.2f}},
             Case{"fluid beside a solid in a world 3 wide", {3, 64}, {1.2f, 30.3f}, {0.54f, 0.72f}, ObjectType_Solid},
         }) {
        SCOPED_TRACE(testCase.name);
        auto compute = [&]<WarpForm Form>(IntVector2D const& worldSize) {
            TearDown();
            SetUp();
            resizeWorld(worldSize);
            auto wrap = [](float2 pos, IntVector2D const& size) {
                return float2{std::fmod(pos.x, static_cast<float>(size.x)), std::fmod(pos.y, static_cast<float>(size.y))};
            };
            auto secondPos = float2{testCase.firstPos.x + testCase.step.x, testCase.firstPos.y + testCase.step.y};
            addObjects(
                {{.type = ObjectType_Fluid, .pos = wrap(testCase.firstPos, worldSize), .vel = {0.1f, -0.05f}, .energy = 100},
                 {.type = testCase.secondType, .pos = wrap(secondPos, worldSize), .vel = {-0.02f, 0.03f}, .energy = 100}});
            launchAndWait(cudaSetDensity, 1, 1, _data, 0, 1.0f);
            launchAndWait(cudaSetDensity, 1, 1, _data, 1, 1.0f);
            return computeFluidForces<Form>();
        };
        auto check = [&](std::vector<FluidResult> const& small, std::vector<FluidResult> const& large) {
            ASSERT_EQ(2u, small.size());
            ASSERT_EQ(2u, large.size());
            auto forceScale = 1e-4f * (std::abs(large[0].force.x) + std::abs(large[0].force.y));
            ASSERT_GT(forceScale, 0);
            EXPECT_NEAR(0, small[0].force.x + small[1].force.x, forceScale) << "momentum";
            EXPECT_NEAR(0, small[0].force.y + small[1].force.y, forceScale) << "momentum";
            for (size_t i = 0; i < small.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_NEAR(large[i].force.x, small[i].force.x, forceScale);
                EXPECT_NEAR(large[i].force.y, small[i].force.y, forceScale);
                EXPECT_NEAR(large[i].newDensity, small[i].newDensity, 1e-5f * large[i].newDensity);
            }
        };
        {
            SCOPED_TRACE("lanes");
            check(compute.template operator()<WarpForm::Lanes>(testCase.worldSize), compute.template operator()<WarpForm::Lanes>(largeWorld));
        }
        {
            SCOPED_TRACE("single thread");
            check(compute.template operator()<WarpForm::SingleThread>(testCase.worldSize), compute.template operator()<WarpForm::SingleThread>(largeWorld));
        }
    }
}
