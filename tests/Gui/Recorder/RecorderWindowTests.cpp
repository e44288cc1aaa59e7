/*
 * Drives the recorder window through its handlers and through clicks, and checks the waypoints,
 * the selection and the texts on screen. The waypoints belong to the controller and the selection
 * to the window, so changes to one have to be followed by the other, either at once in a handler
 * or when the next frame is drawn. Window, controller, viewport and message dialog are shared by
 * all tests, which is why SetUp puts the values they depend on back to known ones.
 */
#include <gtest/gtest.h>

#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Windows/Recorder/RecorderWindow.h"
#include "GuiTestHarness.h"

namespace
{
    // The values are centre x and y, zoom, duration and time lapse. They differ from the view set
    // in SetUp, so an added waypoint cannot be confused with one of these.
    Waypoint const A{10, 10, 1, 3, 2};
    Waypoint const B{20, 20, 2, 4, 3};
    Waypoint const C{30, 30, 4, 6, 5};
}

class RecorderWindowTests : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        _window.init();
        _window.setOn(true);
        _controller.setWaypoints({});
        _controller.setLoopFlight(false);
        _controller.setFps(30);
        _controller.setTimestepsPerSecond(60);
        _controller.setSmoothing(1);
        _window.setSelectedWaypoint(std::nullopt);
        Viewport::get().setCenterInWorldPos({77, 88});
        Viewport::get().setZoomFactor(3);
        // Stands in for the main loop: delayed calls and the message dialog are processed along
        // with the window, otherwise confirmations and error messages would not appear.
        setContent([this] {
            DelayedExecutionController::get().process();
            static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process();
            _window.process();
        });
        // A window that first appears while a modal popup is open trips Dear ImGui 1.86's focus check.
        runFrames(2);
    }

    RecorderWindow& _window = RecorderWindow::get();
    RecorderController& _controller = RecorderController::get();
};

TEST_F(RecorderWindowTests, addedWaypointTakesTheViewAndTheTimingOfItsPredecessorAndIsSelected)
{
    struct Case
    {
        std::vector<Waypoint> waypoints;
        std::optional<int> selected;
        int position;
        float duration;
        float timeLapse;
    };
    // Without a selection the new waypoint goes to the end. After the first waypoint it takes that
    // one's time lapse but a duration of 5, not A's 3, since the first duration is no flight time;
    // after B it takes 4 and 3.
    for (auto const& [waypoints, selected, position, duration, timeLapse] :
         {Case{{}, std::nullopt, 0, 5, 1},
          Case{{A, B, C}, 0, 1, 5, 2},
          Case{{A, B, C}, 2, 3, 6, 5},
          Case{{A, B, C}, 1, 2, 4, 3},
          Case{{A, B}, std::nullopt, 2, 4, 3}}) {
        _controller.setWaypoints(waypoints);
        _window.setSelectedWaypoint(selected);
        _window.onAddWaypoint();
        auto const& result = _controller.getWaypoints();
        ASSERT_EQ(result.size(), waypoints.size() + 1);
        EXPECT_EQ(result[position], (Waypoint{77, 88, 3, duration, timeLapse})) << position;
        EXPECT_EQ(_window.getSelectedWaypoint(), position);
    }
}

TEST_F(RecorderWindowTests, deletingMovesTheSelectionOnlyWhenItFallsBehindTheEnd)
{
    struct Case
    {
        std::vector<Waypoint> waypoints;
        int selected;
        std::vector<Waypoint> remaining;
        std::optional<int> selectedAfter;
    };
    // The index stays where it is and so moves on to the next waypoint: deleting B at 1 selects C.
    // Only deleting the last one lowers it, from 2 to 1, or clears it when the list becomes empty.
    for (auto const& [waypoints, selected, remaining, selectedAfter] :
         {Case{{A, B, C}, 2, {A, B}, 1}, Case{{A}, 0, {}, std::nullopt}, Case{{A, B, C}, 1, {A, C}, 1}, Case{{A, B, C}, 0, {B, C}, 0}}) {
        _controller.setWaypoints(waypoints);
        _window.setSelectedWaypoint(selected);
        _window.onDeleteWaypoint();
        EXPECT_EQ(_controller.getWaypoints(), remaining);
        EXPECT_EQ(_window.getSelectedWaypoint(), selectedAfter);
    }
}

