/*
 * Checks the limits of the RecorderController and the cases in which it refuses a camera flight.
 * Values reach it by three ways, the setters, a flight file and the stored settings, and all three
 * must end within the same ranges. The controller is a singleton, so the tests set the values they
 * depend on themselves.
 */
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/TemporaryFolder.h"
#include "Gui/Controllers/RecorderController.h"

class RecorderControllerTests : public testing::Test
{
protected:
    // Removes the waypoints a previous test left in the shared controller.
    void SetUp() override { _controller.setWaypoints({}); }

    RecorderController& _controller = RecorderController::get();
    TemporaryFolder _folder;
};

TEST_F(RecorderControllerTests, settersClampToTheirRanges)
{
    struct Case
    {
        int value;
        int fps;
        int bitRate;
        int timestepsPerSecond;
    };
    // One value goes to all three setters, so each row shows where their ranges differ: up to 240
    // frames per second, a bit rate up to 1000 and up to 100,000 time steps per second, each from
    // 1.
    for (auto [value, fps, bitRate, timestepsPerSecond] :
         {Case{0, 1, 1, 1}, Case{500, 240, 500, 500}, Case{5000, 240, 1000, 5000}, Case{200000, 240, 1000, 100000}}) {
        _controller.setFps(value);
        _controller.setBitRate(value);
        _controller.setTimestepsPerSecond(value);
        EXPECT_EQ(_controller.getFps(), fps);
        EXPECT_EQ(_controller.getBitRate(), bitRate);
        EXPECT_EQ(_controller.getTimestepsPerSecond(), timestepsPerSecond);
    }
    _controller.setSmoothing(-2);
    EXPECT_EQ(_controller.getSmoothing(), 0);

    // The position is kept. The other three are held to 0.02 to 200 for the zoom, 0.1 to 3600 for
    // the duration and 0.01 to 100,000 for the last value.
    _controller.setWaypoints({{1, 2, 500, 0, 0}, {3, 4, 0, 5000, 1e6f}});
    EXPECT_EQ(_controller.getWaypoints()[0], (Waypoint{1, 2, 200, 0.1f, 0.01f}));
    EXPECT_EQ(_controller.getWaypoints()[1], (Waypoint{3, 4, 0.02f, 3600, 100000}));
}

TEST_F(RecorderControllerTests, flightsWithOneWaypointOrALoopAreNotPlayedOrRecorded)
{
    _controller.setLoopFlight(false);
    _controller.setWaypoints({{0, 0, 1, 5, 1}});
    // Playing a flight that is too short does nothing, whereas recording it throws.
    _controller.playFlight();
    EXPECT_FALSE(_controller.isFlightRunning());
    try {
        _controller.startVideoRecording(_folder.path() / "one.mp4");
        ADD_FAILURE();
    } catch (KivoException const& exception) {
        EXPECT_STREQ(exception.what(), "The camera path needs at least two waypoints.");
    }
    // With two waypoints the path is long enough, so the loop is the only reason left to refuse.
    _controller.setWaypoints({{0, 0, 1, 5, 1}, {10, 0, 1, 5, 1}});
    _controller.setLoopFlight(true);
    try {
        _controller.startVideoRecording(_folder.path() / "loop.mp4");
        ADD_FAILURE();
    } catch (KivoException const& exception) {
        EXPECT_STREQ(exception.what(), "A looped camera flight cannot be recorded.");
    }
    _controller.setLoopFlight(false);
    EXPECT_FALSE(_controller.isRecordingVideo());
    // The refusal comes before the file is created, so no empty video remains.
    EXPECT_FALSE(std::filesystem::exists(_folder.path() / "loop.mp4"));
}

TEST_F(RecorderControllerTests, overlayTextShowsBothFactorsPaddedToFiveCharacters)
{
    struct Case
    {
        float value;
        char const* text;
    };
    // The number of decimals follows the rounded value: 0.996 would round to 1.00 and is written
    // as "1.0x", and 9.96 would round to 10.0 and becomes "10x", while 9.94 stays "9.9x".
    for (auto [value, text] : {Case{0.5f, "0.50x"}, Case{0.996f, "1.0x"}, Case{1, "1.0x"}, Case{9.94f, "9.9x"}, Case{9.96f, "10x"}, Case{150, "150x"}}) {
        EXPECT_EQ(RecorderController::formatSpeedFactor(value), text) << value;
    }
    // "12x" is filled up with two spaces to the width of "0.50x".
    EXPECT_EQ(RecorderController::formatOverlayText({.center = {}, .zoom = 12, .timeLapse = 0.5f}), "temporal: 0.50x\nspatial:  12x  ");
}

TEST_F(RecorderControllerTests, loadedFlightIsClampedAndAFailedLoadKeepsTheFlight)
{
    auto path = _folder.path() / "flight.flight.json";
    // Values missing from the file are accepted, as in both waypoints. Of those given, 1000
    // becomes 240, -1 becomes 0, the zoom 0 becomes 0.02 and the duration 0 becomes 0.1.
    writeFile(path, R"({"frames per second": "1000", "smoothing": "-1",
        "waypoints": [{"zoom": "0"}, {"duration": "0"}]})");
    _controller.loadFlight(path);
    EXPECT_EQ(_controller.getFps(), 240);
    EXPECT_EQ(_controller.getSmoothing(), 0);
    ASSERT_EQ(_controller.getWaypoints().size(), 2);
    EXPECT_EQ(_controller.getWaypoints()[0].zoom, 0.02f);
    EXPECT_EQ(_controller.getWaypoints()[1].duration, 0.1f);

    auto saved = _folder.path() / "saved.flight.json";
    _controller.saveFlight(saved);
    // Without waypoints the load fails. The smoothing of 3 must not be taken over either, so a
    // failed load changes nothing.
    writeFile(path, R"({"smoothing": "3"})");
    EXPECT_THROW(_controller.loadFlight(path), std::runtime_error);
    EXPECT_EQ(_controller.getWaypoints().size(), 2);
    EXPECT_EQ(_controller.getSmoothing(), 0);
}

// A damaged settings file neither sticks outside the ranges nor makes the start read billions of waypoints.
TEST_F(RecorderControllerTests, settingsOutsideTheirRangesAreBoundedAtInit)
{
    setenv("KIVO_SETTINGS_DIR", _folder.path().c_str(), 1);
    std::ofstream(_folder.path() / "settings.json") << R"({"controllers.recorder.fps": 0, "controllers.recorder.bit rate": 99999,
        "controllers.recorder.time steps per second": -4, "controllers.recorder.number of waypoints": 2147483647})";
    // The file holds the number of waypoints but none of their values. The number is cut to
    // MaxStoredWaypoints, and that many waypoints are still created.
    _controller.init();
    EXPECT_EQ(1, _controller.getFps());
    EXPECT_EQ(1000, _controller.getBitRate());
    EXPECT_EQ(1, _controller.getTimestepsPerSecond());
    EXPECT_EQ(static_cast<size_t>(RecorderController::MaxStoredWaypoints), _controller.getWaypoints().size());
    // The variable belongs to the whole process, so it is removed before other tests read their
    // settings.
    unsetenv("KIVO_SETTINGS_DIR");
}
