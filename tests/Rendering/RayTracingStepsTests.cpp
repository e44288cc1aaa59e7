/*
 * Checks the CPU-side decisions around the ray-tracing passes, mostly as tables of inputs and
 * expected results: buffer growth, access planning, workgroup counts, step activation, the need
 * for scene geometry and the generated shader header. The functions under test are called directly
 * with plain values, and no graphics context is set up here. Refused input is recognised by the
 * exact text of the exception, so a changed CHECK expression also changes the expectation.
 */
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Rendering/Impl/RayTracing/RayTracingAccess.h"
#include "Rendering/Impl/RayTracing/RayTracingComputePipeline.h"
#include "Rendering/Impl/RayTracing/RayTracingResources.h"
#include "Rendering/Impl/RayTracing/RayTracingShaderHeader.h"
#include "Rendering/Impl/RayTracing/RayTracingSteps.h"

namespace
{
    // Returns an empty string if nothing is thrown, so a call that wrongly succeeds fails the
    // comparison with a non-empty expected message.
    std::string messageOf(std::function<void()> const& action)
    {
        try {
            action();
        } catch (std::exception const& exception) {
            return exception.what();
        }
        return {};
    }
}

TEST(RayTracingStepsTests, sceneCapacitiesGrowByHalfAgainAndNeverShrink)
{
    struct Case
    {
        RayTracingSceneCapacities current;
        RayTracingSceneCapacities needs;
        RayTracingSceneCapacities expected;
    };
    // Each of the three capacities is handled on its own, with 4096 as the minimum. A need of 5000
    // exceeds 4096 and becomes 5000 x 1.5 = 7500; 7000 still fits into that, while 8000 leads to
    // 12000. In the last row the first value stays at 12000 although only 100 are needed, and the
    // third grows to 7500.
    std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}, {4096, 4096, 4096}},
        {{4096, 4096, 4096}, {5000, 10, 10}, {7500, 4096, 4096}},
        {{7500, 4096, 4096}, {7000, 10, 10}, {7500, 4096, 4096}},
        {{7500, 4096, 4096}, {8000, 10, 10}, {12000, 4096, 4096}},
        {{12000, 4096, 4096}, {100, 10, 5000}, {12000, 4096, 7500}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.expected, growSceneCapacities(c.current, c.needs)) << c.needs.objects << ", " << c.needs.triangles;
    }
}

TEST(RayTracingStepsTests, accessesBecomeClearsAndBarriersInListOrder)
{
    // Buffers and images are mixed on purpose: the plan sorts them into separate lists but keeps
    // the given order within each list.
    auto plan = planRayTracingAccess({
        {RayTracingResource::occlusionAccumulation, RayTracingAccess::Clear},
        {RayTracingResource::spheres, RayTracingAccess::Write},
        {RayTracingResource::scene, RayTracingAccess::Read},
        {RayTracingResource::gasImage, RayTracingAccess::Read},
        {RayTracingResource::sceneColor, RayTracingAccess::Write},
    });
    // A cleared buffer shows up twice, here and in the barrier list below, because the shader
    // still accesses it after the clear.
    EXPECT_EQ((std::vector<RayTracingResource>{RayTracingResource::occlusionAccumulation}), plan.clears);
    // The scene gets a usage of its own since it is read through ray queries and not as a storage
    // buffer.
    EXPECT_EQ(
        (std::vector<std::pair<RayTracingResource, BufferUsage>>{
            {RayTracingResource::occlusionAccumulation, BufferUsage::storageReadWrite},
            {RayTracingResource::spheres, BufferUsage::storageReadWrite},
            {RayTracingResource::scene, BufferUsage::rayQueryRead}}),
        plan.buffers);
    EXPECT_EQ(
        (std::vector<std::pair<RayTracingResource, ImageUsage>>{
            {RayTracingResource::gasImage, ImageUsage::storageRead}, {RayTracingResource::sceneColor, ImageUsage::storageReadWrite}}),
        plan.images);
}

TEST(RayTracingStepsTests, refusedAccessesNameTheirFault)
{
    struct Case
    {
        RayTracingAccesses accesses;
        std::string expected;
    };
    // Clearing is refused for spheres although occlusionAccumulation accepts it above, the scene
    // may not be written by a step, and a raw number cast to the enum has to raise an error
    // instead of being ignored.
    std::vector<Case> cases = {
        {{{RayTracingResource::spheres, RayTracingAccess::Clear}}, "not implemented"},
        {{{RayTracingResource::sceneColor, RayTracingAccess::Clear}}, "not implemented"},
        {{{RayTracingResource::scene, RayTracingAccess::Write}}, "CHECK failed with expression: !write"},
        {{{static_cast<RayTracingResource>(17), RayTracingAccess::Read}}, "not implemented"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.expected, messageOf([&] { planRayTracingAccess(c.accesses); }));
    }
}

