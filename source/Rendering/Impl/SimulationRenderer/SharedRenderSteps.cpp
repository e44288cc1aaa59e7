/*
 * Holds the building blocks that the graphs of the simulation renderer have in common: factories
 * for steps and sequences, the scissors of centred content, and the zoom ramps. Most factories
 * start from createStepDescription and then change only what differs. Uniform providers and skip
 * conditions work as pairs: a condition reads the values from the uniforms that the step was
 * given.
 */
#include "SharedRenderSteps.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryRenderSteps.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"

namespace
{
    // Rounds outward to whole pixels and then clips to the view. For a size of 101, a fraction of
    // 0.5 and no margin, the range from 25.25 to 75.75 becomes offset 25 and extent 51. With a
    // size of 100 and a margin of 40, -15 to 115 is clipped to the full 100.
    std::pair<int32_t, uint32_t> calcCentredRange(float size, float fraction, float margin)
    {
        auto center = size / 2.0f;
        auto halfSize = fraction * size / 2.0f;
        auto low = std::floor(center - (halfSize + margin));
        auto high = std::ceil(center + halfSize + margin);
        auto offset = std::max(low, 0.0f);
        auto extent = std::min(size, high) - offset;
        // Guards the conversion to unsigned: a negative extent would not be representable there.
        return {static_cast<int32_t>(offset), static_cast<uint32_t>(std::max(extent, 0.0f))};
    }
}

UniformMap borderlessRenderingUniforms(SimulationParameters const& parameters, RenderView const& view)
{
    return {{"borderlessRendering", parameters.borderlessRendering.baseValue ? 1 : 0}};
}

bool isBorderlessRendering(UniformMap const& uniforms)
{
    // Throws if the uniform is missing or is not an int, so a step with this condition also needs
    // borderlessRenderingUniforms among its uniforms.
    return std::get<int>(uniforms.at("borderlessRendering")) != 0;
}

RenderStepDescription createStepDescription(ShaderSource const& shader)
{
    RenderStepDescription result;
    result.shaderSource = shader;
    result.clearAlpha = 1.0f;
    return result;
}

RenderSequence createSequence(std::vector<RenderStep> steps)
{
    RenderSequence result;
    result.steps = std::move(steps);
    return result;
}

RenderStep createSelectorStep(int input)
{
    auto description = createStepDescription();
    description.targetIndex = input;
    return _ForwardRenderStep::create(description);
}

RenderStep createMergeStep(UniformMap const& uniforms, UniformProvider const& uniformProvider)
{
    auto description = createStepDescription(FullscreenShaders::WeightedSum);
    description.uniforms = uniforms;
    for (auto mode : {"toneMapped", "backgroundAdded", "brightPartAdded"}) {
        description.setUniform(mode, 0);
    }
    description.uniformProvider = uniformProvider;
    return _PostProcessingRenderStep::create(description);
}

RenderStep createCompositeStep()
{
    auto description = createStepDescription(FullscreenShaders::ModuloCopy);
    description.uniformProvider = borderlessRenderingUniforms;
    description.skipCondition = [](UniformMap const& uniforms, RenderView const& view) { return !isBorderlessRendering(uniforms); };
    description.keepsEmptyPictureEmpty = true;
    return _PostProcessingRenderStep::create(description);
}

RenderStep createAttackEventStep(bool skippedWithoutAttacks)
{
    auto description = createStepDescription(GeometryShaders::AttackEvent);
    description.withoutContent = skippedWithoutAttacks ? WithoutContent::ForwardsInput : WithoutContent::Drawn;
    return _AttackEventRenderStep::create(description);
}

RenderStep createLayerMergeStep(RenderStep const& layerStep)
{
    auto description = createStepDescription(FullscreenShaders::WeightedSum);
    description.uniforms = {{"colorFactor1", 1.0f}, {"colorFactor2", 1.0f}};
    // Asks the layer's step for its latest outcome, so that step has to run before this merge in
    // each frame. The condition keeps its own copy of the step pointer.
    description.skipCondition = [layerStep](UniformMap const& uniforms, RenderView const& view) { return layerStep->wasSkipped(); };
    return _PostProcessingRenderStep::create(description);
}

VkRect2D calcCentredScissor(RenderView const& view, float fraction, float margin)
{
    auto [x, width] = calcCentredRange(static_cast<float>(view.viewSize.x), fraction, margin);
    auto [y, height] = calcCentredRange(static_cast<float>(view.viewSize.y), fraction, margin);
    return {{x, y}, {width, height}};
}

// Both functions share the content provider and ask it anew for each repetition, so a repeated
// pass can cover a different level each time. The drawn area lies inside the cleared one only if
// clearedMargin is at least margin.
void setCentredScissor(RenderStepDescription& description, CentredContentProvider const& content)
{
    description.scissorFunction = [content](UniformMap const& uniforms, RenderView const& view, int repetition) -> std::optional<VkRect2D> {
        auto level = content(uniforms, view, repetition);
        return calcCentredScissor(view, level.fraction, level.margin);
    };
    description.clearedAreaFunction = [content](UniformMap const& uniforms, RenderView const& view, int repetition) -> std::optional<VkRect2D> {
        auto level = content(uniforms, view, repetition);
        return calcCentredScissor(view, level.fraction, level.clearedMargin);
    };
}

float getScreenZoom(RenderView const& view)
{
    // A zoom of 8 at a render scale of 2 counts as 4, so the thresholds on the zoom do not shift
    // with the render scale, which must not be zero.
    return view.zoom / view.renderScale;
}

float calcBodyFusion(RenderView const& view)
{
    return std::clamp((getScreenZoom(view) - 4.0f) / 12.0f, 0.0f, 1.0f);
}

float smoothUnitStep(float x)
{
    // Clamping first keeps the polynomial within 0 to 1; an x of 0.25 gives 0.0625 * 2.5 =
    // 0.15625.
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}
