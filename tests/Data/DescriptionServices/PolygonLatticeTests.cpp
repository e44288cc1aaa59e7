/*
 * Compares the scanline fill of a polygon with a slow reference that tests each lattice point on
 * its own. Both must yield the same points in the same order, row by row and from left to right,
 * for simple, self-crossing and degenerate outlines. A separate test checks the number of row
 * crossings that is known before filling.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/DescriptionServices/PolygonLattice.h"

namespace
{
    struct PolygonCase
    {
        std::string name;
        std::vector<RealVector2D> vertices;
        float distance;
    };

    // GoogleTest prints a parameter with this operator, so a failure shows the name of the case
    // instead of raw bytes.
    std::ostream& operator<<(std::ostream& stream, PolygonCase const& polygon)
    {
        return stream << polygon.name;
    }

    // The even-odd test of every lattice point against every edge, as the fill was once done.
    std::vector<RealVector2D> fillPointByPoint(std::vector<RealVector2D> const& vertices, float distance)
    {
        // Needs at least one vertex, as front() of an empty vector is undefined.
        auto minPos = vertices.front();
        auto maxPos = vertices.front();
        for (auto const& vertex : vertices) {
            minPos = {std::min(minPos.x, vertex.x), std::min(minPos.y, vertex.y)};
            maxPos = {std::max(maxPos.x, vertex.x), std::max(maxPos.y, vertex.y)};
        }
        auto isInside = [&](float x, float y) {
            bool inside = false;
            for (size_t k = 0; k < vertices.size(); ++k) {
                auto const& from = vertices[k];
                auto const& to = vertices[(k + 1) % vertices.size()];
                // An edge counts its lower y but not its upper one, so a shared corner is not
                // counted twice and a horizontal edge never reaches the division by zero. For the
                // square from 10 to 20 this puts points at x = 10 or y = 10 inside and those at x
                // = 20 or y = 20 outside.
                if ((y < from.y) != (y < to.y) && (to.x - from.x) * ((y - from.y) / (to.y - from.y)) + from.x > x) {
                    inside = !inside;
                }
            }
            return inside;
        };
        std::vector<RealVector2D> result;
        // The height of an equilateral triangle with this side length, since odd rows are shifted
        // by half a distance.
        auto const rowDistance = 1.7320508f * 0.5f * distance;
        for (int64_t row = 0;; ++row) {
            // Computed from the row number in double each time, because adding the distance up in
            // float would let rounding errors grow with the rows.
            auto const y = static_cast<float>(static_cast<double>(minPos.y) + static_cast<double>(row) * rowDistance);
            if (!(y < maxPos.y + 0.0001f)) {
                break;
            }
            auto const startX = row % 2 == 1 ? minPos.x + 0.5f * distance : minPos.x;
            for (int64_t column = 0;; ++column) {
                auto const x = static_cast<float>(static_cast<double>(startX) + static_cast<double>(column) * distance);
                if (!(x < maxPos.x + 0.0001f)) {
                    break;
                }
                if (isInside(x, y)) {
                    result.push_back({x, y});
                }
            }
        }
        return result;
    }

    // Each of the 2 * numTeeth edges, including the closing one back to the first corner, runs
    // over the full height.
    std::vector<RealVector2D> zigZag(int numTeeth, float width, float height)
    {
        std::vector<RealVector2D> result;
        for (int tooth = 0; tooth < numTeeth; ++tooth) {
            auto const x = width * static_cast<float>(tooth) / static_cast<float>(numTeeth);
            result.push_back({x, 0});
            result.push_back({x, height});
        }
        return result;
    }
}

class PolygonLatticeTests : public testing::TestWithParam<PolygonCase>
{};

TEST_P(PolygonLatticeTests, scanlineFillFindsThePointsOfTheEvenOddTest)
{
    auto const& polygon = GetParam();
    PolygonLattice lattice(polygon.vertices, polygon.distance);
    auto const expected = fillPointByPoint(polygon.vertices, polygon.distance);
    EXPECT_EQ(expected, lattice.fill(1000000));
    EXPECT_EQ(expected.size(), lattice.countPoints());
}

// The center (10, 10) of the star has two edges to its right, at x = 13 and about 16.3, and is
// therefore outside. Corners on a horizontal line have no crossing edge, and with two corners the
// edge and its way back cancel out, so both cases are empty.
INSTANTIATE_TEST_SUITE_P(
    ,
    PolygonLatticeTests,
    testing::Values(
        PolygonCase{"triangle", {{0, 0}, {10, 0}, {0, 10}}, 1},
        PolygonCase{"square on lattice bounds", {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 0.5f},
        PolygonCase{"concave arrow", {{0, 0}, {20, 10}, {0, 20}, {8, 10}}, 1},
        PolygonCase{"self-crossing star", {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}}, 0.7f},
        PolygonCase{"bow tie of zero signed area", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}, 1},
        PolygonCase{"comb of teeth over the whole height", zigZag(40, 30, 25), 0.5f},
        PolygonCase{"three corners on a line", {{10, 10}, {20, 10}, {30, 10}}, 1},
        PolygonCase{"too few corners", {{0, 0}, {10, 10}}, 1}),
    [](auto const& info) {
        auto name = info.param.name;
        // Test names may contain only letters, digits and underscores. The cast is needed because
        // isalnum is undefined for negative char values.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// The fill's work besides its points is known from the corners before the fill: for a zig-zag every edge
// crosses every row, for a simple outline two edges cross each row.
TEST(PolygonLatticeWorkTests, rowCrossingsAreCountedFromTheCorners)
{
    // 1000 / 0.4330127 is about 2309.4, so there are 2309 steps and, with the row at y = 0, 2310
    // rows. The square has 2 * 2310 = 4620 crossings, as its horizontal edges cross none, and the
    // 100 teeth have 200 * 2310 = 462000.
    auto const rows = static_cast<uint64_t>(std::floor(1000.0 / (1.7320508 * 0.5 * 0.5))) + 1;
    EXPECT_EQ(2 * rows, PolygonLattice({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0.5f).getNumRowCrossings());
    EXPECT_EQ(200 * rows, PolygonLattice(zigZag(100, 1000, 1000), 0.5f).getNumRowCrossings());
}