TEST(RayTracingStepsTests, dispatchesRoundUpAndSkipEmptyCounts)
{
    // 100 items in groups of 64 need two groups, the second partly filled; rounding down would
    // leave 36 items unprocessed.
    EXPECT_EQ((IntVector2D{2, 1}), getWorkgroupCount({100, 1}, {64, 1}));
    EXPECT_EQ((IntVector2D{2, 2}), getWorkgroupCount({16, 9}, {8, 8}));
    // One empty or negative dimension is enough to drop the whole dispatch, which the caller sees
    // as nullopt and not as a count of zero.
    EXPECT_EQ(std::nullopt, getWorkgroupCount({0, 5}, {8, 8}));
    EXPECT_EQ(std::nullopt, getWorkgroupCount({5, 0}, {8, 8}));
    EXPECT_EQ(std::nullopt, getWorkgroupCount({-3, 5}, {8, 8}));
}

TEST(RayTracingStepsTests, computeStepsRunOnlyWhenTheFrameAsksForThem)
{
    auto describe = [](bool onlyWithScene, bool skipWhenAccumulated, bool skipWhenUnchanged, bool onlyWithAntiAliasing) {
        RayTracingComputeStepDescription result;
        result.onlyWithScene = onlyWithScene;
        result.skipWhenAccumulated = skipWhenAccumulated;
        result.skipWhenFrameConstantsUnchanged = skipWhenUnchanged;
        result.onlyWhenAccumulatingOrTissueVisible = onlyWithAntiAliasing;
        return result;
    };
    // Every condition has the value that lets a step run, so the cases using it show that a flag
    // alone does not block.
    RayTracingStepConditions ordinary{false, true, false, true};
    struct Case
    {
        char const* name;
        RayTracingComputeStepDescription description;
        RayTracingStepConditions conditions;
        bool expected;
    };
    // Each flag looks at one condition. The first row sets all four conditions to their blocking
    // values and still expects the step to run, because without flags none of them matters.
    std::vector<Case> cases = {
        {"no flags", describe(false, false, false, false), {true, false, true, false}, true},
        {"scene step zoomed out without shining sources", describe(true, false, false, false), {false, false, false, true}, false},
        {"scene step with scene", describe(true, false, false, false), ordinary, true},
        {"first accumulated frame", describe(false, true, false, false), {false, true, false, true}, true},
        {"later accumulated frame", describe(false, true, false, false), {true, true, false, true}, false},
        {"unchanged frame", describe(false, false, true, false), {false, true, true, true}, false},
        {"anti-aliasing without tissue or accumulation", describe(false, false, false, true), {false, true, false, false}, false},
        {"anti-aliasing with tissue", describe(false, false, false, true), ordinary, true},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.expected, isRayTracingComputeStepActive(c.description, c.conditions)) << c.name;
    }
}

TEST(RayTracingStepsTests, sceneIsNeededForVisibleTissueOrAShiningSource)
{
    RenderView view;
    view.renderScale = 1.0f;
    SimulationParameters noSources;
    SimulationParameters darkSource;
    darkSource.numSources = 1;
    // The source is counted in numSources but gives no light, which separates the mere presence of
    // a source from its brightness.
    darkSource.sourceLightBrightness.sourceValues[0] = 0.0f;
    SimulationParameters shiningSource = darkSource;
    shiningSource.sourceLightBrightness.sourceValues[0] = 0.5f;
    struct Case
    {
        float screenZoom;
        SimulationParameters parameters;
        bool expected;
    };
    // At zoom 4 tissue is invisible, so the answer depends on a shining source alone; from zoom 5
    // in this table the scene is needed even without sources.
    std::vector<Case> cases = {{4, noSources, false}, {4, darkSource, false}, {4, shiningSource, true}, {5, noSources, true}, {10, noSources, true}};
    for (auto const& c : cases) {
        view.zoom = c.screenZoom;
        EXPECT_EQ(c.expected, _RayTracingResources::needsSceneGeometry(view, c.parameters)) << c.screenZoom;
    }
    view.zoom = 4;
    // Compared exactly, because a tiny remainder above zero would still count as visible tissue.
    EXPECT_EQ(0.0f, _RayTracingResources::getTissueVisibility(view));
    view.zoom = 10;
    EXPECT_FLOAT_EQ(1.0f, _RayTracingResources::getTissueVisibility(view));
    EXPECT_FLOAT_EQ(1.0f / 1.2f, _RayTracingResources::getBackgroundScale());
}

TEST(RayTracingStepsTests, headerCarriesTheWorkgroupSizeAndTheConstants)
{
    auto header = formatRayTracingShaderHeader({16, 8});
    // The order matters: GLSL wants #version first, and extensions have to be enabled before code
    // that uses them.
    EXPECT_TRUE(header.starts_with("#version 460\n#extension GL_EXT_ray_query : require\n#extension GL_KHR_shader_subgroup_clustered : require\n"));
    // The lines are compared as exact text, including the number of decimals and the closing
    // newline. The cell types are written as 4.0 and 10.0 because they are declared as float
    // constants.
    for (auto const& line :
         {"layout(local_size_x = 16, local_size_y = 8, local_size_z = 1) in;\n",
          "const int MaxSourceLights = 40;\n",
          "const float CellRadius = 0.340000;\n",
          "const float StrandHalfWidth = 0.165000;\n",
          "const float ShadowGridFixedPointScale = 1024.000000;\n",
          "const float CellType_Attacker = 4.0;\n",
          "const float CellType_Digestor = 10.0;\n"}) {
        EXPECT_NE(std::string::npos, header.find(line)) << line;
    }
}
