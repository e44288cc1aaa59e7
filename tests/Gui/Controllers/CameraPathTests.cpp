/*
 * Checks the path that a camera takes through its waypoints and the plan that divides this path
 * into video frames. Position is interpolated linearly, zoom and time-lapse by constant factors,
 * and smoothing blurs the result with a Gaussian. Expected values are worked out by hand, except
 * for the blur, which is integrated numerically from the unsmoothed path. The plan takes a
 * finished path and derives the number of frames and the timesteps between them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Gui/Controllers/CameraPath.h"
#include "Gui/Controllers/FlightFramePlan.h"
#include "TestCaseName.h"

namespace
{
    void expectSample(CameraPathSample const& actual, float x, float y, float zoom, float timeLapse, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(actual.center.x, x, tolerance);
        EXPECT_NEAR(actual.center.y, y, tolerance);
        // Zoom and time-lapse are compared relative to their size: at zoom 16 the default
        // tolerance allows 0.016. The position has an absolute tolerance.
        EXPECT_NEAR(actual.zoom, zoom, tolerance * zoom);
        EXPECT_NEAR(actual.timeLapse, timeLapse, tolerance * timeLapse);
    }

    // A duration is the time of the way to its waypoint, so without a loop the first one does not
    // count. The waypoints are reached at 0, 4 and 10 seconds.
    std::vector<Waypoint> const ThreeWaypoints = {
        {.centerX = 0, .centerY = 0, .zoom = 1, .duration = 5, .timeLapse = 1},
        {.centerX = 100, .centerY = 50, .zoom = 4, .duration = 4, .timeLapse = 10},
        {.centerX = 100, .centerY = 250, .zoom = 16, .duration = 6, .timeLapse = 1},
    };
}

TEST(CameraPathTests, twoWaypointsMoveAtConstantSpeedAndConstantFactorForEverySmoothing)
{
    std::vector<Waypoint> waypoints = {{0, 0, 1, 5, 1}, {100, -40, 8, 4, 100}};
    for (float smoothing : {0.0f, 1.0f, 5.0f}) {
        CameraPath path(waypoints, smoothing, false);
        EXPECT_FLOAT_EQ(path.getDuration(), 4);
        EXPECT_TRUE(path.getKinks().empty());
        expectSample(path.sample(0), 0, 0, 1, 1);
        // After 1 of 4 seconds a quarter of the way is done, and the zoom has grown by the fourth
        // root of 8.
        expectSample(path.sample(1), 25, -10, std::pow(8.0f, 0.25f), std::pow(100.0f, 0.25f));
        expectSample(path.sample(2), 50, -20, std::sqrt(8.0f), 10);
        expectSample(path.sample(4), 100, -40, 8, 100);
    }
}

TEST(CameraPathTests, unsmoothedPathPassesThroughEveryWaypointAndIsLinearBetween)
{
    CameraPath path(ThreeWaypoints, 0, false);
    EXPECT_FLOAT_EQ(path.getDuration(), 10);
    expectSample(path.sample(0), 0, 0, 1, 1);
    expectSample(path.sample(4), 100, 50, 4, 10);
    expectSample(path.sample(10), 100, 250, 16, 1);
    // Halfway between 4 and 10 seconds: y is the mean of 50 and 250, and the zoom is the geometric
    // mean of 4 and 16, which is 8.
    expectSample(path.sample(7), 100, 150, 8, std::sqrt(10.0f));
}

TEST(CameraPathTests, smoothedPathKeepsBothEndsButCutsTheCorner)
{
    CameraPath path(ThreeWaypoints, 1.5f, false);
    expectSample(path.sample(0), 0, 0, 1, 1);
    expectSample(path.sample(10), 100, 250, 16, 1);
    auto corner = path.sample(4);
    // The unsmoothed corner lies at (100, 50) with time-lapse 10. The blur mixes in smaller x from
    // before, larger y from after and lower time-lapse from both sides.
    EXPECT_LT(corner.center.x, 99);
    EXPECT_GT(corner.center.y, 51);
    EXPECT_LT(corner.timeLapse, 9);
}

TEST(CameraPathTests, smoothingIsTheGaussianBlurOfTheLinearPath)
{
    CameraPath sharp(ThreeWaypoints, 0, false);
    CameraPath smooth(ThreeWaypoints, 1, false);
    double const t = 3.5;
    double const step = 0.001;
    double blurred = 0;
    // A sum over eight standard deviations to either side, where smoothing 1 means a deviation of
    // one second. It asks for times from -4.5 to 11.5, so it also relies on how the path continues
    // beyond its ends.
    for (double u = -8; u <= 8; u += step) {
        blurred += sharp.evaluate(t - u)[0] * std::exp(-0.5 * u * u) / std::sqrt(2 * M_PI) * step;
    }
    EXPECT_NEAR(smooth.evaluate(t)[0], blurred, 1e-3);
}

TEST(CameraPathTests, shortDurationsAndNonPositiveZoomsAreLimited)
{
    CameraPath path({{0, 0, 0, 0, 0}, {10, 0, 1, 0, 1}}, 0, false);
    // A duration of 0 is raised to 0.1 seconds. Zoom and time-lapse are kept as logarithms, so 0
    // is raised to 0.000001 first, as its logarithm would be minus infinity.
    EXPECT_NEAR(path.getDuration(), 0.1, 1e-6);
    EXPECT_NEAR(path.getKeyPoints()[0].values[2], std::log(0.000001f), 1e-6);
    EXPECT_NEAR(path.getKeyPoints()[0].values[3], std::log(0.000001f), 1e-6);
}

TEST(CameraPathTests, loopReturnsToTheStartWithinTheFirstDurationAndRepeats)
{
    std::vector<Waypoint> waypoints = {{0, 0, 1, 2, 1}, {10, 20, 4, 3, 2}};
    for (float smoothing : {0.0f, 0.7f}) {
        CameraPath path(waypoints, smoothing, true);
        // 3 seconds to the second waypoint and 2, the first one's duration, back to the start. The
        // start is repeated as the third key point.
        EXPECT_FLOAT_EQ(path.getDuration(), 5);
        EXPECT_EQ(path.getKeyPoints().size(), 3);
        for (double t : {0.3, 1.9, 3.1, 4.4}) {
            auto first = path.sample(t);
            auto repeated = path.sample(t + 5);
            auto before = path.sample(t - 5);
            expectSample(repeated, first.center.x, first.center.y, first.zoom, first.timeLapse);
            expectSample(before, first.center.x, first.center.y, first.zoom, first.timeLapse);
        }
    }
    CameraPath sharp(waypoints, 0, true);
    expectSample(sharp.sample(3), 10, 20, 4, 2);
    expectSample(sharp.sample(4), 5, 10, 2, std::sqrt(2.0f));
}

TEST(CameraPathTests, pathWithoutLoopIsPointReflectedBeyondItsEnds)
{
    CameraPath path({{0, 0, 1, 5, 1}, {10, 0, 1, 2, 1}}, 0, false);
    EXPECT_NEAR(path.sample(-1).center.x, -5, 1e-4);
    EXPECT_NEAR(path.sample(3).center.x, 15, 1e-4);
    // Reflection at the end (2 s, x = 10) gives 20 - x(-1), and reflection at the start gives
    // x(-1) = -5, hence 25.
    EXPECT_NEAR(path.sample(5).center.x, 25, 1e-4);
}

struct FramePlanCase
{
    std::vector<Waypoint> waypoints;
    int fps;
    double timestepsPerSecond;
    int64_t frames;
    uint64_t timestepsPerInterval;
    uint64_t totalTimesteps;
};

class FlightFramePlanTests : public testing::TestWithParam<FramePlanCase>
{};

TEST_P(FlightFramePlanTests, framesAndTimestepsFollowDurationAndTimeLapse)
{
    auto const& testCase = GetParam();
    FlightFramePlan plan(CameraPath(testCase.waypoints, 1, false), testCase.fps, testCase.timestepsPerSecond);
    // The frame count is duration times fps plus one, since both ends are shown: 10 s at 30 fps
    // give 301. At 60 timesteps per second and time-lapse 1, each of the 300 intervals takes 2
    // timesteps, 600 in all. No interval follows the last frame.
    EXPECT_EQ(plan.getFrameCount(), testCase.frames);
    EXPECT_EQ(plan.getTimestepsAfterFrame(0), testCase.timestepsPerInterval);
    EXPECT_EQ(plan.getTimestepsAfterFrame(static_cast<int>(testCase.frames) - 2), testCase.timestepsPerInterval);
    EXPECT_EQ(plan.getTimestepsAfterFrame(static_cast<int>(testCase.frames) - 1), 0);
    EXPECT_EQ(plan.getTotalTimesteps(), testCase.totalTimesteps);
}

// The last case shows that 0 fps counts as 1: 3 seconds give 4 frames with 60 timesteps between
// them. The test names consist of fps and total timesteps, so a new case needs a new pair of
// these.
INSTANTIATE_TEST_SUITE_P(
    Plans,
    FlightFramePlanTests,
    testing::Values(
        FramePlanCase{{{0, 0, 1, 5, 1}, {10, 0, 2, 10, 1}}, 30, 60, 301, 2, 600},
        FramePlanCase{{{0, 0, 1, 5, 0.5f}, {10, 0, 2, 10, 0.5f}}, 30, 60, 301, 1, 300},
        FramePlanCase{{{0, 0, 1, 5, 10}, {10, 0, 2, 2, 10}}, 25, 50, 51, 20, 1000},
        FramePlanCase{{{0, 0, 1, 5, 1}, {10, 0, 2, 3, 1}}, 0, 60, 4, 60, 180}),
    [](auto const& info) { return TestCaseName::fromParts("fps", info.param.fps, "timesteps", info.param.totalTimesteps); });

TEST(FlightFramePlanTests, framesShowThePathAtTheirTimes)
{
    CameraPath path(ThreeWaypoints, 0, false);
    FlightFramePlan plan(path, 10, 60);
    EXPECT_EQ(plan.getFrameCount(), 101);
    expectSample(plan.sampleFrame(0), 0, 0, 1, 1);
    expectSample(plan.sampleFrame(40), 100, 50, 4, 10);
    expectSample(plan.sampleFrame(100), 100, 250, 16, 1);
}
