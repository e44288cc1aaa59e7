/*
 * Describes the compute steps of the ray tracing and joins them with the frame, scene, present and
 * composite steps into one sequence. Each description names its shader text, thread-group size,
 * dispatch size and the resources it touches; the steps hand data on through those resources
 * alone, so the order in the lists is part of the algorithm. The skip flags spare work whose
 * results still hold, and steps that feed one another have to carry matching flags.
 */
#include "RayTracedSequence.h"

#include <algorithm>

#include "RayTracedOcclusionPyramid.h"
#include "Rendering/Shaders/RayTracing/RayTracingAntiAliasingCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingCellLightCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingGasAccumulationCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingGasBlurCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingGasIrradianceCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingGasShadingCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingPrepareCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingShadowGridCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingTissueCS.h"
#include "SharedRenderSteps.h"

namespace
{
    using Resource = RayTracingResource;
    constexpr auto Read = RayTracingAccess::Read;
    constexpr auto Write = RayTracingAccess::Write;
    constexpr auto Clear = RayTracingAccess::Clear;

    // 16 threads serve one irradiance node.
    constexpr int NodeThreads = 16;

    // Narrows the 64-bit counts to the ints of a dispatch size; a count above 2147483647 would not
    // fit.
    IntVector2D toInt(uint64_t x, uint64_t y)
    {
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    // Sets only what every step needs. The skip flags and the variant without tissue keep their
    // defaults until the caller sets them.
    RayTracingComputeStepDescription
    describe(std::string source, IntVector2D const& localSize, RayTracingDispatchSize dispatchSize, RayTracingAccesses accesses)
    {
        RayTracingComputeStepDescription result;
        result.source = std::move(source);
        result.localSize = localSize;
        result.dispatchSize = std::move(dispatchSize);
        result.accesses = std::move(accesses);
        return result;
    }

    IntVector2D getGasNodes(_RayTracingResources const& resources, NumRenderObjects const&)
    {
        return resources.getLayout().gasNodes;
    }

    // Reads the grid from the resources at each call, so that a size changed in between takes
    // effect without new steps.
    IntVector2D getShadowGridNodes(_RayTracingResources const& resources, NumRenderObjects const&)
    {
        auto const& shadowGrid = resources.getShadowGrid();
        return {shadowGrid.width, shadowGrid.height};
    }

    IntVector2D getViewPixels(_RayTracingResources const& resources, NumRenderObjects const&)
    {
        return resources.getViewSize();
    }

    // Puts the define on a line of its own before the text, since the preprocessor applies it only
    // to what follows. One shader text thus yields two programs, such as the horizontal and the
    // vertical pass of a blur.
    std::string withDefine(char const* define, std::string const& text)
    {
        return std::string("#define ") + define + "\n" + text;
    }
}

RayTracingComputeStepDescription createPrepareStepDescription()
{
    auto result = describe(
        RayTracingPrepareCS,
        {64, 1},
        [](_RayTracingResources const&, NumRenderObjects const& counts) {
            // One dispatch serves objects, lines and triangles, so it has to cover the longest
            // list: 100 objects, 500 line indices and 900 triangle indices give max(100, 250, 300)
            // = 300 threads.
            return toInt(std::max({counts.objects, counts.lineIndices / 2, counts.triangleIndices / 3}), 1);
        },
        {{Resource::spheres, Write},
         {Resource::sphereAabbs, Write},
         {Resource::capsuleAabbs, Write},
         {Resource::triangleAabbs, Write},
         {Resource::shadowCasters, Write},
         {Resource::occlusionAccumulation, Clear}});
    result.onlyWithScene = true;
    result.skipWhenAccumulated = true;
    return result;
}

// Two steps gather into the gas accumulation, two blur it into the gas image, and two make the
// shadow grid. The first step takes the accumulation with Clear and the second with Write, so that
// the cell light adds to the fluids and does not erase them. Both pairs pass through
// gasIntermediate: the shadow grid may overwrite it only after the vertical gas blur has read it.
std::vector<RayTracingComputeStepDescription> createGasStepDescriptions()
{
    std::vector<RayTracingComputeStepDescription> result = {
        describe(
            RayTracingGasAccumulationCS,
            {64, 1},
            [](_RayTracingResources const&, NumRenderObjects const& counts) { return toInt(counts.fluidParticles, 1); },
            {{Resource::gasAccumulation, Clear}}),
        describe(
            RayTracingCellLightCS,
            {64, 1},
            [](_RayTracingResources const&, NumRenderObjects const& counts) { return toInt(counts.objects, 1); },
            {{Resource::gasAccumulation, Write}, {Resource::gasLightClusters, Clear}}),
        describe(RayTracingGasBlurCS, {8, 8}, getGasNodes, {{Resource::gasAccumulation, Read}, {Resource::gasIntermediate, Write}}),
        describe(withDefine("VERTICAL", RayTracingGasBlurCS), {8, 8}, getGasNodes, {{Resource::gasIntermediate, Read}, {Resource::gasImage, Write}}),
        describe(RayTracingShadowGridCS, {8, 8}, getShadowGridNodes, {{Resource::gasIntermediate, Write}}),
        describe(
            withDefine("VERTICAL", RayTracingShadowGridCS),
            {8, 8},
            getShadowGridNodes,
            {{Resource::gasIntermediate, Read}, {Resource::shadowGridImage, Write}}),
    };
    for (auto& description : result) {
        description.skipWhenAccumulated = true;
    }
    // Indices 4 and 5 are the two shadow-grid passes, so inserting a step before them means
    // adjusting both. They have to be skipped together: gasIntermediate holds the gas blur by
    // then, and a vertical pass running alone would read that in place of the shadow grid.
    result[4].skipWhenFrameConstantsUnchanged = true;
    result[5].skipWhenFrameConstantsUnchanged = true;
    return result;
}

// Both light steps write the irradiance image, which the tracing reads, and the tracing writes the
// scene colour, which the anti-aliasing reads; the returned order follows this chain.
std::vector<RayTracingComputeStepDescription> createLightAndShadingStepDescriptions()
{
    auto cellLight = describe(
        RayTracingGasIrradianceCS,
        {NodeThreads, 4},
        [](_RayTracingResources const& resources, NumRenderObjects const&) {
            auto nodes = resources.getLayout().irradianceNodes;
            // Only the x axis is widened by the threads of a node: 10 by 6 nodes give 160 by 6
            // threads, and a group of 16 by 4 covers four nodes of one column.
            return IntVector2D{NodeThreads * nodes.x, nodes.y};
        },
        {{Resource::gasLightClusters, Read}, {Resource::gasImage, Read}, {Resource::gasIrradianceImage, Write}});
    // The same shader with its own node grid. Unlike the cell light it lists the scene, the shadow
    // casters, the shadow grid and the occlusion image, so the scene step and both pyramids have
    // to come before it.
    auto sourceLight = describe(
        withDefine("SOURCE_LIGHT", RayTracingGasIrradianceCS),
        {NodeThreads, 4},
        [](_RayTracingResources const& resources, NumRenderObjects const&) {
            auto nodes = resources.getLayout().sourceLightNodes;
            return IntVector2D{NodeThreads * nodes.x, nodes.y};
        },
        {{Resource::scene, Read},
         {Resource::spheres, Read},
         {Resource::shadowCasters, Read},
         {Resource::gasImage, Read},
         {Resource::shadowGridImage, Read},
         {Resource::occlusionImage, Read},
         {Resource::gasIrradianceImage, Write}});
    for (auto* description : {&cellLight, &sourceLight}) {
        description->skipWhenAccumulated = true;
        description->skipWhenFrameConstantsUnchanged = true;
    }

    // The tissue text is appended to the gas shading, so both form one program and the order of
    // the two texts matters to the compiler. The tracing sets neither of the flags that let the
    // light steps be skipped.
    auto tracingText = std::string(RayTracingGasShadingCS) + RayTracingTissueCS;
    auto tracing = describe(
        tracingText,
        {8, 8},
        getViewPixels,
        {{Resource::scene, Read}, {Resource::spheres, Read}, {Resource::gasImage, Read}, {Resource::gasIrradianceImage, Read}, {Resource::sceneColor, Write}});
    tracing.sourceWithoutTissue = withDefine("WITHOUT_TISSUE", tracingText);

    // Reads the result of the previous frame beside the new scene colour, and writes to a third
    // resource, so neither input is overwritten while it is read.
    auto antiAliasing = describe(
        RayTracingAntiAliasingCS, {8, 8}, getViewPixels, {{Resource::sceneColor, Read}, {Resource::previousAntiAliased, Read}, {Resource::antiAliased, Write}});
    antiAliasing.onlyWhenAccumulatingOrTissueVisible = true;

    return {cellLight, sourceLight, tracing, antiAliasing};
}

RenderSequence createRayTracingSequence(RayTracingResources const& resources)
{
    auto addComputeSteps = [&](std::vector<RenderStep>& steps, std::vector<RayTracingComputeStepDescription> const& descriptions) {
        for (auto const& description : descriptions) {
            steps.emplace_back(_RayTracingComputeStep::create(resources, description));
        }
    };
    std::vector<RenderStep> steps = {_RayTracingFrameStep::create(resources)};
    addComputeSteps(steps, {createPrepareStepDescription()});
    // The scene step stands between the preparation, which writes the spheres and the bounding
    // boxes, and the light and tracing steps, which read the scene.
    steps.emplace_back(_RayTracingSceneStep::create(resources));
    addComputeSteps(steps, createGasStepDescriptions());
    // Both pyramids come after the gas steps, which write level 0 of the shadow grid, and before
    // the source light, which reads both images.
    for (auto shadowGrid : {true, false}) {
        for (auto& step : createOcclusionPyramidSteps(resources, shadowGrid)) {
            steps.emplace_back(std::move(step));
        }
    }
    addComputeSteps(steps, createLightAndShadingStepDescriptions());
    steps.emplace_back(_RayTracingPresentStep::create(resources));
    steps.emplace_back(createCompositeStep());
    return createSequence(std::move(steps));
}
