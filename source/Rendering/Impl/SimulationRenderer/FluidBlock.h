#pragma once

#include <vector>

#include "SharedRenderSteps.h"

enum FluidParticleSelection : int
{
    Selection_Fluids = 0,
    Selection_EnergyParticles = 1,
    Selection_EnergyParticlesAndGlowCores = 2,
};

// Four blocks that draw one glowing fluid layer per selection (at most two) and merge the layers into one
// output: clouds blurred at half size and thresholded into soft bodies, with sharp cores on top.
std::vector<RenderBlock> createFluidBlock(std::vector<FluidParticleSelection> const& selections);

RenderStep createFluidParticleStep(FluidParticleSelection selection, bool onBackground);

// Lets a sequence continue from input n instead of input 0.
std::vector<RenderStep> selectInput(std::vector<RenderStep> steps, int input);

// A Gaussian blur of radius "strength" × zoom pixels, skipped while that radius is below one pixel.
// The caller sets "strength".
RenderStep createZoomDependentBlurStep(ShaderSource const& shader, RenderStepDescription description);

bool isZoomDependentBlurSkipped(UniformMap const& uniforms, RenderView const& view);
bool isFarDimmingSkipped(UniformMap const& uniforms, RenderView const& view);
