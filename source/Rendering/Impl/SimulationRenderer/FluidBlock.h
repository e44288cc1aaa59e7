#pragma once

#include <vector>

#include "Rendering/Impl/GeometryRenderSteps.h"
#include "SharedRenderSteps.h"

// Four blocks that draw one glowing fluid layer per selection (at most two) and merge the layers into one
// output: clouds shrunk to half size, blurred there and thresholded into soft bodies on the way back to full
// size, with sharp cores on top.
std::vector<RenderBlock> createFluidBlock(std::vector<FluidParticleSelection> const& selections);

// Lets a sequence continue from input n instead of input 0.
std::vector<RenderStep> selectInput(std::vector<RenderStep> steps, int input);

// A Gaussian blur of radius "strength" × zoom pixels, skipped while that radius is below one pixel, on a picture
// shrunk by "radiusScale". The caller sets both.
RenderStep createZoomDependentBlurStep(ShaderSource const& shader, RenderStepDescription description);

// The blur shaders' largest radius per unit of render scale.
constexpr float MaxBlurRadius = 20.0f;

// The shrunk cloud of a fluid layer plus the spread of its blurs.
std::optional<VkRect2D> fluidBlurScissor(UniformMap const& uniforms, RenderView const& view, int repetition);

// How far, in pixels of the view, the blurs of a fluid layer carry a particle's light.
float fluidReach(RenderView const& view);

bool isZoomDependentBlurSkipped(UniformMap const& uniforms, RenderView const& view);
bool isFarDimmingSkipped(UniformMap const& uniforms, RenderView const& view);
