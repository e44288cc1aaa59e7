#pragma once

#include "SharedRenderSteps.h"

// The sequence that draws connections, triangles and objects into a layer of their own and reshapes that
// layer into rounded, translucent bodies. With coverageDensity the layer is drawn on transparent black and
// the threshold takes its density from the alpha coverage instead of the brightness.
RenderSequence createNonFluidBlock(float solidBrightness, float cellBrightness, bool coverageDensity);

// "brightness", "sizeScale" and "solidDetailVisibility" of the object sprites.
UniformMap objectSpriteUniforms(SimulationParameters const& parameters, RenderView const& view);
// "effectStrength" of the rounded bodies: 0 up to a screen zoom of 4, 1 from 16 on.
UniformMap roundedBodiesUniforms(SimulationParameters const& parameters, RenderView const& view);
