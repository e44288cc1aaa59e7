/*
 * Checks how a viewport of 800 x 600 pixels maps between view pixels and world positions, and how
 * its zoom is changed and limited. The fixture installs a facade that reports a world of 1000 x
 * 500, so wrapping and the lowest navigation zoom can be worked out by hand, and starts at zoom 1
 * with the centre at (0, 0). The parameterised fixtures run tables of positions on top of that
 * start state, while the plain tests change what they need and read the viewport back.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Gui/Core/Viewport.h"
#include "TestCaseName.h"

namespace
{
    // The real facade with a world size of the test's choice and no simulation.
    class WorldSizeFacade : public _SimulationFacadeImpl
    {
    public:
        IntVector2D getWorldSize() const override { return worldSize; }
        IntVector2D worldSize = {1000, 500};
    };

    class ViewportTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            _facade = std::make_shared<WorldSizeFacade>();
            SimulationFacade::setInstance(_facade);
            // The middle of this view is pixel (400, 300), which is where the world centre appears
            // in the cases below.
            viewport.setViewSize({800, 600});
            viewport.setZoomFactor(1.0f);
            viewport.setCenterInWorldPos({0, 0});
        }
        // The instance is global, so it is withdrawn here; otherwise the facade would outlive the
        // fixture and reach later tests.
        void TearDown() override { SimulationFacade::setInstance(nullptr); }

        std::shared_ptr<WorldSizeFacade> _facade;
        Viewport viewport;
    };

    // One pair of matching points, checked in both directions: worldPos = center + (viewPos -
    // (400, 300)) / zoom.
    struct MappingCase
    {
        float zoom;
        RealVector2D center;
        RealVector2D viewPos;
        RealVector2D worldPos;
    };

    class ViewportMappingTests
        : public ViewportTests
        , public testing::WithParamInterface<MappingCase>
    {};

    struct WrapCase
    {
        RealVector2D center;
        RealVector2D worldPos;
        RealVector2D wrappedWorldPos;  // the copy of worldPos inside one world size around the centre
    };

    class ViewportWrapTests
        : public ViewportTests
        , public testing::WithParamInterface<WrapCase>
    {};
}

TEST_P(ViewportMappingTests, mapsViewToWorldAndBack)
{
    auto const& parameters = GetParam();
    viewport.setZoomFactor(parameters.zoom);
    viewport.setCenterInWorldPos(parameters.center);
    auto world = viewport.mapViewToWorldPosition(parameters.viewPos);
    EXPECT_NEAR(parameters.worldPos.x, world.x, 1e-3f);
    EXPECT_NEAR(parameters.worldPos.y, world.y, 1e-3f);
    // Passing false asks for the plain mapping without wrapping. The tolerance is wider than above
    // because an error in world units grows by the zoom, up to 4 here, when it turns into pixels.
    auto view = viewport.mapWorldToViewPosition(parameters.worldPos, false);
    EXPECT_NEAR(parameters.viewPos.x, view.x, 1e-2f);
    EXPECT_NEAR(parameters.viewPos.y, view.y, 1e-2f);
}

// In the last case the view corner lies (400, 300) pixels from the middle, which at zoom 4 is
// (100, 75) in the world: (500, 250) + (100, 75) = (600, 325).
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ViewportMappingTests,
    testing::Values(
        MappingCase{1.0f, {0, 0}, {400, 300}, {0, 0}},
        MappingCase{1.0f, {0, 0}, {0, 0}, {-400, -300}},
        MappingCase{2.0f, {100, 50}, {400, 300}, {100, 50}},
        MappingCase{2.0f, {100, 50}, {0, 0}, {-100, -100}},
        MappingCase{4.0f, {500, 250}, {800, 600}, {600, 325}}),
    [](auto const& info) {
        auto const& mapping = info.param;
        // The view position belongs in the name because the first two cases share zoom and centre,
        // and GoogleTest needs unique names within a suite.
        return TestCaseName::fromParts("zoom", mapping.zoom, "center", mapping.center.x, mapping.center.y, "view", mapping.viewPos.x, mapping.viewPos.y);
    });

TEST_P(ViewportWrapTests, borderlessMappingTakesTheCopyAroundTheViewCentre)
{
    auto const& parameters = GetParam();
    // Around the centre (0, 0) the window runs from -500 to 500 and from -250 to 250, so (900,
    // 400) becomes (-100, -100).
    viewport.setCenterInWorldPos(parameters.center);
    auto wrapped = viewport.mapWorldToViewPosition(parameters.worldPos, true);
    // The expected pixel comes from the unwrapped mapping of a position wrapped by hand, so only
    // the choice of the copy is tested.
    auto direct = viewport.mapWorldToViewPosition(parameters.wrappedWorldPos, false);
    EXPECT_NEAR(direct.x, wrapped.x, 1e-2f);
    EXPECT_NEAR(direct.y, wrapped.y, 1e-2f);
}

// World 1000 x 500: around the centre (500, 250) the window of one world size is [0, 1000) x [0, 500).
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ViewportWrapTests,
    testing::Values(
        WrapCase{{500, 250}, {100, 100}, {100, 100}},
        WrapCase{{500, 250}, {1100, 100}, {100, 100}},
        WrapCase{{500, 250}, {-900, -400}, {100, 100}},
        WrapCase{{500, 250}, {3100, 1100}, {100, 100}},
        WrapCase{{0, 0}, {900, 400}, {-100, -100}},
        WrapCase{{0, 0}, {-600, 300}, {400, -200}}),
    [](auto const& info) {
        auto const& wrap = info.param;
        return TestCaseName::fromParts("center", wrap.center.x, wrap.center.y, "world", wrap.worldPos.x, wrap.worldPos.y);
    });

TEST_F(ViewportTests, visibleRectangleEndsAtTheLastPixel)
{
    viewport.setCenterInWorldPos({400, 300});
    auto [topLeft, bottomRight] = viewport.getVisibleWorldRect();
    EXPECT_EQ(RealVector2D(0, 0), topLeft);
    // Centre plus half the view would be (800, 600), but the last pixel inside the view is (799,
    // 599).
    EXPECT_EQ(RealVector2D(799, 599), bottomRight);
}

TEST_F(ViewportTests, zoomKeepsTheWorldPositionUnderTheMouse)
{
    viewport.setZoomFactor(4.0f);
    viewport.setCenterInWorldPos({500, 250});
    auto before = viewport.mapViewToWorldPosition({100, 200});
    // Pixel (100, 200) shows (425, 225) at zoom 4. To keep it there at zoom 6 the centre has to
    // move from (500, 250) to about (475, 241.7).
    viewport.zoom({100, 200}, 1.5f);
    EXPECT_FLOAT_EQ(6.0f, viewport.getZoomFactor()) << "no damping between 1 and 30";
    auto after = viewport.mapViewToWorldPosition({100, 200});
    EXPECT_NEAR(before.x, after.x, 1e-3f);
    EXPECT_NEAR(before.y, after.y, 1e-3f);

    viewport.zoom({400, 300}, 1.5f);
    auto center = viewport.getCenterInWorldPos();
    auto afterCenterZoom = viewport.mapViewToWorldPosition({400, 300});
    EXPECT_NEAR(center.x, afterCenterZoom.x, 1e-3f);
    EXPECT_NEAR(center.y, afterCenterZoom.y, 1e-3f);
}

TEST_F(ViewportTests, zoomIsDampedNearTheEndsAndStaysInItsRange)
{
    viewport.setZoomFactor(150.0f);
    viewport.zoom({400, 300}, 2.0f);
    EXPECT_FLOAT_EQ(200.0f, viewport.getZoomFactor()) << "150 * sqrt(2) = 212 is clamped";

    viewport.setZoomFactor(60.0f);
    viewport.zoom({400, 300}, 2.0f);
    // Works out the damping by hand: ln 2 / 1.4 is about 0.495, which gives an exponent of about
    // 0.754 and a zoom of about 101.2 instead of 120. With the damping at its cap of 1 the
    // exponent is 0.5, the square root of the case above.
    auto damping = std::min(1.0f, std::log(2.0f) / 1.4f);
    auto exponent = 1.0f - 0.5f * damping * damping * (3.0f - 2.0f * damping);
    EXPECT_NEAR(60.0f * std::pow(2.0f, exponent), viewport.getZoomFactor(), 1e-3f);

    viewport.setZoomFactor(0.03f);
    // Ten halvings reach the lower end in spite of the damping, so the factor has to come to rest
    // at 0.02.
    for (int i = 0; i < 10; ++i) {
        viewport.zoom({400, 300}, 0.5f);
    }
    EXPECT_FLOAT_EQ(0.02f, viewport.getZoomFactor());
}

TEST_F(ViewportTests, navigationZoomKeepsTheWorldInSight)
{
    // The world of 1000 x 500 fills half of the 800 x 600 view at zoom 0.4.
    viewport.setCenterInWorldPos({500, 250});
    // A tenth of zoom 1 would be 0.1, but the width sets the floor: 0.5 * 800 / 1000 = 0.4.
    viewport.zoomInsideWorld({400, 300}, 0.1f);
    EXPECT_FLOAT_EQ(0.4f, viewport.getZoomFactor());
    viewport.zoomInsideWorld({400, 300}, 2.0f);
    EXPECT_FLOAT_EQ(0.8f, viewport.getZoomFactor());

    viewport.setZoomFactor(0.1f);
    viewport.zoomInsideWorld({400, 300}, 0.5f);
    EXPECT_FLOAT_EQ(0.1f, viewport.getZoomFactor()) << "a zoom below the overview, set by other means, is neither lowered nor raised";

    viewport.setZoomFactor(4.0f);
    viewport.setCenterInWorldPos({20, 480});
    for (int notch = 0; notch < 8; ++notch) {
        // The corner pixel shows about (-80, 554.75) at first. Holding that point fixed down to
        // zoom 0.4 would put the centre at y = -192.75, outside the world, so the centre has to be
        // limited on the way.
        viewport.zoomInsideWorld({0, 599}, 0.5f);
        auto center = viewport.getCenterInWorldPos();
        EXPECT_TRUE(center.x >= 0 && center.x <= 1000 && center.y >= 0 && center.y <= 500) << center.x << ", " << center.y;
    }
    EXPECT_FLOAT_EQ(0.4f, viewport.getZoomFactor());
}

TEST_F(ViewportTests, zoomSensitivityIsKeptBetweenOneAndTen)
{
    viewport.setZoomSensitivity(0.5f);
    EXPECT_FLOAT_EQ(1.0f, viewport.getZoomSensitivity());
    viewport.setZoomSensitivity(20.0f);
    EXPECT_FLOAT_EQ(10.0f, viewport.getZoomSensitivity());
    viewport.setZoomSensitivity(1.3f);
    EXPECT_FLOAT_EQ(1.3f, viewport.getZoomSensitivity());
}
