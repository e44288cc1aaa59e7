#pragma once

#include <optional>
#include <vector>

#include "SharedRenderSteps.h"

struct ImFont;

// The two closing blocks of a graph: the background layer with locations, grid lines and selected objects, beside
// the bloom and scene passed on; then the bloom, the scene and its bright part mixed by "Glow", tone-mapped and
// added to the background in one pass, selected connections and cell-type labels drawn on top and the image
// smoothed into the final target. labelFont may be null (no labels).
std::vector<RenderBlock> createOverlayBlock(ImFont* labelFont);

UniformMap bloomCombineUniforms(SimulationParameters const& parameters, RenderView const& view);
UniformMap backgroundUniforms(SimulationParameters const& parameters, RenderView const& view);
// The background's one colour while the view lies inside the world or the rendering is borderless.
std::optional<FloatColorRGB> uniformBackground(UniformMap const& uniforms, RenderView const& view, IntVector2D const& worldSize);
UniformMap gridLineUniforms(SimulationParameters const& parameters, RenderView const& view);
bool isGridLinesOff(UniformMap const& uniforms, RenderView const& view);