TEST_F(RecorderWindowTests, selectionBehindTheListIsClearedBeforeTheToolbarIsDrawn)
{
    _controller.setWaypoints({A, B, C});
    _window.setSelectedWaypoint(2);
    runFrames(2);
    // The list shrinks behind the window's back while index 2 is still selected. The very next
    // frame has to cope with it.
    _controller.setWaypoints({A});
    runFrame();
    EXPECT_FALSE(_window.getSelectedWaypoint());
}

TEST_F(RecorderWindowTests, deleteAllAsksFirst)
{
    _controller.setWaypoints({A, B});
    _window.onDeleteAllWaypoints();
    // The question and the answer to it take effect over several frames, so the test lets some
    // pass before looking.
    runFrames(3);
    EXPECT_TRUE(drawnText().contains("Do you really want to delete all waypoints?")) << drawnText().describe();
    clickText("Yes");
    runFrames(3);
    EXPECT_TRUE(_controller.getWaypoints().empty());
}

TEST_F(RecorderWindowTests, statusBarCountsWaypointsAndEstimatesTheVideoUnlessTheFlightLoops)
{
    _controller.setWaypoints({A});
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("1 waypoint")) << drawnText().describe();
    // The check above would also match the plural, as it contains the singular.
    EXPECT_FALSE(drawnText().contains("1 waypoints"));

    _controller.setWaypoints({{0, 0, 1, 5, 1}, {10, 0, 1, 10, 1}});
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("2 waypoints")) << drawnText().describe();
    // Only the second duration counts: 10 s at 30 frames per second give 300 frames plus the one
    // at the start, and 10 s at 60 time steps per second give 600.
    EXPECT_TRUE(drawnText().contains("10.0 s"));
    EXPECT_TRUE(drawnText().contains("301 frames"));
    EXPECT_TRUE(drawnText().contains("600 time steps"));

    _controller.setLoopFlight(true);
    runFrames(2);
    // In a loop the first duration counts too, 5 + 10 s, and there is no video estimate.
    EXPECT_TRUE(drawnText().contains("15.0 s")) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("frames"));
}

TEST_F(RecorderWindowTests, firstDurationIsAStartMarkUnlessTheFlightLoops)
{
    _controller.setWaypoints({A, B});
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Start")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("4.0 s"));
    // A's 3 s must not appear as a duration while it only marks the start.
    EXPECT_FALSE(drawnText().contains("3.0 s"));
    _controller.setLoopFlight(true);
    runFrames(2);
    EXPECT_FALSE(drawnText().contains("Start"));
    EXPECT_TRUE(drawnText().contains("3.0 s"));
}

TEST_F(RecorderWindowTests, chosenVideoNamesGetTheirExtension)
{
    struct Case
    {
        char const* chosen;
        char const* video;
    };
    // The comparison ignores case, and a different extension is kept and extended rather than
    // replaced.
    for (auto [chosen, video] : {Case{"clip", "clip.mp4"}, Case{"clip.MP4", "clip.MP4"}, Case{"clip.avi", "clip.avi.mp4"}, Case{"a.JSON", "a.JSON.mp4"}}) {
        EXPECT_EQ(RecorderWindow::withVideoExtension(chosen), video);
    }
}

TEST_F(RecorderWindowTests, recordingThatCannotStartIsReported)
{
    _controller.setWaypoints({A});
    _window.onVideoPathChosen(settingsFolder() / "clip");
    runFrames(3);
    EXPECT_TRUE(GenericMessageDialog::get().isOpen());
    EXPECT_EQ(GenericMessageDialog::get().getMessage(), "The video could not be recorded.\n\nThe camera path needs at least two waypoints.");
    // The dialog is shared, so it is closed here rather than left open for the next test.
    clickText("OK");
    runFrames(3);
}
