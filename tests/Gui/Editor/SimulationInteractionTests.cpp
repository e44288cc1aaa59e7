/*
 * Feeds simulated mouse input to the editor frame by frame and checks what the simulation view
 * makes of it: zooming, panning, picking a position, selecting and dragging objects. The fixture
 * replaces the controller's clock by a counter that runFramesEvery advances, while a plain
 * runFrame leaves the time where it is, so a test decides how much time passes between two frames.
 * Input from moveMouse, setMouseButton and addWheel is followed by a frame before its effect is
 * checked. The controller, the viewport and the editor state are singletons that the tests share.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "EditorTest.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Editor/SimulationInteractionController.h"

namespace
{
    // The controller's clock, stepped by the test so that zoom steps do not depend on the machine's speed.
    class SimulationInteractionTests : public EditorTest
    {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            // The lambda reads _now through this, so the controller must not keep it beyond the
            // life of the fixture; TearDown puts the steady clock back.
            controller().setClock([this] { return _now; });
        }
        void TearDown() override
        {
            EditorTest::TearDown();
            controller().setClock(readSteadyClockNs);
        }

        static SimulationInteractionController& controller() { return SimulationInteractionController::get(); }

        void runFramesEvery(int count, int64_t stepMs)
        {
            for (int i = 0; i < count; ++i) {
                // The counter is in nanoseconds, and it moves before the frame so that the frame
                // already sees the new time: runFramesEvery(3, 30) draws at 30, 60 and 90 ms after
                // the old value.
                _now += stepMs * 1'000'000;
                runFrame();
            }
        }

        // The result holds for the current zoom and center; after either has changed, the same
        // view position lies over another point of the world.
        static RealVector2D worldUnder(ImVec2 const& viewPos) { return Viewport::get().mapViewToWorldPosition({viewPos.x, viewPos.y}); }

        int64_t _now = 1'000'000'000;
    };
}

TEST_F(SimulationInteractionTests, theEditToggleSwitchesEditModeWithoutReachingATool)
{
    controller().setEditMode(false);
    runFrame();
    auto anchor = controller().getEditToggleAnchor();
    ImVec2 toggleCenter{anchor.x - 22, anchor.y};
    // An object lies exactly beneath the toggle, so a click that got through to the selection tool
    // would select it and show up in the check below.
    setWorld(solidObjectsAt({worldUnder(toggleCenter)}));

    moveMouse(toggleCenter);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Edit mode")) << "the hint of the switched-off toggle";
    EXPECT_TRUE(drawnText().contains("ALT+E"));
    clickAt(toggleCenter);
    EXPECT_TRUE(controller().isEditMode());
    EXPECT_TRUE(EditorState::get().isSelectionEmpty()) << "the click on the toggle selected the object beneath it";

    clickAt(toggleCenter);
    EXPECT_FALSE(controller().isEditMode());
}

TEST_F(SimulationInteractionTests, aClickWhilePickingAPositionOnlyEndsThePickingAndTheNextClickActsAgain)
{
    setWorld(solidObjectsAt({{100, 50}}));
    // Read once before the loop, since neither pass may change the zoom.
    auto zoom = Viewport::get().getZoomFactor();
    // A click that got through would act differently in the two modes: it would select the object
    // in edit mode and zoom outside it. Both effects are therefore checked in both passes.
    for (bool editMode : {true, false}) {
        controller().setEditMode(editMode);
        controller().setPositionPickMode(true);
        moveMouse(toView({100, 50}));
        runFrame();
        EXPECT_TRUE(controller().getWorldPositionUnderMouse().has_value());
        clickWorld({100, 50});
        EXPECT_FALSE(controller().isPositionPickMode()) << editMode;
        EXPECT_TRUE(EditorState::get().isSelectionEmpty()) << "the click reached the selection tool, edit mode " << editMode;
        EXPECT_FLOAT_EQ(zoom, Viewport::get().getZoomFactor()) << "the click zoomed, edit mode " << editMode;
    }
    controller().setEditMode(true);
    // The same click without picking does select the object, which shows that the empty selections
    // above were not due to a click that missed.
    clickWorld({100, 50});
    EXPECT_FALSE(EditorState::get().isSelectionEmpty());
}

TEST_F(SimulationInteractionTests, outsideEditModeTheButtonsZoomAboutTheCursorAndTheMiddleButtonPans)
{
    controller().setEditMode(false);
    ImVec2 cursor{300, 200};
    auto grabbed = worldUnder(cursor);
    auto& viewport = Viewport::get();
    auto zoomBefore = viewport.getZoomFactor();

    moveMouse(cursor);
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFramesEvery(1, 30);
    EXPECT_FLOAT_EQ(zoomBefore, viewport.getZoomFactor()) << "the press frame zooms by the factor 1";
    runFramesEvery(3, 30);
    setMouseButton(ImGuiMouseButton_Left, false);
    // The release frame is run without moving the clock, so it adds no zoom interval to the three
    // counted below.
    runFrame();
    auto sensitivity = viewport.getZoomSensitivity();
    EXPECT_NEAR(zoomBefore * std::pow(sensitivity, 6.0f), viewport.getZoomFactor(), 1e-3f) << "three steps of 30 ms, two intervals each";
    EXPECT_NEAR(grabbed.x, worldUnder(cursor).x, 1e-3f);
    EXPECT_NEAR(grabbed.y, worldUnder(cursor).y, 1e-3f);

    auto zoomIn = viewport.getZoomFactor();
    setMouseButton(ImGuiMouseButton_Right, true);
    // The first of the four frames is the press frame with factor 1. The other three give 3 * 2 =
    // 6 intervals, which takes back exactly the zoom of the left button.
    runFramesEvery(4, 30);
    setMouseButton(ImGuiMouseButton_Right, false);
    runFrame();
    EXPECT_NEAR(zoomIn / std::pow(sensitivity, 6.0f), viewport.getZoomFactor(), 1e-3f);

    auto panGrabbed = worldUnder(cursor);
    ImVec2 target{500, 300};
    setMouseButton(ImGuiMouseButton_Middle, true);
    // The press gets a frame of its own at the old cursor position, so the point under it is
    // grabbed before the mouse moves on. The pan must then bring that point under the target.
    runFrame();
    moveMouse(target);
    runFrame();
    setMouseButton(ImGuiMouseButton_Middle, false);
    runFrame();
    EXPECT_NEAR(panGrabbed.x, worldUnder(target).x, 1e-3f);
    EXPECT_NEAR(panGrabbed.y, worldUnder(target).y, 1e-3f);
}

TEST_F(SimulationInteractionTests, aWheelEventZoomsOverTheNextFramesAndStopsWhenTheMouseLeavesTheWindow)
{
    auto& viewport = Viewport::get();
    auto zoomBefore = viewport.getZoomFactor();
    moveMouse({400, 300});
    runFrame();
    addWheel(1);
    runFramesEvery(1, 20);
    EXPECT_FLOAT_EQ(zoomBefore, viewport.getZoomFactor()) << "the frame of the event zooms by the factor 1";
    // Ten frames of 20 ms cover 200 ms and so go well past the 101 ms that a wheel event lasts;
    // the three frames after them must find the zoom at rest.
    runFramesEvery(10, 20);
    auto zoomed = viewport.getZoomFactor();
    EXPECT_GT(zoomed, zoomBefore);
    runFramesEvery(3, 20);
    EXPECT_FLOAT_EQ(zoomed, viewport.getZoomFactor()) << "the zoom ends 101 ms after the event";

    addWheel(-1);
    // The first frame zooms by the factor 1 and the second by a real step. Only some 40 ms have
    // passed, so the zoom is still running when the mouse leaves.
    runFramesEvery(2, 20);
    auto center = viewport.getCenterInWorldPos();
    // Dear ImGui uses -FLT_MAX for a mouse position that is not available. Taken as a zoom center,
    // it would throw the view far away or make its center infinite or NaN.
    moveMouse({-FLT_MAX, -FLT_MAX});
    runFramesEvery(5, 20);
    EXPECT_TRUE(std::isfinite(viewport.getCenterInWorldPos().x) && std::isfinite(viewport.getCenterInWorldPos().y));
    EXPECT_NEAR(center.x, viewport.getCenterInWorldPos().x, 1.0f) << "zoomed about a point far outside the window";
}

TEST_F(SimulationInteractionTests, aWheelNotchZoomsByTheSameFactorAtAnyFrameRate)
{
    auto& viewport = Viewport::get();
    std::vector<float> factors;
    for (int64_t frameMs : {10, 35, 250, 1000}) {
        // Zoom and center are reset in each pass, so the factor is the zoom reached divided by 8
        // and does not build on the previous pass.
        viewport.setZoomFactor(8);
        viewport.setCenterInWorldPos({80, 50});
        moveMouse({400, 300});
        runFrame();
        addWheel(1);
        runFramesEvery(1, frameMs);
        // The integer division plus 2 leaves enough frames for the notch to run out at any of the
        // rates: 22 frames of 10 ms are 220 ms, 7 of 35 ms are 245 ms, 2 of 250 ms are 500 ms and
        // 2 of 1000 ms are 2000 ms.
        runFramesEvery(200 / frameMs + 2, frameMs);
        factors.emplace_back(viewport.getZoomFactor() / 8);
    }
    // Without this, four factors of 1 from a wheel that does nothing would pass the comparison
    // below.
    EXPECT_GT(factors.front(), 1.1f);
    for (auto factor : factors) {
        EXPECT_NEAR(factors.front(), factor, 0.02f) << "frames of 10, 35, 250 and 1000 ms";
    }
}

TEST_F(SimulationInteractionTests, wheelZoomingOutAtACornerKeepsTheWorldInSight)
{
    auto& viewport = Viewport::get();
    moveMouse({WindowWidth - 5.0f, WindowHeight - 5.0f});
    runFrame();
    for (int notch = 0; notch < 8; ++notch) {
        addWheel(-1);
        runFramesEvery(1, 250);
        // One frame of 250 ms outlasts a wheel event, so a notch has run out before the next one
        // is added.
        runFramesEvery(2, 250);
    }
    auto center = viewport.getCenterInWorldPos();
    EXPECT_TRUE(center.x >= 0 && center.x <= 200 && center.y >= 0 && center.y <= 100) << center.x << ", " << center.y;
    // The smaller of the two ratios is the zoom at which the whole world of 200 x 100 just fits
    // the window; half of it is the limit expected for zooming out.
    auto overviewZoom = 0.5f * std::min(WindowWidth / 200.0f, WindowHeight / 100.0f);
    EXPECT_NEAR(overviewZoom, viewport.getZoomFactor(), 1e-3f) << "the world fills half the view and no less";
}

TEST_F(SimulationInteractionTests, aGestureStaysWithTheModeOfItsPress)
{
    auto content = solidObjectsAt({{100, 50}, {110, 50}});
    setWorld(content);
    auto id = content._objects[0]._id;
    controller().setEditMode(false);
    moveMouse(toView({100, 50}));
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFramesEvery(2, 30);
    // The mode changes while the button is down. The hold began as a zoom and must neither stop
    // nor turn into a selection on release.
    controller().setEditMode(true);
    auto zoom = Viewport::get().getZoomFactor();
    runFramesEvery(2, 30);
    EXPECT_GT(Viewport::get().getZoomFactor(), zoom) << "the hold keeps zooming after edit mode was switched on";
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrame();
    EXPECT_TRUE(EditorState::get().isSelectionEmpty());

    // The hold has changed the zoom, so the view is put back to a known state with the object in
    // its center before the drag.
    Viewport::get().setZoomFactor(8);
    Viewport::get().setCenterInWorldPos({100, 50});
    dragWorld(ImGuiMouseButton_Left, {100, 50}, {100, 60}, 2);
    EXPECT_NEAR(60, getObject(id)._pos.y, 0.01f);

    moveMouse(toView({100, 60}));
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFrame();
    // The reverse case: the press was made in edit mode, which is switched off before the mouse
    // moves. The object must still follow from y = 60 to y = 70.
    controller().setEditMode(false);
    moveMouse(toView({100, 70}));
    runFrames(2);
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrame();
    EXPECT_NEAR(70, getObject(id)._pos.y, 0.01f) << "the drag of a press made in edit mode stays with the selection tool";
}
