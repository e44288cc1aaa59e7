/*
 * Checks how a view, the simulation parameters and the world size are turned into the grids and
 * source lights used for ray tracing. The helpers build a view and a parameter set,
 * computeRayTracingLayout combines them, and the tests compare the result with values worked out
 * by hand. They cover unusable views, grid sizes and their limits, the choice and merging of
 * lights, and the shadow grid. The expected numbers depend on the defaults in Source and on the
 * shared world size, so changing either shifts several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Rendering/Impl/RayTracing/RayTracingLayout.h"

namespace
{
    // The view size in pixels follows from the region and the zoom, which keeps the three
    // consistent: 100 by 60 world units at zoom 4 give 400 by 240 pixels.
    RenderView viewOf(RealVector2D const& upperLeft, RealVector2D const& lowerRight, float zoom)
    {
        RenderView result;
        result.zoom = zoom;
        result.rectUpperLeft = upperLeft;
        result.rectLowerRight = lowerRight;
        result.viewSize = {static_cast<int>((lowerRight.x - upperLeft.x) * zoom), static_cast<int>((lowerRight.y - upperLeft.y) * zoom)};
        return result;
    }

    // The defaults describe a source that shines but casts no shadow. Test rows list only the
    // leading members they change, so the order of the members matters.
    struct Source
    {
        RealVector2D position;
        float radius = 1.0f;
        float brightness = 1.0f;
        float range = 20.0f;
        float shadowStrength = 0.0f;
        FloatColorRGB color = {1.0f, 0.5f, 0.25f};
    };

    // Copies each source into the per-source arrays at its own index, so the order of the list is
    // the order in which the layout sees the sources. The list must fit into those arrays.
    SimulationParameters parametersWith(std::vector<Source> const& sources, bool borderless = false)
    {
        SimulationParameters result;
        result.numSources = static_cast<int>(sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            result.sourcePosition.sourceValues[i] = sources[i].position;
            // Shape 0 is the one the layout reports as circular, with the radius as its extent in
            // both directions.
            result.sourceShape.sourceValues[i] = 0;
            result.sourceRadius.sourceValues[i] = sources[i].radius;
            result.sourceLightBrightness.sourceValues[i] = sources[i].brightness;
            result.sourceLightRange.sourceValues[i] = sources[i].range;
            result.sourceShadowStrength.sourceValues[i] = sources[i].shadowStrength;
            result.sourceLightColor.sourceValues[i] = sources[i].color;
        }
        result.borderlessRendering.baseValue = borderless;
        return result;
    }

    IntVector2D const World = {1000, 1000};
}

TEST(RayTracingLayoutTests, viewsWithoutFiniteExtentOrZoomGiveTheEmptyLayout)
{
    auto infinity = std::numeric_limits<float>::infinity();
    auto nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one input: an infinite edge, a NaN corner, and a zoom of 0, at which a pixel
    // has no finite size in the world.
    std::vector<RenderView> views = {
        viewOf({0, 0}, {infinity, 60}, 4),
        viewOf({nan, 0}, {100, 60}, 4),
        viewOf({0, 0}, {100, 60}, 0),
    };
    for (auto const& view : views) {
        auto layout = computeRayTracingLayout(view, SimulationParameters(), World);
        EXPECT_TRUE(layout.isEmpty());
        EXPECT_EQ(RayTracingLayout(), layout);
    }
}

TEST(RayTracingLayoutTests, gridsFollowTheVisibleRegion)
{
    auto layout = computeRayTracingLayout(viewOf({0, 0}, {100, 60}, 4), SimulationParameters(), World);
    EXPECT_FLOAT_EQ(5.0f, layout.lightFalloffDistance);
    EXPECT_FLOAT_EQ(20.0f, layout.lightRange);
    EXPECT_FLOAT_EQ(0.5f, layout.gasNodeDistance);
    // The gas region is the view enlarged by the light range of 20 on every side, so it starts at
    // -20 and measures 140 by 100.
    EXPECT_EQ((RealVector2D{-20, -20}), layout.gasOrigin);
    // Nodes sit on both ends of the region, hence the extra one: 140 / 0.5 + 1 = 281 and 100 / 0.5
    // + 1 = 201. The coarser grids follow the same rule, for example 140 / 4 + 1 = 36 light
    // clusters.
    EXPECT_EQ((IntVector2D{281, 201}), layout.gasNodes);
    EXPECT_EQ(16, layout.blurRadius);
    EXPECT_FLOAT_EQ(5.2f, layout.blurDeviation);
    EXPECT_FLOAT_EQ(4.0f, layout.lightClusterSize);
    EXPECT_EQ((RealVector2D{-20, -20}), layout.lightClusterOrigin);
    EXPECT_EQ((IntVector2D{36, 26}), layout.lightClusters);
    EXPECT_FLOAT_EQ(1.0f, layout.irradianceNodeDistance);
    EXPECT_EQ((IntVector2D{141, 101}), layout.irradianceNodes);
    EXPECT_FLOAT_EQ(1.0f, layout.sourceLightNodeDistance);
    EXPECT_EQ((IntVector2D{141, 101}), layout.sourceLightNodes);
    EXPECT_TRUE(layout.sourceLights.empty());
    EXPECT_EQ((IntVector2D{0, 0}), layout.shadowGridNodes);
}

TEST(RayTracingLayoutTests, nodeCountsStayWithinTheImagesForHugeViews)
{
    // At the node distance of 0.5 from the test above, this width would need more than 200000 gas
    // nodes, so the spacing has to grow with the view. The width is the critical side, so only x
    // is checked.
    auto layout = computeRayTracingLayout(viewOf({0, 0}, {100000, 2000}, 0.01f), SimulationParameters(), {100000, 100000});
    EXPECT_LE(layout.gasNodes.x, 512);
    EXPECT_LE(layout.lightClusters.x, 256);
    EXPECT_LE(layout.irradianceNodes.x, 512);
    EXPECT_LE(layout.sourceLightNodes.x, 512);
    EXPECT_LE(layout.blurRadius, 32);
}

TEST(RayTracingLayoutTests, onlySourcesThatShineAndReachTheRegionBecomeLights)
{
    auto view = viewOf({0, 0}, {100, 60}, 4);
    struct Case
    {
        char const* name;
        Source source;
        bool borderless;
        RenderView view;
        bool expected;
    };
    auto viewAtRightBorder = viewOf({900, 0}, {1000, 60}, 4);
    // The world is 1000 wide, so a source at 990 has a copy at -10 whose range of 20 reaches into
    // the view. The source at 10 has a copy at 1010, but its range of 5 ends short of the world
    // edge at 1000. It counts only when borderless rendering lets the region extend past that
    // edge.
    std::vector<Case> cases = {
        {"shining inside", {{50, 30}}, false, view, true},
        {"no brightness", {{50, 30}, 1.0f, 0.0f}, false, view, false},
        {"no range", {{50, 30}, 1.0f, 1.0f, 0.0f}, false, view, false},
        {"far away", {{500, 30}}, false, view, false},
        {"periodic copy from the right border", {{990, 30}}, false, view, true},
        {"beyond the world edge without borderless rendering", {{10, 30}, 1.0f, 1.0f, 5.0f}, false, viewAtRightBorder, false},
        {"beyond the world edge with borderless rendering", {{10, 30}, 1.0f, 1.0f, 5.0f}, true, viewAtRightBorder, true},
    };
    for (auto const& c : cases) {
        auto layout = computeRayTracingLayout(c.view, parametersWith({c.source}, c.borderless), World);
        EXPECT_EQ(c.expected ? 1u : 0u, layout.sourceLights.size()) << c.name;
        // No source here has a shadow strength, so even a row that yields a light needs no shadow
        // grid.
        EXPECT_EQ((IntVector2D{0, 0}), layout.shadowGridNodes) << c.name;
    }
}

TEST(RayTracingLayoutTests, equalSourcesShareOneLightWithTheSumOfTheirColours)
{
    Source source{{50, 30}};
    source.brightness = 2.0f;
    Source other = source;
    other.position = {60, 30};
    // The equal sources are not neighbours in the list, so merging must not depend on adjacency.
    // Each contributes its colour times brightness 2, which is (2, 1, 0.5), and the pair adds up
    // to (4, 2, 1).
    auto layout = computeRayTracingLayout(viewOf({0, 0}, {100, 60}, 4), parametersWith({source, other, source}), World);
    // A wrong count has to end the test here, because the lines below index into the list.
    ASSERT_EQ(2u, layout.sourceLights.size());
    EXPECT_EQ((RealVector2D{50, 30}), layout.sourceLights[0].center);
    EXPECT_EQ((FloatColorRGB{4.0f, 2.0f, 1.0f}), layout.sourceLights[0].color);
    EXPECT_EQ((RealVector2D{60, 30}), layout.sourceLights[1].center);
    EXPECT_EQ((FloatColorRGB{2.0f, 1.0f, 0.5f}), layout.sourceLights[1].color);
    EXPECT_EQ((RealVector2D{1, 1}), layout.sourceLights[0].extent);
    EXPECT_TRUE(layout.sourceLights[0].circular);
}

TEST(RayTracingLayoutTests, shadowGridCoversTheGasRegionAndTheShadowedSourcesWithinItsNodeLimit)
{
    Source source{{50, 30}};
    source.shadowStrength = 3.0f;
    auto layout = computeRayTracingLayout(viewOf({0, 0}, {100, 60}, 4), parametersWith({source}), World);
    ASSERT_EQ(1u, layout.sourceLights.size());
    // The strength of 3 is limited to a share of 1.
    EXPECT_FLOAT_EQ(1.0f, layout.sourceLights[0].blockableShare);

    // The gas region is cut to the world, (0, 0) to (120, 80), and enlarged by 4 gas node distances.
    EXPECT_LE(layout.shadowGridOrigin.x, -2.0f);
    EXPECT_LE(layout.shadowGridOrigin.y, -2.0f);
    // The grid stores its origin, spacing and node count, so the far corner has to be derived. n
    // nodes span n - 1 gaps.
    auto upper = RealVector2D{
        layout.shadowGridOrigin.x + (layout.shadowGridNodes.x - 1) * layout.shadowGridNodeDistance,
        layout.shadowGridOrigin.y + (layout.shadowGridNodes.y - 1) * layout.shadowGridNodeDistance};
    // The margin is 4 * 0.5 = 2, which moves the far corner from (120, 80) to (122, 82). At a
    // spacing of 1, covering -2 to 122 takes at least 125 nodes, well below the limit of 512.
    EXPECT_GE(upper.x, 122.0f);
    EXPECT_GE(upper.y, 82.0f);
    EXPECT_LE(layout.shadowGridNodes.x, 512);
    EXPECT_LE(layout.shadowGridNodes.y, 512);
    EXPECT_FLOAT_EQ(1.0f, layout.shadowGridNodeDistance);
}
