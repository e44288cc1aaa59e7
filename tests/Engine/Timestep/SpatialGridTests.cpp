/*
 * Builds the spatial grids of the test world (object lists per cell, solid occupancy, densities
 * and energy particles) and checks from the host what lookups find in them. Small kernels wrap the
 * grid calls: some fill or clear the grids, others answer queries and write the answers into
 * structs that the host copies back. Each stage is a launch of its own that is waited for, because
 * later stages read what all threads of the earlier one wrote. Where a grid has two warp forms,
 * both are run over several launch sizes and held to the same result.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectProcessor.cuh"
#include "TimestepTestWorld.h"

namespace
{
    // The grid-building part of a time step's first kernels.
    __global__ void cudaBuildGrids(SimulationData data)
    {
        // One thread is enough, since these calls act on whole lists. The insertion kernels split
        // the objects by getNumOrigEntries(), so this launch has to come before them.
        if (blockIdx.x == 0 && threadIdx.x == 0) {
            data.objectGrid.touchedCells.reset();
            data.energyParticleGrid.touchedCells.reset();
            data.entities.saveNumEntries();
        }
    }

    __global__ void cudaInitObjects(SimulationData data)
    {
        ObjectProcessor::init(data);
    }

    // The links are reset by a kernel of their own, as in the time step: a thread that inserts its warp's
    // objects must not meet threads that are still resetting links.
    __global__ void cudaFillGrids(SimulationData data)
    {
        ObjectProcessor::updateGrids(data);
        ObjectProcessor::clearDensityGrid(data);
    }

    // Adds to densities that cudaFillGrids has cleared. It has to be a later launch, as a thread
    // still clearing could wipe out what another has already added.
    __global__ void cudaFillDensityAndParticleGrids(SimulationData data)
    {
        ObjectProcessor::fillDensityGrid(data);
        EnergyProcessor::fillDensityGrid(data);
        EnergyProcessor::updateGrid(data);
    }

    __global__ void cudaClearDensityGrid(SimulationData data)
    {
        ObjectProcessor::clearDensityGrid(data);
    }

    // Leaves out EnergyProcessor::updateGrid, so the densities can be added again after a clear
    // without entering the particles into their grid a second time.
    __global__ void cudaFillDensityGrid(SimulationData data)
    {
        ObjectProcessor::fillDensityGrid(data);
        EnergyProcessor::fillDensityGrid(data);
    }

    // Form selects at compile time how the threads of a warp share the insertion. The partition
    // gives each block its own range of objects, so together the blocks cover every object once.
    template <WarpForm Form>
    __global__ void cudaInsertIntoObjectGrid(SimulationData data)
    {
        auto& objects = data.entities.objects;
        data.objectGrid.set_block<Form>(objects, calcBlockPartition(objects.getNumOrigEntries()));
    }

    template <WarpForm Form>
    __global__ void cudaInsertIntoSolidGrid(SimulationData data)
    {
        auto& objects = data.entities.objects;
        data.solidGrid.set_block<Form>(objects, calcBlockPartition(objects.getNumOrigEntries()));
    }

    // What the clean-up at the end of a time step does to the object grid.
    __global__ void cudaClearTouchedCells(SimulationData data)
    {
        auto& grid = data.objectGrid;
        auto partition = calcSystemThreadPartition(grid.touchedCells.getNumEntries());
        // endIndex is inclusive and stride is the distance between two entries of the same thread,
        // so the threads share the list without overlap.
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            grid.clearCell(grid.touchedCells.at(index));
        }
    }

    // The grid as (cell, record) pairs found by walking the touched cells, and the touched cells.
    struct ObjectGridSnapshot
    {
        // Fixed arrays let the whole snapshot be copied as one value. cudaReadObjectGrid does not
        // check the capacity, so a test must stay at or below 512 touched entries and linked
        // objects; the one using it has 150.
        static constexpr int Capacity = 512;
        int numTouched;
        int touched[Capacity];
        int numLinked;
        int linkedCells[Capacity];
        int linkedRecords[Capacity];
    };

    // Has to run with a single thread, since it counts in the snapshot without atomics.
    __global__ void cudaReadObjectGrid(SimulationData data, ObjectGridSnapshot* snapshot)
    {
        auto& touchedCells = data.objectGrid.touchedCells;
        auto records = data.objectGrid.getRecords();
        snapshot->numTouched = touchedCells.getNumEntries();
        snapshot->numLinked = 0;
        for (int i = 0; i < snapshot->numTouched; ++i) {
            auto cell = touchedCells.at(i);
            snapshot->touched[i] = cell;
            auto alreadyWalked = false;
            // A cell is listed once for each object inserted there, so it can occur repeatedly.
            // Only the first occurrence walks the list: with two objects in cell 200 the touched
            // cells hold 200 twice, and without this check both records would be reported twice.
            for (int j = 0; j < i; ++j) {
                alreadyWalked |= touchedCells.at(j) == cell;
            }
            // An index of -1 ends a list and also marks an empty cell, in which case the loop does
            // not run.
            for (auto index = data.objectGrid.cells[cell]; !alreadyWalked && index != -1; index = records[index].next) {
                snapshot->linkedCells[snapshot->numLinked] = cell;
                snapshot->linkedRecords[snapshot->numLinked] = index;
                ++snapshot->numLinked;
            }
        }
    }

    struct NeighbourQuery
    {
        int cellX;
        int cellY;
        int numFound;  // objects linked in the 3 x 3 cells around
        int foundIndices[16];
    };

    // Walks the lists of the nine cells around the queried one. The coordinates may run over the
    // edge, for example to -1 for cell 0, and getFirstIndex has to wrap them.
    __global__ void cudaFindNeighbours(SimulationData data, NeighbourQuery* query)
    {
        auto records = data.objectGrid.getRecords();
        query->numFound = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                for (auto index = data.objectGrid.getFirstIndex(query->cellX + dx, query->cellY + dy); index != -1; index = records[index].next) {
                    // Only the first 16 indices are stored, while numFound goes on counting. The
                    // count is therefore exact even when the array is full.
                    if (query->numFound < 16) {
                        query->foundIndices[query->numFound] = index;
                    }
                    ++query->numFound;
                }
            }
        }
    }

    // Both ends of the ranges are inclusive, so {3, 3, 30, 30} asks for the single cell (3, 30).
    struct SolidQuery
    {
        int x1, x2, y1, y2;
        bool marginCoordinates = false;  // query the tiles without wrapping
        bool anySet = false;
        bool nearBlock = false;
    };

    __global__ void cudaQuerySolids(SimulationData data, SolidQuery* queries, int numQueries)
    {
        for (int i = 0; i < numQueries; ++i) {
            auto& query = queries[i];
            query.anySet = query.marginCoordinates ? data.solidGrid.occupancy.isAnySet(query.x1, query.x2, query.y1, query.y2)
                                                   : data.solidGrid.hasSolid(query.x1, query.x2, query.y1, query.y2);
            // Uses only the lower corner of the range, independent of x2, y2 and
            // marginCoordinates.
            query.nearBlock = data.solidGrid.hasSolidNearBlockOf(float2{toFloat(query.x1), toFloat(query.y1)});
        }
    }

    // Bit c of colorMask selects colour c, and the other defaulted fields are filled in by the
    // kernel.
    struct DensityQuery
    {
        float2 pos;
        uint32_t colorMask;
        float freeCellDensity = 0;
        float energyDensity = 0;
        bool hasParticle = false;
    };

    __global__ void cudaQueryDensities(SimulationData data, DensityQuery* queries, int numQueries)
    {
        for (int i = 0; i < numQueries; ++i) {
            auto& query = queries[i];
            query.freeCellDensity = data.densityGrid.getFreeCellDensity(query.pos, query.colorMask);
            query.energyDensity = data.densityGrid.getEnergyParticleDensity(query.pos);
            query.hasParticle = data.energyParticleGrid.get(query.pos) != nullptr;
        }
    }

    // Sends the queries to the device, lets one thread answer them in place and returns them in
    // the same order. The vector is taken by value because it also serves as the buffer for the
    // answers. T is copied byte by byte, so it must not own memory.
    template <typename T>
    std::vector<T> runQueries(void (*kernel)(SimulationData, T*, int), SimulationData const& data, std::vector<T> queries)
    {
        T* deviceQueries = nullptr;
        CudaMemoryManager::getInstance().acquireMemory(queries.size(), deviceQueries);
        copyHostToDevice(deviceQueries, queries.data(), queries.size() * sizeof(T));
        launchAndWait(kernel, 1, 1, data, deviceQueries, static_cast<int>(queries.size()));
        copyDeviceToHost(queries.data(), deviceQueries, queries.size() * sizeof(T));
        CudaMemoryManager::getInstance().freeMemory(deviceQueries);
        return queries;
    }
}

class SpatialGridTests : public TimestepTestWorld
{
protected:
    // Several blocks, so that block partitions and per-block list reservations are exercised.
    void buildGrids()
    {
        // The order is fixed: the lists are reset and the entry count saved, the links are reset,
        // the objects are inserted and the densities cleared, and only then are densities and
        // particles added.
        launchAndWait(cudaBuildGrids, 1, 1, _data);
        launchAndWait(cudaInitObjects, 3, 8, _data);
        launchAndWait(cudaFillGrids, 3, 8, _data);
        launchAndWait(cudaFillDensityAndParticleGrids, 3, 8, _data);
    }

    NeighbourQuery findNeighbours(int x, int y)
    {
        DeviceValue<NeighbourQuery> query(NeighbourQuery{x, y, 0, {}});
        launchAndWait(cudaFindNeighbours, 1, 1, _data, query.get());
        return query.read();
    }
};

TEST_F(SpatialGridTests, neighboursAreFoundAcrossTheWrapAround)
{
    // The objects get the indices 0 to 5 in this order, and the expected lists below refer to
    // them. Five lie at an edge of the 64 x 48 world, the sixth far from any.
    addObjects({
        {.pos = {0.5f, 10.5f}},
        {.pos = {63.5f, 10.5f}},
        {.pos = {10.5f, 0.2f}},
        {.pos = {10.5f, 47.9f}},
        {.pos = {63.9f, 47.9f}},
        {.pos = {30.5f, 30.5f}},
    });
    buildGrids();

    struct Case
    {
        int x, y;
        std::vector<int> expected;
    };
    // For cell (0, 10) the columns 63, 0 and 1 are searched, which finds object 1 beyond the edge
    // and object 0. Cell (0, 0) wraps in both directions and reaches object 4 in cell (63, 47).
    for (auto const& testCase : {
             Case{0, 10, {1, 0}},
             Case{63, 10, {1, 0}},
             Case{10, 0, {3, 2}},
             Case{0, 0, {4}},
             Case{30, 30, {5}},
             Case{20, 20, {}},
         }) {
        SCOPED_TRACE(testing::Message() << testCase.x << ", " << testCase.y);
        auto query = findNeighbours(testCase.x, testCase.y);
        // Reads numFound entries, so a case must not expect more than the 16 stored ones. The
        // largest here has two.
        std::vector<int> found(query.foundIndices, query.foundIndices + query.numFound);
        // The order within a list depends on which thread inserted first, so only the set of
        // indices is compared.
        EXPECT_THAT(found, testing::UnorderedElementsAreArray(testCase.expected));
    }
}

// The single-thread form reserves touched-list entries per warp instead of per block; both forms must
// insert every object once into its cell and list the same cells, also for blocks that end inside a warp.
TEST_F(SpatialGridTests, bothInsertionFormsBuildTheSameGrid)
{
    struct LaunchCase
    {
        int numBlocks;
        int blockSize;
    };
    auto buildWith = [&](auto kernel, LaunchCase launch) {
        std::vector<TestObject> objects;
        // Thirteen columns 0.7 apart and rows 0.6 apart put several objects into a cell, but at
        // most two columns by two rows, that is four. This stays below the list limit of eleven,
        // so all 150 must be linked.
        for (int i = 0; i < 150; ++i) {
            objects.push_back({.pos = {0.5f + toFloat(i % 13) * 0.7f, 3.5f + toFloat(i / 13) * 0.6f}});
        }
        addObjects(objects);
        launchAndWait(cudaBuildGrids, 1, 1, _data);
        launchAndWait(cudaInitObjects, 4, 8, _data);
        launchAndWait(kernel, launch.numBlocks, launch.blockSize, _data);
        DeviceValue<ObjectGridSnapshot> snapshot(ObjectGridSnapshot{});
        launchAndWait(cudaReadObjectGrid, 1, 1, _data, snapshot.get());
        auto result = snapshot.read();
        std::vector<int> touched(result.touched, result.touched + result.numTouched);
        // The clean-up of a block's objects clears the cells that the same block filled.
        std::vector<int> cellsByObject;
        // The expected cell is worked out on the host as y * WorldWidth + x with truncated
        // coordinates. Object 0 at (0.5, 3.5) gives 3 * 64 + 0 = 192.
        for (auto const& object : objects) {
            cellsByObject.push_back(static_cast<int>(object.pos.y) * WorldWidth + static_cast<int>(object.pos.x));
        }
        // Compared before sorting, since here the position in the list matters: entry i has to
        // belong to object i.
        EXPECT_EQ(cellsByObject, touched) << "the touched cells list each object's cell at its index";
        std::vector<std::pair<int, int>> linked;
        for (int i = 0; i < result.numLinked; ++i) {
            linked.emplace_back(result.linkedCells[i], result.linkedRecords[i]);
        }
        std::sort(touched.begin(), touched.end());
        // The order of the links varies with thread timing. Sorted pairs of cell and record make
        // two builds comparable.
        std::sort(linked.begin(), linked.end());
        // Starts over with an empty world, so the next form or launch size does not add to the
        // objects and lists of this one.
        TearDown();
        SetUp();
        return std::make_pair(touched, linked);
    };
    // The sizes include blocks smaller than a warp of 32 threads (8), blocks whose second warp is
    // partly filled (40 and 33), and 200 blocks for 150 objects, where some blocks get nothing to
    // insert.
    for (auto launch : {LaunchCase{3, 8}, LaunchCase{2, 64}, LaunchCase{5, 40}, LaunchCase{1, 33}, LaunchCase{200, 64}}) {
        SCOPED_TRACE(testing::Message() << launch.numBlocks << " x " << launch.blockSize);
        auto lanes = buildWith(cudaInsertIntoObjectGrid<WarpForm::Lanes>, launch);
        auto singleThread = buildWith(cudaInsertIntoObjectGrid<WarpForm::SingleThread>, launch);
        EXPECT_EQ(150u, lanes.first.size());
        EXPECT_EQ(150u, lanes.second.size());
        EXPECT_EQ(lanes, singleThread);
    }
}

// In the single-thread form lane 0 inserts the solids of its warp; both forms must mark the same cells and
// blocks and find the same reach, also for blocks that end inside a warp.
TEST_F(SpatialGridTests, bothSolidInsertionFormsMarkTheSameCells)
{
    struct LaunchCase
    {
        int numBlocks;
        int blockSize;
    };
    struct Marks
    {
        std::vector<bool> anySet;
        std::vector<bool> nearBlock;
        float maxReach;
        // The defaulted comparison covers maxReach as well, so both forms must find exactly the
        // same float.
        bool operator==(Marks const&) const = default;
    };
    auto buildWith = [&](auto kernel, LaunchCase launch) {
        std::vector<TestObject> objects;
        for (int i = 0; i < 150; ++i) {
            // Every third object is fluid, which leaves 50 fluid objects and 100 solids. The
            // spacing of 3.1 by 4.3 gives each its own cell, so exactly 100 cells must be marked.
            auto type = i % 3 == 0 ? ObjectType_Fluid : ObjectType_Solid;
            objects.push_back({.type = type, .pos = {0.5f + toFloat(i % 13) * 3.1f, 0.5f + toFloat(i / 13) * 4.3f}, .vel = {0.01f * toFloat(i), 0}});
        }
        addObjects(objects);
        launchAndWait(cudaBuildGrids, 1, 1, _data);
        launchAndWait(kernel, launch.numBlocks, launch.blockSize, _data);
        std::vector<SolidQuery> cellQueries;
        for (int y = 0; y < WorldHeight; ++y) {
            // The last column lies at 0.5 + 12 * 3.1 = 37.7, so 40 columns contain all the
            // objects.
            for (int x = 0; x < 40; ++x) {
                cellQueries.push_back({x, x, y, y});
            }
        }
        Marks result;
        for (auto const& query : runQueries(cudaQuerySolids, _data, cellQueries)) {
            result.anySet.push_back(query.anySet);
            result.nearBlock.push_back(query.nearBlock);
        }
        result.maxReach = readDeviceValue(_data.solidGrid.maxReach);
        TearDown();
        SetUp();
        return result;
    };
    for (auto launch : {LaunchCase{3, 8}, LaunchCase{2, 64}, LaunchCase{5, 40}, LaunchCase{1, 33}, LaunchCase{200, 64}}) {
        SCOPED_TRACE(testing::Message() << launch.numBlocks << " x " << launch.blockSize);
        auto lanes = buildWith(cudaInsertIntoSolidGrid<WarpForm::Lanes>, launch);
        auto singleThread = buildWith(cudaInsertIntoSolidGrid<WarpForm::SingleThread>, launch);
        EXPECT_EQ(100, std::count(lanes.anySet.begin(), lanes.anySet.end(), true));
        EXPECT_GT(lanes.maxReach, 0.0f);
        EXPECT_EQ(lanes, singleThread);
    }
}

TEST_F(SpatialGridTests, aCellListsElevenObjectsAtMost)
{
    std::vector<TestObject> objects(12, TestObject{.pos = {5.5f, 5.5f}});
    addObjects(objects);
    buildGrids();

    // The eight cells around are empty, so this count is that of the single cell. The twelfth
    // object is not linked but still has an entry in the touched cells.
    EXPECT_EQ(11, findNeighbours(5, 5).numFound);
    EXPECT_EQ(12u, _data.objectGrid.touchedCells.getNumEntries_host());
}

// The copy in cell order takes each row's count and span from the insertion: the first ten records of every
// list, over a row whose objects come in no order of position, and nothing once the touched cells are cleared.
TEST_F(SpatialGridTests, rowRecordsCountTheScannedRecordsOfEachRowUntilTheCellsAreCleared)
{
    struct LaunchCase
    {
        int numBlocks;
        int blockSize;
    };
    // A row without records has firstX equal to the world width and lastX at -1, so a loop from
    // first to last does not run.
    struct RowCase
    {
        int row;
        int numRecords;
        int firstX;
        int lastX;
    };
    // Row 5 counts ten of the twelve objects on cell 5 plus the one on cell 6, which makes 11. Row
    // 7 spans 3 to 62 although its objects are added in the order 20, 62, 3, 40. Row 8 is empty,
    // and row 47 holds one object at column 0.
    auto const rows = {RowCase{5, 11, 5, 6}, RowCase{7, 4, 3, 62}, RowCase{8, 0, WorldWidth, -1}, RowCase{47, 1, 0, 0}};
    auto readRows = [&] {
        std::vector<ObjectGrid::RowRecords> result(WorldHeight);
        copyDeviceToHost(result.data(), _data.objectGrid.rowRecords, sizeof(ObjectGrid::RowRecords) * WorldHeight);
        return result;
    };
    // Leaves the world standing, because the caller still reads the rows and clears the cells
    // before it tears the world down.
    auto buildWith = [&](auto kernel, LaunchCase launch) {
        // Twelve objects on one cell, of which the list holds eleven and the scans visit ten.
        std::vector<TestObject> objects(12, TestObject{.pos = {5.5f, 5.5f}});
        objects.push_back({.pos = {6.2f, 5.9f}});
        for (auto x : {20.5f, 62.5f, 3.5f, 40.5f}) {
            objects.push_back({.pos = {x, 7.5f}});
        }
        objects.push_back({.pos = {0.5f, 47.5f}});
        addObjects(objects);
        launchAndWait(cudaBuildGrids, 1, 1, _data);
        launchAndWait(cudaInitObjects, 4, 8, _data);
        launchAndWait(kernel, launch.numBlocks, launch.blockSize, _data);
    };
    for (auto launch : {LaunchCase{3, 8}, LaunchCase{1, 64}, LaunchCase{200, 64}}) {
        for (auto form : {WarpForm::Lanes, WarpForm::SingleThread}) {
            SCOPED_TRACE(testing::Message() << launch.numBlocks << " x " << launch.blockSize << (form == WarpForm::Lanes ? ", lanes" : ", single thread"));
            buildWith(form == WarpForm::Lanes ? cudaInsertIntoObjectGrid<WarpForm::Lanes> : cudaInsertIntoObjectGrid<WarpForm::SingleThread>, launch);
            auto counted = readRows();
            for (auto const& [row, numRecords, firstX, lastX] : rows) {
                SCOPED_TRACE(row);
                EXPECT_EQ(numRecords, counted[row].numRecords);
                EXPECT_EQ(firstX, counted[row].firstX(WorldWidth));
                EXPECT_EQ(lastX, counted[row].lastX());
            }
            launchAndWait(cudaClearTouchedCells, 2, 8, _data);
            // Checks all rows and not only the filled ones, so a clear that changes the record of
            // an untouched row is noticed too.
            for (auto const& cleared : readRows()) {
                EXPECT_EQ(0, cleared.numRecords);
                EXPECT_EQ(WorldWidth, cleared.firstX(WorldWidth));
                EXPECT_EQ(-1, cleared.lastX());
            }
            TearDown();
            SetUp();
        }
    }
}

TEST_F(SpatialGridTests, solidsSetOccupancyWithMirroredMargins)
{
    addObjects({
        {.type = ObjectType_Solid, .pos = {3.5f, 30.5f}},
        {.type = ObjectType_Solid, .pos = {20.5f, 30.5f}},
        {.type = ObjectType_Fluid, .pos = {40.5f, 30.5f}},
        {.type = ObjectType_Solid, .pos = {40.5f, 2.5f}},
    });
    buildGrids();

    // With marginCoordinates the columns past the world width are looked up as they are: 67 holds
    // the mirror of the solid at column 3, while 84 stays empty, as the solid at column 20 is not
    // mirrored there.
    auto queries = runQueries(
        cudaQuerySolids,
        _data,
        std::vector<SolidQuery>{
            {3, 3, 30, 30},
            {3 + WorldWidth, 3 + WorldWidth, 30, 30, true},
            {20 + WorldWidth, 20 + WorldWidth, 30, 30, true},
            {-2, 2, 29, 31},
            {4, 19, 25, 35},
            {40, 40, 30, 30},
            {38, 42, 44, 50},
            {38, 42, -3, 1},
            {50, 60, 40, 46},
        });
    // Entries 3 and 4 stop one cell short of the solids at columns 3 and 20, and entry 5 hits only
    // fluid. Entry 6 runs over rows 44 to 50, which wrap to 0 to 2 and reach the solid in row 2.
    // Entry 7 covers rows -3 to 1 and misses it by one.
    std::vector<bool> expectedAnySet = {true, true, false, false, false, false, true, false, false};
    for (size_t i = 0; i < queries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expectedAnySet[i], queries[i].anySet);
    }
    EXPECT_TRUE(queries[0].nearBlock);
    EXPECT_FALSE(queries[8].nearBlock);
}

TEST_F(SpatialGridTests, densityGridCountsFreeCellsByColourAndParticleEnergy)
{
    // The first three lie in the 8 x 8 block at the origin and the free cell at x = 9 in the next
    // one. The object of type Cell shares that first block and must not be counted.
    addObjects({
        {.type = ObjectType_FreeCell, .pos = {1, 1}, .color = 12},
        {.type = ObjectType_FreeCell, .pos = {2, 3}, .color = 2},
        {.type = ObjectType_FreeCell, .pos = {7, 7}, .color = 9},
        {.type = ObjectType_Cell, .pos = {3, 3}, .color = 2},
        {.type = ObjectType_FreeCell, .pos = {9, 1}, .color = 0},
    });
    addEnergy({4.5f, 4.5f}, {0, 0}, 32, 0);
    addEnergy({5.5f, 4.5f}, {0, 0}, 16, 0);
    buildGrids();

    auto queries = runQueries(
        cudaQueryDensities,
        _data,
        std::vector<DensityQuery>{
            {.pos = {0, 0}, .colorMask = 1u << 2},
            {.pos = {0, 0}, .colorMask = 1u << 9},
            {.pos = {0, 0}, .colorMask = (1u << 2) | (1u << 9)},
            {.pos = {0, 0}, .colorMask = 0x3ff},
            {.pos = {8, 0}, .colorMask = 0x3ff},
            {.pos = {4.5f, 4.5f}, .colorMask = 1u},
            {.pos = {30, 30}, .colorMask = 0x3ff},
        });
    // Densities are sums divided by the 64 cells of a block. Colour 12 counts under bit 2, as 12
    // modulo 10, so together with the free cell of colour 2 it gives 2 / 64.
    EXPECT_FLOAT_EQ(2.0f / 64, queries[0].freeCellDensity);
    EXPECT_FLOAT_EQ(1.0f / 64, queries[1].freeCellDensity);
    EXPECT_FLOAT_EQ(3.0f / 64, queries[2].freeCellDensity);
    // The mask 0x3ff covers all ten colour bits, which yields the three free cells of the block.
    EXPECT_FLOAT_EQ(3.0f / 64, queries[3].freeCellDensity);
    EXPECT_FLOAT_EQ(1.0f / 64, queries[4].freeCellDensity);
    // Energies are added up before the division: 32 + 16 = 48, so the density is 0.75.
    EXPECT_FLOAT_EQ(48.0f / 64, queries[0].energyDensity);
    EXPECT_TRUE(queries[5].hasParticle);
    EXPECT_FALSE(queries[6].hasParticle);
    EXPECT_FLOAT_EQ(0, queries[6].freeCellDensity);
}

// A clear passes over the rows nothing was added to since the last one; the rows added to must read zero
// after it, in each round, or a step would add to the densities of the step before.
TEST_F(SpatialGridTests, densityGridClearZeroesEveryRowAddedToSinceTheLastClear)
{
    // With blocks eight cells high, y = 1, 20 and 44 fall into the block rows 0, 2 and 5, leaving
    // rows in between to which nothing is added.
    addObjects({
        {.type = ObjectType_FreeCell, .pos = {1, 1}, .color = 3},
        {.type = ObjectType_FreeCell, .pos = {60, 20}, .color = 9},
    });
    addEnergy({20, 44}, {0, 0}, 32, 0);
    buildGrids();

    std::vector<DensityQuery> const positions{
        {.pos = {1, 1}, .colorMask = 0x3ff},
        {.pos = {60, 20}, .colorMask = 0x3ff},
        {.pos = {20, 44}, .colorMask = 0x3ff},
    };
    // The second round repeats the checks on densities that were cleared and filled again. A
    // leftover from the first would show as 2 / 64 instead of 1 / 64.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto filled = runQueries(cudaQueryDensities, _data, positions);
        EXPECT_FLOAT_EQ(1.0f / 64, filled[0].freeCellDensity);
        EXPECT_FLOAT_EQ(1.0f / 64, filled[1].freeCellDensity);
        EXPECT_FLOAT_EQ(32.0f / 64, filled[2].energyDensity);

        launchAndWait(cudaClearDensityGrid, 3, 8, _data);
        for (auto const& query : runQueries(cudaQueryDensities, _data, positions)) {
            EXPECT_EQ(0, query.freeCellDensity);
            EXPECT_EQ(0, query.energyDensity);
        }
        // Prepares the next round. The objects and particles have not moved, so the same densities
        // must come back.
        launchAndWait(cudaFillDensityGrid, 3, 8, _data);
    }
}
