/*
 * Checks the ray-traced renderer's step descriptions as data, without running them on a device.
 * getComputeSteps lines the descriptions up in sequence order and gives them names, and most tests
 * walk that list to look at shader text, declared resource accesses or the skip flag. The
 * remaining tests cover the sizes and descriptions of the occlusion pyramid and the uniforms with
 * which the traced image is merged.
 */
#include <gtest/gtest.h>

#include "Rendering/Impl/GlslCompilation.h"
#include "Rendering/Impl/RayTracing/RayTracingShaderHeader.h"
#include "Rendering/Impl/SimulationRenderer/RayTracedGraph.h"
#include "Rendering/Impl/SimulationRenderer/RayTracedOcclusionPyramid.h"
#include "Rendering/Impl/SimulationRenderer/RayTracedSequence.h"
#include "SpirvValidation.h"

namespace
{
    // The name serves the failure messages, and some tests also pick out steps by it.
    struct NamedDescription
    {
        std::string name;
        RayTracingComputeStepDescription description;
    };

    // The compute steps of the sequence in their order.
    std::vector<NamedDescription> getComputeSteps()
    {
        std::vector<NamedDescription> result = {{"prepare", createPrepareStepDescription()}};
        std::vector<std::string> gasNames = {"gas accumulation", "cell light", "gas blur", "vertical gas blur", "shadow grid", "vertical shadow grid"};
        auto gas = createGasStepDescriptions();
        // Names are matched by position. at() throws when there are more steps than names, but a
        // changed order would only attach the wrong names, so the lists have to follow the create
        // functions.
        for (size_t i = 0; i < gas.size(); ++i) {
            result.push_back({gasNames.at(i), gas[i]});
        }
        // The pyramid of the shadow grid comes before that of the gas.
        for (auto shadowGrid : {true, false}) {
            auto levels = createOcclusionPyramidStepDescriptions(shadowGrid);
            for (size_t i = 0; i < levels.size(); ++i) {
                result.push_back({std::string(shadowGrid ? "shadow" : "gas") + " pyramid step " + std::to_string(i), levels[i]});
            }
        }
        std::vector<std::string> lightNames = {"cell light irradiance", "source light irradiance", "tracing", "anti-aliasing"};
        auto light = createLightAndShadingStepDescriptions();
        for (size_t i = 0; i < light.size(); ++i) {
            result.push_back({lightNames.at(i), light[i]});
        }
        return result;
    }

    // The zoom includes the render scale: a screen zoom of 10 becomes 20 at scale 2. Code that
    // forgets to divide by the scale gets a different result.
    RenderView viewAtScreenZoom(float screenZoom)
    {
        RenderView result;
        result.renderScale = 2.0f;
        result.zoom = 2.0f * screenZoom;
        return result;
    }
}

TEST(RayTracedSequenceTests, everyComputeShaderVariantCompilesToValidSpirv)
{
    for (auto const& [name, description] : getComputeSteps()) {
        // A step without a separate variant for scenes lacking tissue leaves the second text
        // empty.
        for (auto const& body : {description.source, description.sourceWithoutTissue}) {
            if (body.empty()) {
                continue;
            }
            auto source = formatRayTracingShaderHeader(description.localSize) + getRayTracingShaderPrelude() + body;
            std::vector<uint32_t> spirv;
            try {
                spirv = compileGlslToSpirv(VK_SHADER_STAGE_COMPUTE_BIT, source);
            } catch (std::exception const& exception) {
                // The message of a failed compilation carries the whole shader text behind it, so
                // it is cut to 2000 characters.
                ADD_FAILURE() << name << ": " << std::string(exception.what()).substr(0, 2000);
                continue;
            }
            EXPECT_EQ("", validateSpirvForVulkan13(spirv)) << name;
        }
    }
}

TEST(RayTracedSequenceTests, everyDeclaredAccessIsOneTheResourcesCanRecord)
{
    for (auto const& [name, description] : getComputeSteps()) {
        // Planning throws for an access that has no matching buffer or image usage.
        EXPECT_NO_THROW(planRayTracingAccess(description.accesses)) << name;
    }
}

