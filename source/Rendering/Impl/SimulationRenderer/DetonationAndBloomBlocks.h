#pragma once

#include <vector>

#include "SharedRenderSteps.h"

// Two blocks after the composed scene: detonation flashes added to it. Output: the lit scene.
std::vector<RenderBlock> createDetonationBlocks();
// Three blocks after the lit scene: its bright parts filtered down into a pyramid of centred half-size levels,
// blurred, and up again. Outputs, in order: bloom, lit scene.
std::vector<RenderBlock> createBloomBlocks();

// The pyramid loses levels as the view zooms out (thresholds 100, 50, 25, 12 and 6 of the screen zoom).
int bloomDownsampleRepetitions(RenderView const& view);
int bloomUpsampleRepetitions(RenderView const& view);
// The bloom comes out at full size, or at half size in the centre where the blurs of the last upsampling would be
// skipped: that upsampling is then left to the final merge, which enlarges the bloom while it samples it. Where
// the coarsest level is blurred widely, the final merge enlarges it at once and the upsampling passes are skipped.
float bloomOutputScale(RenderView const& view);
// How far, in pixels of the view, the bloom carries the light of a pixel.
float bloomReach(RenderView const& view);
// "strength" of the downsampling blurs; grows by 2.5 per level lost.
UniformMap bloomBlurStrength(SimulationParameters const& parameters, RenderView const& view);

// Each covers the centred content of its pass plus a margin for the blur's spread; a downsampling repetition's
// blurs run on the level its downsample wrote.
std::optional<VkRect2D> firstDownsampleScissor(UniformMap const& uniforms, RenderView const& view, int repetition);
std::optional<VkRect2D> bloomBlurScissor(UniformMap const& uniforms, RenderView const& view, int repetition);
std::optional<VkRect2D> bloomDownsampleScissor(UniformMap const& uniforms, RenderView const& view, int repetition);
std::optional<VkRect2D> bloomUpsampleScissor(UniformMap const& uniforms, RenderView const& view, int repetition);
