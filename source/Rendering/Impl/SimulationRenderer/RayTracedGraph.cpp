/*
 * Builds the graph of the ray-traced view from blocks, where the results of one block are the
 * inputs of the next, numbered by the order of its sequences. Energy particles and ground come
 * first and feed the ray tracing; its image, the attack events, the rasterized objects and the
 * ground then meet in one merge, and glow and overlays follow. Reordering the sequences of a block
 * therefore changes what the selector steps and the merge read.
 */
#include "RayTracedGraph.h"

#include <algorithm>
#include <cmath>

#include "FluidBlock.h"
#include "NonFluidBlock.h"
#include "OverlayBlock.h"
#include "PictureGlow.h"
#include "RayTracedSequence.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryRenderSteps.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "Rendering/Impl/SimulationRenderer.h"
#include "SharedRenderSteps.h"

namespace
{
    RenderStep createGroundBackgroundStep()
    {
        auto description = createStepDescription(FullscreenShaders::Background);
        description.uniformProvider = backgroundUniforms;
        return _PostProcessingRenderStep::create(description);
    }

    // Draws onto input 0, where the step defaults name no target input and clear to black: the
    // locations have to join the background, not replace it.
    RenderStep createGroundLocationStep()
    {
        auto description = createStepDescription(GeometryShaders::Location);
        description.targetIndex = 0;
        return _LocationRenderStep::create(description);
    }

    RenderStep createGroundGridLinesStep()
    {
        auto description = createStepDescription(FullscreenShaders::GridLines);
        description.uniformProvider = gridLineUniforms;
        description.skipCondition = isGridLinesOff;
        return _PostProcessingRenderStep::create(description);
    }

    // Has no parameters, which tells it apart from the weighted-sum createMergeStep of the shared
    // steps; that one needs at least its uniforms.
    RenderStep createMergeStep()
    {
        auto description = createStepDescription(FullscreenShaders::RayTracingMerge);
        description.uniformProvider = rayTracingMergeUniforms;
        return _PostProcessingRenderStep::create(description);
    }
}

UniformMap rayTracingMergeUniforms(SimulationParameters const& parameters, RenderView const& view)
{
    // The same ramp as calcBodyFusion: a screen zoom of 10 gives (10 - 4) / 12 = 0.5 and so an
    // object gain of 1.65. The unused parameters argument is there to fit UniformProvider.
    auto fusion = std::clamp((getScreenZoom(view) - 4.0f) / 12.0f, 0.0f, 1.0f);
    return {
        {"objectGain", std::lerp(2.0f, 1.3f, fusion)},
        {"tissueVisibility", _RayTracingResources::getTissueVisibility(view)},
        {"backgroundScale", 1.0f / SimulationRenderer::getBackgroundBrightening()}};
}

std::vector<RenderBlock> createRayTracedBlocks(RayTracingResources const& resources, ImFont* labelFont)
{
    // Only the energy particles and the cores of glowing fluids; the fluids appear as gas of the ray tracing.
    auto blocks = createFluidBlock({Selection_EnergyParticlesAndGlowCores});

    // The ground of the ray tracing, and the energy particles passed on.
    blocks.push_back({
        createSequence({createGroundBackgroundStep(), createGroundLocationStep(), createGroundGridLinesStep()}),
        createSequence({createSelectorStep(0)}),
    });

    // Inputs of the merge: ray-traced image, attack events, rasterized objects, ground.
    blocks.push_back({
        createRayTracingSequence(resources),
        createSequence({createAttackEventStep(), createCompositeStep()}),
        createNonFluidBlock(0.5f, 0.64f, true, ObjectThreshold::InSequence),
        createSequence({createSelectorStep(0)}),
    });
    blocks.push_back({createSequence({createMergeStep()})});

    for (auto& block : createGlowAndOverlayBlocks(nullptr, labelFont).forView) {
        blocks.push_back(std::move(block));
    }
    return blocks;
}

void SimulationRenderer::createRayTracedGraph(ImFont* labelFont)
{
    // The resources have to exist before the blocks, whose steps are created with them; a further
    // call replaces both the resources and the graph.
    _rayTracingResources = _RayTracingResources::create();
    _rayTracedGraph = std::make_shared<_RenderGraph>(createRayTracedBlocks(_rayTracingResources, labelFont), _geometryBuffers);
}