TEST(RayTracedSequenceTests, accumulationBuffersAreClearedWhereTheirStepFirstTouchesThem)
{
    std::map<RayTracingResource, std::string> clearedBy;
    for (auto const& [name, description] : getComputeSteps()) {
        for (auto const& [resource, access] : description.accesses) {
            if (access == RayTracingAccess::Clear) {
                // A second clear would wipe what earlier steps had accumulated, so a resource may
                // appear here once.
                EXPECT_FALSE(clearedBy.contains(resource)) << name;
                clearedBy[resource] = name;
            }
        }
    }
    // For a resource that no step clears, operator[] yields an empty string and the comparison
    // fails.
    EXPECT_EQ("prepare", clearedBy[RayTracingResource::occlusionAccumulation]);
    EXPECT_EQ("gas accumulation", clearedBy[RayTracingResource::gasAccumulation]);
    EXPECT_EQ("cell light", clearedBy[RayTracingResource::gasLightClusters]);
}

TEST(RayTracedSequenceTests, onlyTracingAndAntiAliasingRunInLaterAccumulatedFrames)
{
    for (auto const& [name, description] : getComputeSteps()) {
        // The remaining steps produce results that later accumulated frames reuse.
        auto repeated = name == "tracing" || name == "anti-aliasing";
        EXPECT_EQ(!repeated, description.skipWhenAccumulated) << name;
    }
}

TEST(RayTracedSequenceTests, pyramidLevelsHalveTheNodeCountsRoundingUp)
{
    std::vector<int> levelsOf512;
    std::vector<int> levelsOf5;
    // Rounding up keeps an odd last node: 5 becomes 3, then 2, then 1, and it stays at 1 instead
    // of reaching 0. One series reads x and the other y, so both axes are covered.
    for (int level = 0; level < 7; ++level) {
        levelsOf512.push_back(getOcclusionPyramidLevelSize({512, 512}, level).x);
        levelsOf5.push_back(getOcclusionPyramidLevelSize({5, 5}, level).y);
    }
    EXPECT_EQ((std::vector<int>{512, 256, 128, 64, 32, 16, 8}), levelsOf512);
    EXPECT_EQ((std::vector<int>{5, 3, 2, 1, 1, 1, 1}), levelsOf5);
}

TEST(RayTracedSequenceTests, shadowGridPyramidStartsAtLevelOneAndNeedsNoScene)
{
    auto shadowLevels = createOcclusionPyramidStepDescriptions(true);
    auto gasLevels = createOcclusionPyramidStepDescriptions(false);
    // The gas has one level more because its level 0 is itself a pyramid step, filled from the
    // accumulation buffer.
    ASSERT_EQ(6u, shadowLevels.size());
    ASSERT_EQ(7u, gasLevels.size());
    EXPECT_TRUE(shadowLevels.front().source.starts_with("#define SHADOW_GRID\n#define OCCLUSION_LEVEL 1\n"));
    EXPECT_TRUE(gasLevels.front().source.starts_with("#define OCCLUSION_LEVEL 0\n"));
    for (auto const& description : shadowLevels) {
        EXPECT_FALSE(description.onlyWithScene);
        EXPECT_EQ((RayTracingAccesses{{RayTracingResource::shadowGridImage, RayTracingAccess::Write}}), description.accesses);
    }
    for (auto const& description : gasLevels) {
        EXPECT_TRUE(description.onlyWithScene);
    }
    EXPECT_EQ(
        (RayTracingAccesses{
            {RayTracingResource::occlusionImage, RayTracingAccess::Write}, {RayTracingResource::occlusionAccumulation, RayTracingAccess::Read}}),
        gasLevels.front().accesses);
}

TEST(RayTracedSequenceTests, mergeAddsRasterizedObjectsZoomedOutAndAttackEventsCloseUp)
{
    struct Case
    {
        float screenZoom;
        float objectGain;
        float tissueVisibility;
    };
    // The gain falls from 2.0 at screen zoom 4 to 1.3 at 16. Zoom 10 lies halfway, which gives 2.0
    // - 0.7 / 2 = 1.65. The tissue is invisible up to 4 and fully visible from 10 on.
    for (auto const& c : std::vector<Case>{{2, 2.0f, 0.0f}, {4, 2.0f, 0.0f}, {10, 1.65f, 1.0f}, {16, 1.3f, 1.0f}, {50, 1.3f, 1.0f}}) {
        auto uniforms = rayTracingMergeUniforms(SimulationParameters(), viewAtScreenZoom(c.screenZoom));
        EXPECT_NEAR(c.objectGain, std::get<float>(uniforms.at("objectGain")), 1e-5) << c.screenZoom;
        EXPECT_NEAR(c.tissueVisibility, std::get<float>(uniforms.at("tissueVisibility")), 1e-5) << c.screenZoom;
        EXPECT_FLOAT_EQ(1.0f / 1.2f, std::get<float>(uniforms.at("backgroundScale")));
    }
}
