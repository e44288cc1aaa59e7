#pragma once

#include <vector>

#include "Rendering/Impl/RayTracing/RayTracingResources.h"
#include "Rendering/Impl/RenderGraph.h"

struct ImFont;

// The blocks of the world drawn with hardware ray tracing: the ray-tracing sequence renders background light,
// gas, tissue and the light of cells and sources; the rasterized layers are drawn by the blocks of the
// rasterized graph and merged with the ray-traced image. labelFont may be null (no cell-type labels).
// SimulationRenderer::createRayTracedGraph builds its graph from them.
std::vector<RenderBlock> createRayTracedBlocks(RayTracingResources const& resources, ImFont* labelFont);

// "objectGain", "tissueVisibility" and "backgroundScale" of the merge of the ray-traced view.
UniformMap rayTracingMergeUniforms(SimulationParameters const& parameters, RenderView const& view);
