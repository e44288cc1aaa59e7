#pragma once

#include "PictureGlow.h"
#include "Rendering/Impl/RenderGraph.h"
#include "SharedRenderSteps.h"

struct ImFont;

// The world without ray tracing: fluid layers, the object layer, attack events, detonation flashes and bloom,
// then the overlays, ending in the final target. font may be null (no cell-type labels). Beside the view's graph,
// two that share its steps and their programs make large pictures: one ends in the picture's glow, into the
// glow's image; the other samples that glow in place of its own bloom.
struct RasterizedGraphs
{
    RenderGraph view;
    RenderGraph glowOutput;
    RenderGraph givenGlow;
    PictureGlowPtr glow;
};
RasterizedGraphs createRasterizedGraphs(VulkanGeometryBuffers const& geometryBuffers, ImFont* font);

// Weight of the object layer in the scene: 2.0 up to a screen zoom of 4, 1.3 from 16 on; up to a screen zoom of 4
// the merge also thresholds the layer into bodies ("input2Thresholded").
UniformMap objectLayerMergeUniforms(SimulationParameters const& parameters, RenderView const& view);
