#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Physics/CpuNeighborWalk.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"
#include "SolidsOnGrids.h"

// The neighbour walks over the object grid cover a square around a position. In a world narrower or lower
// than that square its columns or rows lie on the same world cells, and each object must still be met once:
// a repeat would count a neighbour's force, damage or signal again.
namespace
{
    constexpr int MaxObjects = 8;
    constexpr int NumThreads = 8;

    enum Walk
    {
        Walk_ForEach,
        Walk_ForEachInBlock,
        Walk_Ring,
        Walk_FluidCells,
        NumWalks
    };

    struct Visits
    {
        int count[NumWalks][MaxObjects];
    };

    // The block walks run with NumThreads threads in the block, the others on thread 0.
    __global__ void cudaWalk(SimulationData data, float2 center, float radius, Visits* visits)
    {
        auto count = [&](Walk walk, Object* object) { atomicAdd(&visits->count[walk][indexOf(data, object)], 1); };
        ObjectGridWalk::executeForEach_block(data.objectGrid, center, radius, false, [&](Object* object) { count(Walk_ForEachInBlock, object); });
        ObjectGridWalk::executeForEachInRing_block(data.objectGrid, center, radius / 2, radius, [&](Object* object) {
            if (data.worldGeometry.getDistance(object->pos, center) > radius / 2) {
                count(Walk_Ring, object);
            }
        });
        if (threadIdx.x != 0) {
            return;
        }
        ObjectGridWalk::executeForEach(data.objectGrid, center, radius, false, [&](Object* object) { count(Walk_ForEach, object); });
        auto records = data.objectGrid.getRecords();
        CpuNeighborWalk::forEachCell(data.objectGrid, center, radius, [&](int cellIndex) {
            CpuNeighborWalk::forEachRecordOfCell(
                data.objectGrid, records, cellIndex, [&](int recordIndex) { count(Walk_FluidCells, records[recordIndex].object); });
        });
    }
}

class ObjectGridWalkTests : public SolidsOnGrids
{
protected:
    void createWorld(IntVector2D const& worldSize, std::vector<float2> const& positions)
    {
        setUpSmallWorld(worldSize);
        addSolids(positions, false);
        fillGrids();
    }

    Visits walk(float2 center, float radius)
    {
        DeviceValue<Visits> visits;
        launchAndWait(cudaWalk, 1, NumThreads, _data, center, radius, visits.get());
        return visits.read();
    }
};

TEST_F(ObjectGridWalkTests, eachObjectIsMetOnceAlsoInWorldsSmallerThanTheWalkedSquare)
{
    struct Case
    {
        char const* name;
        IntVector2D worldSize;
        std::vector<float2> objects;
        float2 center;
    };
    // Radius 3.2: a square of 9 x 9 cells. The objects lie within the radius of the centre and beyond half of it.
    auto const radius = 3.2f;
    for (auto const& testCase : {
             Case{"a world 3 wide", {3, 64}, {{0.5f, 30.2f}, {2.6f, 32.5f}, {1.4f, 28.1f}}, {1.5f, 30.4f}},
             Case{"a world 5 wide", {5, 64}, {{0.3f, 30.2f}, {4.6f, 32.5f}, {3.2f, 28.0f}}, {1.5f, 30.4f}},
             Case{"a world one unit high", {64, 1}, {{28.1f, 0.5f}, {33.0f, 0.2f}, {32.9f, 0.8f}}, {30.5f, 0.5f}},
             Case{"a world of 2 x 2", {2, 2}, {{0.2f, 0.3f}, {1.7f, 1.6f}}, {0.5f, 0.5f}},
             Case{"a world larger than the square", {64, 64}, {{30.5f, 33.2f}, {32.6f, 31.5f}, {28.0f, 30.1f}}, {30.4f, 31.0f}},
         }) {
        SCOPED_TRACE(testCase.name);
        createWorld(testCase.worldSize, testCase.objects);
        auto const visits = walk(testCase.center, radius);
        for (int i = 0; i < static_cast<int>(testCase.objects.size()); ++i) {
            auto const& pos = testCase.objects[i];
            auto periodic = [](float difference, int extent) { return std::min(std::abs(difference), static_cast<float>(extent) - std::abs(difference)); };
            auto isInRing = std::hypot(periodic(pos.x - testCase.center.x, testCase.worldSize.x), periodic(pos.y - testCase.center.y, testCase.worldSize.y))
                > radius / 2;
            for (int walk = 0; walk < NumWalks; ++walk) {
                EXPECT_EQ(walk == Walk_Ring && !isInRing ? 0 : 1, visits.count[walk][i]) << "walk " << walk << ", object " << i;
            }
        }
        freeWorld();
    }
}
