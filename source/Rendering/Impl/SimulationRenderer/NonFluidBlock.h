#pragma once

#include "SharedRenderSteps.h"

// Where the object layer's sprites are thresholded into bodies: always in the sequence, or, while the bodies are
// not fused and so not rounded, by the merge that reads the layer, which saves a full-size pass.
enum class ObjectThreshold
{
    InSequence,
    InMergeWhileUnfused
};

// The sequence that draws connections, triangles and objects into a layer of their own and reshapes that
// layer into rounded, translucent bodies. With coverageDensity the layer is drawn on transparent black and
// the threshold takes its density from the alpha coverage instead of the brightness.
RenderSequence createNonFluidBlock(float solidBrightness, float cellBrightness, bool coverageDensity, ObjectThreshold threshold);

// "brightness", "sizeScale" and "solidDetailVisibility" of the object sprites.
UniformMap objectSpriteUniforms(SimulationParameters const& parameters, RenderView const& view);
// "effectStrength" of the rounded bodies: 0 up to a screen zoom of 4, 1 from 16 on.
UniformMap roundedBodiesUniforms(SimulationParameters const& parameters, RenderView const& view);
bool isBodyFusionOff(UniformMap const& uniforms, RenderView const& view);

// How far, in pixels of the view, the blurs and the rounding of the object layer carry an object's light.
float nonFluidReach(RenderView const& view);
