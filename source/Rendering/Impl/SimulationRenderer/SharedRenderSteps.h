#pragma once

#include <functional>
#include <optional>

#include "Rendering/Impl/RenderGraph.h"
#include "Rendering/Impl/RenderStep.h"

using UniformProvider = std::function<UniformMap(SimulationParameters const&, RenderView const&)>;
using SkipCondition = std::function<bool(UniformMap const&, RenderView const&)>;
using ScissorProvider = std::function<std::optional<VkRect2D>(UniformMap const&, RenderView const&, int)>;

// The int uniform "borderlessRendering" of the parameters, and its reading.
UniformMap borderlessRenderingUniforms(SimulationParameters const& parameters, RenderView const& view);
bool isBorderlessRendering(UniformMap const& uniforms);

// The defaults of every step of the simulation renderer: no target input, full viewport, opaque black clear.
RenderStepDescription createStepDescription(ShaderSource const& shader = {});

// A sequence that runs once.
RenderSequence createSequence(std::vector<RenderStep> steps);

// Draws nothing and makes input n the current texture of its sequence.
RenderStep createSelectorStep(int input);

// Weighted sum of up to three inputs with the float uniforms "colorFactor1" to "colorFactor3", static or from
// the provider (unset factors read 0); the int uniforms "toneMapped" and "backgroundAdded" tone-map the sum and
// then add the last input; "brightPartAdded" weighs the bright part of input 2 in place of input 3; "input1Scale"
// above 1 reads input 1 as a centred picture of that fraction of the size. Static int uniforms, the modes (0
// unless given) and "numTextures" where given, are compiled into the program.
RenderStep createMergeStep(UniformMap const& uniforms, UniformProvider const& uniformProvider = {});

// Repeats the top-left world-sized region periodically over the view while "Borderless rendering" is on;
// skipped otherwise.
RenderStep createCompositeStep();

// Morsels travelling from each attack's victim to its attacker, animated by the simulation's time step; optionally
// skipped in frames without attacks.
RenderStep createAttackEventStep(bool skippedWithoutAttacks = false);

// The merge of a layer onto the picture of input 0, with both factors 1; skipped, forwarding input 0, while the
// layer's step is skipped because it would draw nothing.
RenderStep createLayerMergeStep(RenderStep const& layerStep);

// The centred content of the given fraction of the view's size, widened by the margin in pixels on every side and
// clipped to the view.
VkRect2D calcCentredScissor(RenderView const& view, float fraction, float margin);

// What a pass over a centred pyramid level covers: a fraction of the view's size plus a margin in pixels for the
// spread of the level's blurs, and the wider margin that the following passes read, which must hold black.
struct CentredContent
{
    float fraction = 1.0f;
    float margin = 0.0f;
    float clearedMargin = 0.0f;
};
using CentredContentProvider = std::function<CentredContent(UniformMap const&, RenderView const&, int)>;

// Draws the content plus its margin and clears only the cleared margin around the content: on a CPU rasterizer
// clearing a whole target costs more than drawing a small level.
void setCentredScissor(RenderStepDescription& description, CentredContentProvider const& content);

// The zoom as seen on the screen.
float getScreenZoom(RenderView const& view);

// 0 up to a screen zoom of 4, 1 from 16 on: where the cells fuse with the bodies they form.
float calcBodyFusion(RenderView const& view);

// x²(3 − 2x) of x clamped to [0, 1].
float smoothUnitStep(float x);
