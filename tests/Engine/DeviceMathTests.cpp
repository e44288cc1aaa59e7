/*
 * Pins down the numeric rules of the world that wraps around at its borders, and of the helpers
 * for angles, vectors and line segments. The tests share no state; they feed tables of inputs or
 * sweeps of floats to the functions and compare the results. Where a rounding step or the sign of
 * zero matters, the comparison is on the bits, elsewhere within a float tolerance. Angles are in
 * degrees, with 0 pointing to negative y and growing clockwise.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Data/Description/WorldSpace.h"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"

// The helpers are plain functions on the CPU backend, so they are checked directly on the host.

namespace
{
    WorldGeometry createGeometry(int width, int height)
    {
        WorldGeometry result;
        result.init(width, height);
        return result;
    }
}

TEST(WorldGeometryTest, correctPositionWrapsOnlyTheIntegerPart)
{
    struct Case
    {
        float value;
        float expected;
    };
    // The fraction is carried over unchanged. For -1500.5 the integer part -1500 wraps to 500, and
    // adding the fraction -0.5 gives 499.5.
    Case const cases[] = {{999.75f, 999.75f}, {1000.25f, 0.25f}, {-0.25f, 999.75f}, {2500.5f, 500.5f}, {-1500.5f, 499.5f}, {0, 0}};
    auto geometry = createGeometry(1000, 500);
    for (auto const& [value, expected] : cases) {
        float2 pos{value, 10.0f};
        geometry.correctPosition(pos);
        EXPECT_FLOAT_EQ(expected, pos.x) << "x = " << value;
        EXPECT_FLOAT_EQ(10.0f, pos.y);
    }
    // Width and height differ, so a mix-up of the axes shows: 520.5 wraps by the height 500 to
    // 20.5, whereas the width 1000 would leave it alone.
    float2 pos{10.0f, 520.5f};
    geometry.correctPosition(pos);
    EXPECT_FLOAT_EQ(20.5f, pos.y);
}

// Bit for bit: the world's checksums hash positions, so a position inside must come back with the same bits,
// and -0 as +0 on either axis, as the wrap of the integer part gives it.
TEST(WorldGeometryTest, correctPositionKeepsTheBitsOfPositionsInsideTheWorld)
{
    struct Case
    {
        float2 value;
        float2 expected;
    };
    // The largest floats below the edges. They are still inside the world, and arithmetic that
    // rounds them up would put them onto the edge.
    auto const belowWidth = std::nextafter(1000.0f, 0.0f);
    auto const belowHeight = std::nextafter(500.0f, 0.0f);
    // A NaN coordinate is expected to become 0, without touching the other axis.
    auto const nan = std::nanf("");
    Case const cases[] = {
        {{0.1f, 0.3f}, {0.1f, 0.3f}},
        {{belowWidth, belowHeight}, {belowWidth, belowHeight}},
        {{-0.0f, 7.5f}, {0.0f, 7.5f}},
        {{7.5f, -0.0f}, {7.5f, 0.0f}},
        {{1000.0f, 499.5f}, {0.0f, 499.5f}},
        {{12.25f, 500.0f}, {12.25f, 0.0f}},
        {{nan, 3.0f}, {0.0f, 3.0f}},
    };
    auto geometry = createGeometry(1000, 500);
    for (auto const& [value, expected] : cases) {
        auto pos = value;
        geometry.correctPosition(pos);
        // A comparison of floats would not do here, since -0.0f == 0.0f holds and the sign of zero
        // would go unnoticed.
        EXPECT_EQ(std::bit_cast<uint32_t>(expected.x), std::bit_cast<uint32_t>(pos.x)) << "x = " << value.x << ", y = " << value.y;
        EXPECT_EQ(std::bit_cast<uint32_t>(expected.y), std::bit_cast<uint32_t>(pos.y)) << "x = " << value.x << ", y = " << value.y;
    }
}

// Just below 0 the wrapped value w - d is rounded to w itself once d is less than half a float step below w:
// that is the point 0 of the next period. The host's correction is the same rule and gives the same bits.
TEST(WorldGeometryTest, aPositionARoundingStepBelowZeroWrapsTo0AndNeverOntoTheEdge)
{
    struct Case
    {
        int size;
        float value;
        float expected;
    };
    auto const smallestBelowZero = -std::numeric_limits<float>::denorm_min();
    // The outcome depends on the float spacing just below the size. Below 1 it is about 6e-8, so
    // -1e-8 is under half a step and gives 0, while -1e-7 stays distinct. Below 16 the spacing is
    // about 9.5e-7, and the same -1e-7 gives 0. Below 1000 it is about 6.1e-5: -1e-5 gives 0 and
    // -1e-3 is kept.
    Case const cases[] = {
        {1, smallestBelowZero, 0.0f},
        {1, -8e-45f, 0.0f},
        {1, -1e-8f, 0.0f},
        {1, -1e-7f, 1.0f - 1e-7f},
        {16, -1e-7f, 0.0f},
        {1000, -1e-5f, 0.0f},
        {1000, -1e-3f, 1000.0f - 1e-3f},
    };
    for (auto const& [size, value, expected] : cases) {
        auto geometry = createGeometry(size, size);
        float2 pos{value, value};
        geometry.correctPosition(pos);
        auto const host = WorldSpace({size, size}).correctPosition({value, value});
        EXPECT_EQ(std::bit_cast<uint32_t>(expected), std::bit_cast<uint32_t>(pos.x)) << "size " << size << ", x = " << value;
        EXPECT_EQ(std::bit_cast<uint32_t>(expected), std::bit_cast<uint32_t>(pos.y)) << "size " << size << ", y = " << value;
        EXPECT_EQ(std::bit_cast<uint32_t>(pos.x), std::bit_cast<uint32_t>(host.x)) << "size " << size << ", x = " << value;
    }
    for (auto size : {1, 3, 16, 1000, 10000}) {
        auto geometry = createGeometry(size, size);
        // Halving runs through the negative powers of two down to the smallest denormal. The next
        // step underflows to -0, which compares equal to 0 and ends the loop.
        for (auto value = -1.0f; value != 0.0f; value /= 2) {
            float2 pos{value, 0.5f};
            geometry.correctPosition(pos);
            // The range is half open: 0 is a valid position, the width itself is not.
            ASSERT_TRUE(pos.x >= 0.0f && pos.x < geometry.floatWidth) << "size " << size << ", x = " << value << " became " << pos.x;
            ASSERT_EQ(std::bit_cast<uint32_t>(pos.x), std::bit_cast<uint32_t>(WorldSpace({size, size}).correctPosition({value, 0.5f}).x)) << value;
        }
    }
}

TEST(WorldGeometryTest, wrapCoordinateHandlesValuesFarOutside)
{
    struct Case
    {
        int value, expected;
    };
    // In C++ the remainder of a negative number is not positive: -250 % 100 is -50, which needs
    // another 100 to become 50. The case -100 guards the other side, as its remainder is 0 and
    // must not end up as 100.
    Case const cases[] = {{5, 5}, {-1, 99}, {-100, 0}, {-250, 50}, {100, 0}, {250, 50}, {99, 99}};
    for (auto const& [value, expected] : cases) {
        EXPECT_EQ(expected, WorldGeometry::wrapCoordinate(value, 100)) << value;
    }
}

TEST(WorldGeometryTest, distancesAndDirectionsTakeTheShortestWayAroundTheWorld)
{
    auto geometry = createGeometry(1000, 1000);
    // From 1 to 999 it is only 2 across the border on each axis, hence the root of 2 * 2 + 2 * 2 =
    // 8.
    EXPECT_FLOAT_EQ(std::sqrt(8.0f), geometry.getDistance({1, 1}, {999, 999}));
    EXPECT_FLOAT_EQ(5.0f, geometry.getDistance({10, 10}, {13, 14}));

    // Each component is shifted by a whole world size if that makes it shorter: -995 + 1000 = 5
    // and 700 - 1000 = -300.
    auto direction = geometry.getCorrectedDirection({-995, 700});
    EXPECT_FLOAT_EQ(5.0f, direction.x);
    EXPECT_FLOAT_EQ(-300.0f, direction.y);

    // The increment is what must be added to the second position to bring it next to the first: 5
    // + 1000 = 1005 is 15 away from 990.
    auto increment = geometry.getCorrectionIncrement({990, 500}, {5, 500});
    EXPECT_FLOAT_EQ(1000.0f, increment.x);
    EXPECT_FLOAT_EQ(0.0f, increment.y);
}

// The grids' cell of a position: negative values with and without a fraction, values next to whole numbers
// and whole values far beyond the fraction bits, over a sweep of bit patterns of both signs.
TEST(CudaMathTest, floorIntEqualsTheFloorOfEveryValueInTheIntRange)
{
    for (auto value :
         {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f, std::nextafter(-1.0f, 0.0f), std::nextafter(-1.0f, -2.0f), 8388607.5f, -8388607.5f, -2147483648.0f}) {
        EXPECT_EQ(static_cast<int>(std::floor(value)), floorInt(value)) << value;
    }
    // This is 2 to the power of 31, the first value too large for an int; converting it would be
    // undefined. Its negative does fit, but the sweep leaves it out by the check on the absolute
    // value, so it stands in the list above.
    auto const limit = 2147483648.0f;
    // The step visits about 215,000 patterns per sign, spread over all exponents. Infinities and
    // NaNs are among the patterns too, and both fail the comparison with the limit.
    for (uint32_t bits = 0; bits < 0x80000000u; bits += 9973) {
        for (auto sign : {0u, 0x80000000u}) {
            auto value = std::bit_cast<float>(bits | sign);
            if (std::abs(value) < limit) {
                ASSERT_EQ(static_cast<int>(std::floor(value)), floorInt(value)) << value;
            }
        }
    }
}

TEST(CudaMathTest, angleOfVectorMeasuresClockwiseFromUp)
{
    struct Case
    {
        float2 vector;
        float expected;
    };
    // The length of the vector has no influence, as (-2, -2) shows with 315. A vector as short as
    // 0.00001 counts as having no direction and gives 0, although it points to the right.
    Case const cases[] = {{{0, -1}, 0}, {{1, 0}, 90}, {{0, 1}, 180}, {{-1, 0}, 270}, {{0.00001f, 0}, 0}, {{1, -1}, 45}, {{-2, -2}, 315}};
    for (auto const& [vector, expected] : cases) {
        EXPECT_NEAR(expected, CudaMath::angleOfVector(vector), 1e-3f) << vector.x << ", " << vector.y;
    }
}

// Ties three functions together: the unit vector of an angle must equal the up vector turned by
// that angle, and measuring it must give the angle back.
TEST(CudaMathTest, rotationAndUnitVectorsAgree)
{
    for (float angle : {0.0f, 30.0f, 90.0f, 200.0f}) {
        auto unit = CudaMath::unitVectorOfAngle(angle);
        auto rotated = CudaMath::rotateClockwise({0, -1}, angle);
        EXPECT_NEAR(unit.x, rotated.x, 1e-5f) << angle;
        EXPECT_NEAR(unit.y, rotated.y, 1e-5f) << angle;
        EXPECT_NEAR(angle, CudaMath::angleOfVector(unit), 1e-3f);
    }
    auto quarter = CudaMath::rotateQuarterClockwise({0, -1});
    EXPECT_FLOAT_EQ(1.0f, quarter.x);
    EXPECT_FLOAT_EQ(0.0f, quarter.y);
    auto back = CudaMath::rotateQuarterCounterClockwise(quarter);
    EXPECT_FLOAT_EQ(-1.0f, back.y);
}

// A zero vector has no direction, and dividing by its length would give NaN. Callers get the unit
// vector (1, 0) instead.
TEST(CudaMathTest, normalizeOfZeroGivesTheXAxis)
{
    float2 zero{0, 0};
    CudaMath::normalize(zero);
    EXPECT_FLOAT_EQ(1.0f, zero.x);
    EXPECT_FLOAT_EQ(0.0f, zero.y);
    auto normalized = CudaMath::getNormalized({3, 4});
    EXPECT_FLOAT_EQ(0.6f, normalized.x);
    EXPECT_FLOAT_EQ(0.8f, normalized.y);
}

TEST(CudaMathTest, isInBetweenModuloWrapsAndIncludesBothEnds)
{
    struct Case
    {
        float a, b, value;
        bool expected;
    };
    // The interval runs upwards from a to b, so the order of the ends matters: 350 to 10 passes
    // through 0, but 10 to 350 does not. Equal ends contain just that one value. Ends outside the
    // range are wrapped first: -10 acts as 350, which puts 355 inside.
    Case const cases[] = {
        {350, 10, 0, true},
        {10, 350, 0, false},
        {5, 5, 5, true},
        {5, 5, 6, false},
        {10, 350, 350, true},
        {10, 350, 10, true},
        {350, 10, 20, false},
        {-10, 10, 355, true},
    };
    for (auto const& [a, b, value, expected] : cases) {
        EXPECT_EQ(expected, CudaMath::isInBetweenModulo(a, b, value, 360)) << a << ", " << b << ", " << value;
    }
}

// The second argument is the lower end of a range of 360 degrees. With -180, 350 becomes 350 - 360
// = -10 and 530 becomes 170. Differences land in the range from 0: 10 - 30 = -20 gives 340.
TEST(CudaMathTest, anglesAreNormalizedIntoTheirRange)
{
    EXPECT_FLOAT_EQ(350.0f, CudaMath::getNormalizedAngle(-10, 0));
    EXPECT_FLOAT_EQ(-10.0f, CudaMath::getNormalizedAngle(350, -180));
    EXPECT_FLOAT_EQ(170.0f, CudaMath::getNormalizedAngle(530, -180));
    EXPECT_FLOAT_EQ(340.0f, CudaMath::subtractAngle(10, 30));
    EXPECT_FLOAT_EQ(20.0f, CudaMath::subtractAngle(30, 10));
    EXPECT_FLOAT_EQ(30.0f, CudaMath::modulo(-330, 360));
}

TEST(CudaMathTest, segmentsSharingAnEndPointDoNotCross)
{
    // The first pair meets at (1, 1), inside both segments; the second only touches at the shared
    // end (2, 2), and the third is parallel.
    EXPECT_TRUE(CudaMath::crossing({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    EXPECT_FALSE(CudaMath::crossing({0, 0}, {2, 2}, {2, 2}, {4, 0}));
    EXPECT_FALSE(CudaMath::crossing({0, 0}, {1, 0}, {0, 1}, {1, 1}));
}

TEST(CudaMathTest, distanceToLineSegmentIsBoundaryPlusOneOutside)
{
    EXPECT_FLOAT_EQ(1.0f, CudaMath::calcDistanceToLineSegment({0, 0}, {10, 0}, {5, 1}, 2));
    EXPECT_FLOAT_EQ(3.0f, CudaMath::calcDistanceToLineSegment({0, 0}, {10, 0}, {5, 3}, 2));
    // The point is only 1 away from the end of the segment but lies beyond it, so the result is
    // boundary + 1 = 3. A segment of length zero has no inside and gives the same value.
    EXPECT_FLOAT_EQ(3.0f, CudaMath::calcDistanceToLineSegment({0, 0}, {10, 0}, {11, 0}, 2));
    EXPECT_FLOAT_EQ(3.0f, CudaMath::calcDistanceToLineSegment({0, 0}, {0, 0}, {0, 0}, 2));
}
