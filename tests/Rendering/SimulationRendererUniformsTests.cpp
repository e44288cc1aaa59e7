/*
 * Checks the numbers that the render passes are fed with: uniforms, repetition counts, scissor
 * rectangles and the conditions for skipping a pass. The tests call the functions directly with a
 * view and parameters or uniforms, so they draw nothing and create no world. Many of the values
 * depend on the screen zoom, which is the zoom divided by the render scale, and tables list it
 * with the expected results. Several functions must agree with each other, for instance where one
 * pass takes over the work of a skipped one, and those are tested together.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Rendering/Impl/SimulationRenderer.h"
#include "Rendering/Impl/SimulationRenderer/DetonationAndBloomBlocks.h"
#include "Rendering/Impl/SimulationRenderer/FluidBlock.h"
#include "Rendering/Impl/SimulationRenderer/NonFluidBlock.h"
#include "Rendering/Impl/SimulationRenderer/OverlayBlock.h"
#include "Rendering/Impl/SimulationRenderer/RasterizedGraph.h"

namespace
{
    // Default parameters for functions whose tested results depend on the view alone.
    SimulationParameters const NoParameters;

    // Sets size, zoom and render scale only; the world rectangle keeps its default. To get a
    // certain screen zoom at a render scale, multiply the two: zoom 55 at scale 2 is screen zoom
    // 27.5.
    RenderView viewAt(float zoom, float renderScale = 1.0f, IntVector2D const& size = {200, 100})
    {
        RenderView result;
        result.viewSize = size;
        result.zoom = zoom;
        result.renderScale = renderScale;
        return result;
    }

    // A missing name or a value of another type throws, which fails the test, so a renamed or
    // retyped uniform does not go unnoticed.
    float floatOf(UniformMap const& uniforms, std::string const& name)
    {
        return std::get<float>(uniforms.at(name));
    }

    // Returns the offset and the width, not the right end. The rectangle must be present.
    std::pair<int32_t, uint32_t> xRangeOf(std::optional<VkRect2D> const& rect)
    {
        return {rect->offset.x, rect->extent.width};
    }
}

TEST(SimulationRendererUniformsTests, zoomFadeFactorRisesSmoothlyBetweenScreenZoom15And40)
{
    struct Case
    {
        float zoom, renderScale, expected;
    };
    // Below 15 and above 40 the factor stays at 0 and 1. Halfway, at 27.5, it is 0.5, and zoom 55
    // at render scale 2 gives the same because only the screen zoom counts.
    for (auto [zoom, renderScale, expected] : std::vector<Case>{{15, 1, 0}, {10, 1, 0}, {27.5f, 1, 0.5f}, {40, 1, 1}, {100, 1, 1}, {55, 2, 0.5f}}) {
        EXPECT_NEAR(expected, SimulationRenderer::calcZoomFadeFactor(viewAt(zoom, renderScale)), 1e-6f) << zoom << "/" << renderScale;
    }
}

// At render scale 2. Below screen zoom 33.3 the upsampling blurs are skipped: the final merge enlarges the bloom
// itself, by one level, or from the coarsest level at once where that level is blurred by at least 4 of its texels
// (all but the farthest view here); the upsampling passes are then skipped.
TEST(SimulationRendererUniformsTests, bloomPyramidLosesLevelsAndStrengthensBlursBelowEachThreshold)
{
    struct Case
    {
        float screenZoom;
        int downsampling;
        int upsampling;
        float outputScale;
        float strength;
    };
    auto const nan = std::numeric_limits<float>::quiet_NaN();
    // Each lost downsampling level strengthens the blur, first by 3.5 (0.035 to 0.1225), then by
    // 2.5 each time. With all upsampling passes in use there is one more of them than downsampling
    // passes. An enlargement from the coarsest level at once is 2 to the power of levels plus one,
    // so 6 levels give 128 and 3 levels give 16.
    std::vector<Case> const cases = {
        {150, 8, 9, 1, 0.035f},
        {100, 8, 9, 1, 0.035f},
        {99.9f, 7, 8, 1, 0.1225f},
        {50, 7, 8, 1, 0.1225f},
        {49.9f, 6, 7, 1, 0.30625f},
        {33.4f, 6, 7, 1, 0.30625f},
        {33.3f, 6, 1, 128, 0.30625f},
        {25, 6, 1, 128, 0.30625f},
        {20, 5, 1, 64, 0.765625f},
        {12, 5, 1, 64, 0.765625f},
        {6, 4, 1, 32, 1.9140625f},
        {5.99f, 3, 1, 16, 4.78515625f},
        {0.2f, 3, 3, 2, 4.78515625f},
        {nan, 8, 9, 1, 0.035f},
    };
    for (auto [screenZoom, downsampling, upsampling, outputScale, strength] : cases) {
        // Doubling a float is exact, so the division by render scale 2 gives back the listed
        // number and the cases hit the thresholds precisely. The last case, not a number, has to
        // get the settings of a close view.
        auto view = viewAt(screenZoom * 2, 2);
        EXPECT_EQ(downsampling, bloomDownsampleRepetitions(view)) << screenZoom;
        EXPECT_EQ(upsampling, bloomUpsampleRepetitions(view)) << screenZoom;
        EXPECT_EQ(outputScale, bloomOutputScale(view)) << screenZoom;
        EXPECT_FLOAT_EQ(strength, floatOf(bloomBlurStrength(NoParameters, view), "strength")) << screenZoom;
    }
}

TEST(SimulationRendererUniformsTests, bloomScissorsCoverTheCentredContentPlusTheBlurMargin)
{
    // Zoom 20: blur strength 0.765625, so ceil(s × zoom) = 16; five downsampling levels.
    auto view = viewAt(20, 1, {1001, 601});
    struct Case
    {
        // The expected rectangle is a centred share of the viewport, the fraction, widened by the
        // margin in pixels on each side.
        std::optional<VkRect2D> rect;
        float fraction, margin;
    };
    // The fraction halves with each downsampling level and doubles again on the way up. The
    // upsampling margin grows from step to step: the first has 2 * 20 + 2 + 1 = 43 pixels, the
    // second 2 * 43 + 2 + 1 = 89. With borderless rendering the fluid clouds cover half of the
    // viewport instead of a quarter.
    std::vector<Case> const cases = {
        {firstDownsampleScissor({}, view, 0), 0.5f, 2},
        {bloomBlurScissor({}, view, 0), 0.25f, 16 + 4},
        {bloomBlurScissor({}, view, 2), 1.0f / 16, 16 + 4},
        {bloomDownsampleScissor({}, view, 0), 0.25f, 16 + 4},
        {bloomDownsampleScissor({}, view, 3), 1.0f / 32, 16 + 4},
        {bloomUpsampleScissor({}, view, 0), 1.0f / 32, 2 * 20 + 2 + 1},
        {bloomUpsampleScissor({}, view, 1), 1.0f / 16, 2 * (2 * 20 + 2 + 1) + 2 + 1},
        {fluidBlurScissor({{"borderlessRendering", 0}}, view, 0), 0.25f, 2 + 4},
        {fluidBlurScissor({{"borderlessRendering", 1}}, view, 0), 0.5f, 2 + 4},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto const& [rect, fraction, margin] = cases[i];
        ASSERT_TRUE(rect.has_value());
        for (auto [size, offset, extent] : {std::tuple{1001.0f, rect->offset.x, rect->extent.width}, std::tuple{601.0f, rect->offset.y, rect->extent.height}}) {
            // Rounds outwards on both sides so that no partly covered pixel is cut off. For the
            // first case and size 1001 the range is 248.25 to 752.75, which gives offset 248 and
            // extent 753 - 248 = 505.
            auto low = std::floor(size / 2 - (fraction * size / 2 + margin));
            auto high = std::ceil(size / 2 + fraction * size / 2 + margin);
            EXPECT_EQ(static_cast<int32_t>(low), offset) << "case " << i << ", size " << size;
            EXPECT_EQ(static_cast<uint32_t>(high - low), extent) << "case " << i << ", size " << size;
        }
    }
}

TEST(SimulationRendererUniformsTests, bloomScissorsNeverLeaveTheViewport)
{
    auto view = viewAt(20, 1, {101, 61});
    auto levels = bloomDownsampleRepetitions(view);
    // The last upsampling step covers the whole width, so its margin would lie outside and is cut
    // away.
    EXPECT_EQ((std::pair<int32_t, uint32_t>{0, 101}), xRangeOf(bloomUpsampleScissor({}, view, levels)));
    // A quarter of 41 pixels plus a margin of 20 on each side would run from -4.6 to 45.6; the
    // result is limited to 0 to 41.
    EXPECT_EQ((std::pair<int32_t, uint32_t>{0, 41}), xRangeOf(bloomBlurScissor({}, viewAt(20, 1, {41, 31}), 0)));
    auto firstLevel = firstDownsampleScissor({}, view, 0);
    EXPECT_EQ((std::pair<int32_t, uint32_t>{23, 55}), xRangeOf(firstLevel)) << "floor of 23.25 and ceiling of 77.75";
}

TEST(SimulationRendererUniformsTests, objectLayerFusesIntoBodiesBetweenScreenZoom4And16)
{
    struct Case
    {
        float screenZoom, brightness, sizeScale, effectStrength, objectWeight;
    };
    // Between 4 and 16 the values are interpolated: screen zoom 10 is halfway, so brightness is
    // (0.54 + 1) / 2 = 0.77 and the weight (2 + 1.3) / 2 = 1.65. Below 2 the brightness drops
    // further, to half at 1, while the other values stay.
    std::vector<Case> const cases = {
        {1, 0.27f, 0.87f, 0, 2.0f},
        {2, 0.54f, 0.87f, 0, 2.0f},
        {4, 0.54f, 0.87f, 0, 2.0f},
        {10, 0.77f, 0.935f, 0.5f, 1.65f},
        {16, 1, 1, 1, 1.3f},
        {40, 1, 1, 1, 1.3f},
    };
    for (auto [screenZoom, brightness, sizeScale, effectStrength, objectWeight] : cases) {
        auto view = viewAt(screenZoom * 3, 3);
        auto sprites = objectSpriteUniforms(NoParameters, view);
        EXPECT_NEAR(brightness, floatOf(sprites, "brightness"), 1e-5f) << screenZoom;
        EXPECT_NEAR(sizeScale, floatOf(sprites, "sizeScale"), 1e-5f) << screenZoom;
        EXPECT_NEAR(SimulationRenderer::calcZoomFadeFactor(view), floatOf(sprites, "solidDetailVisibility"), 1e-6f) << screenZoom;
        EXPECT_NEAR(effectStrength, floatOf(roundedBodiesUniforms(NoParameters, view), "effectStrength"), 1e-5f) << screenZoom;
        auto merge = objectLayerMergeUniforms(NoParameters, view);
        EXPECT_NEAR(objectWeight, floatOf(merge, "colorFactor2"), 1e-5f) << screenZoom;
        // The merge thresholds the layer exactly while the threshold pass is skipped with the rounding.
        auto unfused = isBodyFusionOff(roundedBodiesUniforms(NoParameters, view), view);
        // The fusion passes may be left out only when their effect is exactly 0, since at any
        // other strength the picture would change visibly at the switch.
        EXPECT_EQ(effectStrength == 0, unfused) << screenZoom;
        EXPECT_EQ(unfused ? 1 : 0, std::get<int>(merge.at("input2Thresholded"))) << screenZoom;
    }
}

TEST(SimulationRendererUniformsTests, blursAndFarDimmingAreSkippedWhereTheyWouldDoNothing)
{
    // A blur is skipped while its strength times the zoom is below one pixel: 0.1 * 9.9 is
    // skipped, 0.1 * 10 is not. With zoomDependent at 0 the render scale takes the place of the
    // zoom, so even zoom 100 does not keep that blur.
    UniformMap fluidBlur = {{"strength", 0.1f}, {"zoomDependent", 1}};
    EXPECT_TRUE(isZoomDependentBlurSkipped(fluidBlur, viewAt(9.9f)));
    EXPECT_FALSE(isZoomDependentBlurSkipped(fluidBlur, viewAt(10)));
    UniformMap renderScaleBlur = {{"strength", 0.1f}, {"zoomDependent", 0}};
    EXPECT_TRUE(isZoomDependentBlurSkipped(renderScaleBlur, viewAt(100, 9.9f)));
    EXPECT_FALSE(isZoomDependentBlurSkipped(renderScaleBlur, viewAt(1, 10)));

    // Here the product with the screen zoom works the other way round: 8 * 0.125 = 1 means no
    // dimming, 8 * 0.0625 = 0.5 means dimming. Zoom 0.25 at render scale 4 is screen zoom 0.0625
    // and is dimmed as well.
    UniformMap dimming = {{"strength", 8.0f}};
    EXPECT_TRUE(isFarDimmingSkipped(dimming, viewAt(0.125f)));
    EXPECT_FALSE(isFarDimmingSkipped(dimming, viewAt(0.0625f)));
    EXPECT_FALSE(isFarDimmingSkipped(dimming, viewAt(0.25f, 4)));
}

TEST(SimulationRendererUniformsTests, overlayUniformsFollowTheParameters)
{
    struct Case
    {
        float glow, bloom, bright;
    };
    // The bloom factor is 0.7 * glow and the third factor 0.21 - 0.7 * glow, so it reaches 0 at
    // glow 0.3 and turns negative above. The second factor stays at 1.2 regardless of glow.
    for (auto [glow, bloom, bright] : std::vector<Case>{{0, 0, 0.21f}, {1, 0.7f, -0.49f}, {0.3f, 0.21f, 0}}) {
        SimulationParameters parameters;
        parameters.glow.baseValue = glow;
        auto uniforms = bloomCombineUniforms(parameters, {});
        EXPECT_NEAR(bloom, floatOf(uniforms, "colorFactor1"), 1e-6f) << glow;
        EXPECT_NEAR(1.2f, floatOf(uniforms, "colorFactor2"), 1e-6f) << glow;
        EXPECT_NEAR(bright, floatOf(uniforms, "colorFactor3"), 1e-6f) << glow;
    }

    SimulationParameters parameters;
    parameters.backgroundColor.baseValue = {0.1f, 0.2f, 0.3f};
    parameters.borderlessRendering.baseValue = true;
    auto background = backgroundUniforms(parameters, {});
    EXPECT_EQ((FloatColorRGB{0.1f, 0.2f, 0.3f}), std::get<FloatColorRGB>(background.at("background")));
    EXPECT_EQ(1, std::get<int>(background.at("borderlessRendering")));

    for (auto gridLines : {false, true}) {
        parameters.gridLines.baseValue = gridLines;
        auto uniforms = gridLineUniforms(parameters, {});
        EXPECT_EQ(gridLines ? 1 : 0, std::get<int>(uniforms.at("gridLines")));
        // The skip condition reads the uniforms and not the parameters, so it has to match what
        // gridLineUniforms wrote.
        EXPECT_EQ(!gridLines, isGridLinesOff(uniforms, {}));
    }
}

TEST(SimulationRendererUniformsTests, backgroundIsAClearOnlyWhereItHasOneColourEverywhere)
{
    FloatColorRGB colour{0.1f, 0.2f, 0.3f};
    struct Case
    {
        RealVector2D upperLeft;
        bool borderless;
        bool cleared;
    };
    // A view of 100 x 50 pixels at zoom 2 shows 50 x 25 units of a world of 100 x 100.
    for (auto const& [upperLeft, borderless, cleared] : std::vector<Case>{
             {{0, 0}, false, true},
             {{50, 75}, false, true},
             {{51, 0}, false, false},
             {{-1, 10}, false, false},
             {{10, 76}, false, false},
             {{-1, 10}, true, true},
         }) {
        RenderView view;
        view.viewSize = {100, 50};
        view.zoom = 2.0f;
        view.rectUpperLeft = upperLeft;
        UniformMap uniforms = {{"background", colour}, {"borderlessRendering", borderless ? 1 : 0}};
        auto fill = uniformBackground(uniforms, view, {100, 100});
        EXPECT_EQ(cleared, fill.has_value()) << upperLeft.x << ", " << upperLeft.y;
        if (fill) {
            EXPECT_EQ(colour, *fill);
        }
    }
}
