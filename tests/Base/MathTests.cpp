/*
 * Pins down the conventions of the 2D math functions: angles are in degrees, 0 points up to {0,
 * -1}, and they grow clockwise because y grows downwards. The tests compare worked values and the
 * edge cases at range borders, zero vectors and segment ends. Results of trigonometry or division
 * are mostly compared with a tolerance.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "Base/Math.h"

namespace
{
    constexpr float Tolerance = 0.001f;

    void expectNear(RealVector2D const& expected, RealVector2D const& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, Tolerance);
        EXPECT_NEAR(expected.y, actual.y, Tolerance);
    }
}

TEST(MathTests, angleOfVectorIsZeroUpAndGrowsClockwise)
{
    struct Case
    {
        RealVector2D v;
        float angle;
    };
    // The last vector points right, yet the expected angle is 0 and not 90: it is so short that it
    // is treated as having no direction.
    for (auto const& [v, angle] : {
             Case{{0, -1}, 0},
             Case{{1, 0}, 90},
             Case{{0, 1}, 180},
             Case{{-1, 0}, 270},
             Case{{-1, -1}, 315},
             Case{{1, -1}, 45},
             Case{{0.00005f, 0}, 0},
         }) {
        EXPECT_NEAR(angle, Math::angleOfVector(v), Tolerance) << v.x << ", " << v.y;
    }
}

TEST(MathTests, unitVectorOfAngleIsInverseOfAngleOfVector)
{
    expectNear({0, -1}, Math::unitVectorOfAngle(0));
    expectNear({1, 0}, Math::unitVectorOfAngle(90));
    // The angles run from 5 to 338 in steps of 37 and so stay clear of 0, where a tiny error could
    // turn 0 into almost 360.
    for (float angle = 5; angle < 360; angle += 37) {
        EXPECT_NEAR(angle, Math::angleOfVector(Math::unitVectorOfAngle(angle)), 0.01f);
    }
}

TEST(MathTests, normalizedAngleLiesInBaseRange)
{
    struct Case
    {
        float angle;
        float base;
        float expected;
    };
    // The result lies in [base, base + 360), with the upper end excluded: 360 with base 0 gives 0,
    // and 45 with base 90 gives 45 + 360 = 405.
    for (auto const& [angle, base, expected] : {
             Case{370, 0, 10},
             Case{-10, 0, 350},
             Case{360, 0, 0},
             Case{190, -180, -170},
             Case{180, -180, -180},
             Case{-540, -180, -180},
             Case{45, 90, 405},
         }) {
        EXPECT_NEAR(expected, Math::normalizedAngle(angle, base), Tolerance) << angle << " base " << base;
    }
}

TEST(MathTests, rotationMatrixTurnsClockwiseInAngleConvention)
{
    auto up = RealVector2D{0, -1};
    expectNear({1, 0}, Math::applyMatrix(Math::calcRotationMatrix(90), up));
    expectNear({0, 1}, Math::applyMatrix(Math::calcRotationMatrix(180), up));
    expectNear({-1, 0}, Math::rotateQuarterCounterClockwise(up));
    // Turning by 30 adds to the angle: 210 + 30 = 240.
    EXPECT_NEAR(240, Math::angleOfVector(Math::applyMatrix(Math::calcRotationMatrix(30), Math::unitVectorOfAngle(210))), 0.01f);
}

TEST(MathTests, normalizeFallsBackToUnitXForTinyVectors)
{
    // Taken by value because normalize changes its argument in place and the elements of the list
    // are const.
    for (auto v : {RealVector2D{0, 0}, RealVector2D{0.000001f, 0}}) {
        Math::normalize(v);
        EXPECT_EQ((RealVector2D{1, 0}), v);
    }
    // The length is 5, so the result is {3/5, 4/5}.
    RealVector2D v{3, 4};
    Math::normalize(v);
    expectNear({0.6f, 0.8f}, v);
}

TEST(MathTests, moduloWrapsNegativeValues)
{
    EXPECT_FLOAT_EQ(359, Math::modulo(-1, 360));
    EXPECT_FLOAT_EQ(10, Math::modulo(370, 360));
    // The result takes the range of the divisor, not the sign of the value: -2.5 + 3 = 0.5.
    EXPECT_FLOAT_EQ(0.5f, Math::modulo(-2.5f, 1));
}

TEST(MathTests, toIntColorClampsAndRounds)
{
    // Red is in the highest of the three bytes. 0.5 * 255 = 127.5 is rounded to 128, which is
    // 0x80; below, 2 and -1 are clamped to 1 and 0.
    EXPECT_EQ(0xff8000u, Math::toIntColor({1, 0.5f, 0}));
    EXPECT_EQ(0xff0080u, Math::toIntColor({2, -1, 0.5f}));
    EXPECT_EQ(0u, Math::toIntColor({0, 0, 0}));
}

TEST(MathTests, crossingIsAsymmetricAtSegmentEnds)
{
    struct Case
    {
        const char* name;
        RealVector2D p1, p2, q1, q2;
        bool expected;
    };
    // Touching an end of segment 1 is no crossing, while touching an end of segment 2 inside
    // segment 1 is one. Swapping the segments can therefore change the answer. Parallel, collinear
    // and zero-length segments never cross here.
    for (auto const& c : {
             Case{"plain cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
             Case{"vertical first segment", {1, 0}, {1, 2}, {0, 1}, {2, 1}, true},
             Case{"meet at start of segment 1", {0, 0}, {2, 0}, {0, -1}, {0, 1}, false},
             Case{"meet at end of segment 1", {0, 0}, {2, 0}, {2, -1}, {2, 1}, false},
             Case{"middle of segment 1 touches end of segment 2", {0, 0}, {2, 0}, {1, -1}, {1, 0}, true},
             Case{"middle of segment 1 touches start of segment 2", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true},
             Case{"segment 2 stops short", {0, 0}, {2, 0}, {1, -2}, {1, -1}, false},
             Case{"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
             Case{"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
             Case{"degenerate segment 1", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false},
         }) {
        EXPECT_EQ(c.expected, Math::crossing(c.p1, c.p2, c.q1, c.q2)) << c.name;
    }
}

TEST(MathTests, velocityWithRotationOfClockwiseTurn)
{
    // 90 degrees are pi / 2 radians, so a point 10 above the center moves right with 10 * pi / 2,
    // added to the center's own {1, 2}. The point to the right of the center, below, moves down
    // instead.
    auto velocity = Math::velocityWithRotation({0, -10}, {1, 2}, 90.0);
    expectNear({1 + 10 * std::numbers::pi_v<float> / 2, 2}, velocity);
    expectNear({1, 2 + 5 * std::numbers::pi_v<float> / 2}, Math::velocityWithRotation({5, 0}, {1, 2}, 90.0));
}

TEST(MathTests, vectorOperatorsAreComponentWise)
{
    RealVector2D a{1, 2};
    a += {3, 4};
    EXPECT_EQ((RealVector2D{4, 6}), a);
    a -= {1, 1};
    EXPECT_EQ((RealVector2D{3, 5}), a);
    EXPECT_EQ((RealVector2D{6, 10}), a * 2);
    // 1.5 and 2.5 have exact float values, so comparing without a tolerance is fine.
    EXPECT_EQ((RealVector2D{1.5f, 2.5f}), a / 2);
    EXPECT_EQ((RealVector2D{2, 4}), (a - RealVector2D{1, 1}));
}
