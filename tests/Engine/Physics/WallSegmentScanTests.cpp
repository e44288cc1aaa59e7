#include <vector>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Physics/WallSegmentTrace.cuh"
#include "SolidsOnGrids.h"

// The scan for wall segments near a moving object or energy particle covers a square of up to 17 x 17 cells.
// In a world smaller than that square, its columns or rows lie on the same cells of the world, and every
// segment must still be met once from each of its ends: each repeat of a cell costs a whole walk of its
// records, up to 17 of them in a world one unit high.
namespace
{
    constexpr int MaxSolids = 6;
    constexpr int NumLanes = 8;

    struct SegmentVisits
    {
        int count[NumLanes][MaxSolids][MaxSolids];
    };

    __global__ void cudaScanSegments(SimulationData data, float2 center, int numLanes, SegmentVisits* visits)
    {
        for (int lane = 0; lane < numLanes; ++lane) {
            WallSegmentTrace::forEachSegmentNear<true>(data, center, WallSegmentTrace::MaxScanRadius, lane, numLanes, [&](Object* solid, Object* other) {
                ++visits->count[lane][indexOf(data, solid)][indexOf(data, other)];
            });
        }
    }
}

class WallSegmentScanTests : public SolidsOnGrids
{
protected:
    // A line of static solids, each connected to the next, in a world of its own; freeWorld ends it.
    void createWall(IntVector2D const& worldSize, std::vector<float2> const& positions)
    {
        setUpSmallWorld(worldSize);
        addSolids(positions, true);
        std::vector<DeviceTestConnection> connections;
        for (int i = 0; i + 1 < static_cast<int>(positions.size()); ++i) {
            connections.push_back({i, i + 1});
        }
        connect(connections);
        fillGrids();
    }

    SegmentVisits scan(float2 center, int numLanes)
    {
        DeviceValue<SegmentVisits> visits;
        launchAndWait(cudaScanSegments, 1, 1, _data, center, numLanes, visits.get());
        return visits.read();
    }
};

TEST_F(WallSegmentScanTests, eachSegmentIsMetOnceFromEachEndAlsoInWorldsSmallerThanTheScan)
{
    struct Case
    {
        char const* name;
        IntVector2D worldSize;
        std::vector<float2> wall;
        float2 center;
    };
    for (auto const& testCase : {
             Case{"a world one unit high", {106, 1}, {{50.2f, 0.5f}, {51.0f, 0.3f}, {51.8f, 0.6f}, {52.6f, 0.4f}}, {51.5f, 0.5f}},
             Case{"a world one unit wide", {1, 106}, {{0.5f, 50.2f}, {0.3f, 51.0f}, {0.6f, 51.8f}}, {0.5f, 51.5f}},
             Case{"a world of one cell", {1, 1}, {{0.2f, 0.2f}, {0.7f, 0.6f}, {0.3f, 0.9f}}, {0.5f, 0.5f}},
             Case{"a world of 5 x 3", {5, 3}, {{0.5f, 0.5f}, {1.5f, 1.5f}, {2.5f, 2.5f}, {3.5f, 1.5f}, {4.5f, 0.5f}}, {4.9f, 2.9f}},
             Case{"a world wider and higher than the scan", {64, 64}, {{30.5f, 30.5f}, {31.5f, 30.5f}, {32.5f, 31.5f}}, {31.0f, 31.0f}},
         }) {
        SCOPED_TRACE(testCase.name);
        createWall(testCase.worldSize, testCase.wall);
        auto const numSolids = static_cast<int>(testCase.wall.size());
        for (auto numLanes : {1, NumLanes}) {
            SCOPED_TRACE(testing::Message() << numLanes << " lanes");
            auto const visits = scan(testCase.center, numLanes);
            for (int i = 0; i < numSolids; ++i) {
                for (int j = 0; j < numSolids; ++j) {
                    auto const isSegment = i + 1 == j || j + 1 == i;
                    int total = 0;
                    for (int lane = 0; lane < numLanes; ++lane) {
                        EXPECT_LE(visits.count[lane][i][j], isSegment ? 1 : 0) << "solid " << i << " to " << j << ", lane " << lane;
                        total += visits.count[lane][i][j];
                    }
                    if (numLanes == 1) {
                        EXPECT_EQ(isSegment ? 1 : 0, total) << "solid " << i << " to " << j;
                    } else {
                        EXPECT_EQ(isSegment, total > 0) << "solid " << i << " to " << j;
                    }
                }
            }
        }
        freeWorld();
    }
}
