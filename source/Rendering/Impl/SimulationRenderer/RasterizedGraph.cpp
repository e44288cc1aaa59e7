#include "RasterizedGraph.h"

#include <cmath>

#include "FluidBlock.h"
#include "NonFluidBlock.h"

UniformMap objectLayerMergeUniforms(SimulationParameters const& parameters, RenderView const& view)
{
    // The merge thresholds the layer exactly where the threshold pass is skipped.
    auto thresholded = isBodyFusionOff(roundedBodiesUniforms(parameters, view), view);
    return {{"colorFactor2", std::lerp(2.0f, 1.3f, calcBodyFusion(view))}, {"input2Thresholded", thresholded ? 1 : 0}};
}

RasterizedGraphs createRasterizedGraphs(VulkanGeometryBuffers const& geometryBuffers, ImFont* font)
{
    auto blocks = createFluidBlock({Selection_Fluids, Selection_EnergyParticles});

    // Inputs of the scene merge: fluid layer, object layer.
    blocks.push_back({RenderSequence{{createSelectorStep(0)}}, createNonFluidBlock(1.0f, 1.0f, false, ObjectThreshold::InMergeWhileUnfused)});
    blocks.push_back({RenderSequence{{createMergeStep({{"colorFactor1", 1.0f}, {"numTextures", 2}}, objectLayerMergeUniforms)}}});

    // Inputs of the attack merge: merged scene, attack layer; without attacks the merge passes the scene on.
    auto attacks = createAttackEventStep(true);
    blocks.push_back({RenderSequence{{createSelectorStep(0)}}, RenderSequence{{attacks, createCompositeStep()}}});
    blocks.push_back({RenderSequence{{createLayerMergeStep(attacks)}}});

    auto glow = std::make_shared<PictureGlow>();
    auto endings = createGlowAndOverlayBlocks(glow, font);
    auto createGraph = [&](std::vector<RenderBlock> const& ending) {
        auto graphBlocks = blocks;
        graphBlocks.insert(graphBlocks.end(), ending.begin(), ending.end());
        return std::make_shared<_RenderGraph>(std::move(graphBlocks), geometryBuffers);
    };
    return {createGraph(endings.forView), createGraph(endings.forGlowOutput), createGraph(endings.forGivenGlow), glow};
}
