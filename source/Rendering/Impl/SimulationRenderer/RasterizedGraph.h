#pragma once

#include "Rendering/Impl/RenderGraph.h"
#include "SharedRenderSteps.h"

struct ImFont;

// The world without ray tracing: fluid layers, the object layer, attack events, detonation flashes and bloom,
// then the overlays, ending in the final target. font may be null (no cell-type labels).
RenderGraph createRasterizedGraph(VulkanGeometryBuffers const& geometryBuffers, ImFont* font);

// Weight of the object layer in the scene: 2.0 up to a screen zoom of 4, 1.3 from 16 on; up to a screen zoom of 4
// the merge also thresholds the layer into bodies ("input2Thresholded").
UniformMap objectLayerMergeUniforms(SimulationParameters const& parameters, RenderView const& view);
