/*
 * Works the spatial control window through its drawn texts and icons and checks what arrives in
 * the shared viewport, the settings and the resize dialog. The fixture starts a 64 x 32 world and
 * then sets zoom 3 and center (5, 5), the values the tests start from. Tests that click or read
 * text show the window first; the sensitivity test calls init and shutdown directly, as it needs
 * no frame.
 */
#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/Utility/ResizeWorldDialog.h"
#include "Gui/Windows/Control/SpatialControlWindow.h"
#include "SimulationGuiTest.h"

namespace
{
    auto const IconZoomIn = "\uf00e";
    auto const IconZoomOut = "\uf010";
    auto const IconCenter = "\uf05b";
    auto const IconResize = "\uf565";
}

class SpatialControlWindowTests : public SimulationGuiTest
{
protected:
    void SetUp() override
    {
        SimulationGuiTest::SetUp();
        storeWindowPlacement("windows.spatial control", {683, 162}, {341, 397});
        startSimulation(0, {64, 32});
        Viewport::get().setZoomFactor(3);
        Viewport::get().setCenterInWorldPos({5, 5});
    }
};

TEST_F(SpatialControlWindowTests, zoomButtonsScaleWithoutLimitAndCenterResetsTheZoom)
{
    SpatialControlWindow window;
    show(window);
    EXPECT_TRUE(drawnText().contains("64|32")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("3.00"));

    // Each click doubles the zoom, so twelve clicks multiply the 3 by 2^12 = 4096, and one click
    // out halves the result.
    for (int click = 0; click < 12; ++click) {
        clickText(IconZoomIn);
    }
    EXPECT_FLOAT_EQ(3.0f * 4096, Viewport::get().getZoomFactor());
    clickText(IconZoomOut);
    EXPECT_FLOAT_EQ(3.0f * 2048, Viewport::get().getZoomFactor());

    // The zoom goes to 1, not back to the fixture's 3, and the view to the middle of the 64 x 32
    // world.
    clickText(IconCenter);
    EXPECT_FLOAT_EQ(1.0f, Viewport::get().getZoomFactor());
    EXPECT_EQ((RealVector2D{32, 16}), Viewport::get().getCenterInWorldPos());
    runFrame();
    EXPECT_TRUE(drawnText().contains("32.0|16.0")) << drawnText().describe();
}

TEST_F(SpatialControlWindowTests, autotrackingFollowsTheSelectionOnlyWhileRunning)
{
    ContentDesc content;
    ObjectDesc solid(false);
    solid._id = 7;
    solid._pos = {40, 20};
    solid._type = SolidDesc{1.0f};
    content._objects.emplace_back(solid);
    _facade->setSimulationData(content);

    SpatialControlWindow window;
    show(window);
    clickToggle("Autotracking on selection");
    runFrame();
    EXPECT_EQ((RealVector2D{5, 5}), Viewport::get().getCenterInWorldPos());

    // Something is selected now, but the simulation stands still, so the view must not move yet.
    _facade->setSelection({40, 20}, 2);
    runFrame();
    EXPECT_EQ((RealVector2D{5, 5}), Viewport::get().getCenterInWorldPos());

    _facade->runSimulation();
    runFrame();
    _facade->pauseSimulation();
    auto center = Viewport::get().getCenterInWorldPos();
    EXPECT_NEAR(40.0f, center.x, 1.0f);
    EXPECT_NEAR(20.0f, center.y, 1.0f);

    // With nothing selected there is nothing to follow: a center set by hand must survive a
    // running frame.
    _facade->removeSelection();
    Viewport::get().setCenterInWorldPos({5, 5});
    _facade->runSimulation();
    runFrame();
    _facade->pauseSimulation();
    EXPECT_EQ((RealVector2D{5, 5}), Viewport::get().getCenterInWorldPos());
}

TEST_F(SpatialControlWindowTests, theStoredZoomSensitivityIsClampedWhenLoaded)
{
    GlobalSettings::get().setFloat("windows.spatial control.zoom sensitivity", 25);
    SpatialControlWindow window;
    window.init();
    EXPECT_FLOAT_EQ(1.1f, Viewport::get().getZoomSensitivity()) << "the largest sensitivity the window's slider offers";
    // Changed behind the window's back: shutdown has to store the viewport's present value, not
    // the one read by init.
    Viewport::get().setZoomSensitivity(1.05f);
    window.shutdown();
    EXPECT_FLOAT_EQ(1.05f, GlobalSettings::get().getFloat("windows.spatial control.zoom sensitivity", 0));
}

TEST_F(SpatialControlWindowTests, resizeButtonOpensTheResizeWorldDialog)
{
    SpatialControlWindow window;
    show(window);
    EXPECT_FALSE(ResizeWorldDialog::get().isOpen());
    clickText(IconResize);
    EXPECT_TRUE(ResizeWorldDialog::get().isOpen());
}
