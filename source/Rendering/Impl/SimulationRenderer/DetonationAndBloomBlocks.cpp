#include "DetonationAndBloomBlocks.h"

#include <algorithm>
#include <cmath>

#include "FluidBlock.h"
#include "Rendering/Impl/DetonationEventRenderStep.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"

namespace
{
    constexpr float UpsampleBlurStrength = 0.015f;

    int countLevelsLost(RenderView const& view, std::vector<float> const& thresholds)
    {
        auto screenZoom = getScreenZoom(view);
        return static_cast<int>(std::ranges::count_if(thresholds, [&](float threshold) { return screenZoom < threshold; }));
    }

    float getDownsampleBlurStrength(RenderView const& view)
    {
        return std::get<float>(bloomBlurStrength(SimulationParameters(), view).at("strength"));
    }

    // Per axis: the centred content of fraction f of the size, widened by the margin on both sides.
    std::pair<int32_t, uint32_t> calcScissorRange(float size, float fraction, float margin)
    {
        auto center = size / 2.0f;
        auto halfSize = fraction * size / 2.0f;
        auto low = std::floor(center - (halfSize + margin));
        auto high = std::ceil(center + halfSize + margin);
        auto offset = std::max(low, 0.0f);
        auto extent = std::min(size, high) - offset;
        return {static_cast<int32_t>(offset), static_cast<uint32_t>(std::max(extent, 0.0f))};
    }

    VkRect2D calcScissor(RenderView const& view, float fraction, float margin)
    {
        auto [x, width] = calcScissorRange(static_cast<float>(view.viewSize.x), fraction, margin);
        auto [y, height] = calcScissorRange(static_cast<float>(view.viewSize.y), fraction, margin);
        return {{x, y}, {width, height}};
    }

    float calcDownsampleBlurMargin(RenderView const& view)
    {
        return std::ceil(getDownsampleBlurStrength(view) * view.zoom) + 4.0f;
    }

    RenderStep createScaleStep(ShaderSource const& shader, float scale, ScissorProvider const& scissor)
    {
        auto description = createStepDescription(shader);
        description.setUniform("scale", scale);
        description.scissorFunction = scissor;
        return _PostProcessingRenderStep::create(description);
    }

    RenderStep createDownsampleBlurStep(ShaderSource const& shader)
    {
        auto description = createStepDescription();
        description.uniformProvider = bloomBlurStrength;
        description.scissorFunction = bloomBlurScissor;
        return createZoomDependentBlurStep(shader, description);
    }

    RenderStep createUpsampleBlurStep(ShaderSource const& shader)
    {
        auto description = createStepDescription();
        description.setUniform("strength", UpsampleBlurStrength);
        description.scissorFunction = bloomUpsampleScissor;
        return createZoomDependentBlurStep(shader, description);
    }

    RenderStep createDetonationFlashStep()
    {
        auto description = createStepDescription(GeometryShaders::DetonationEvent);
        description.skippedWithoutContent = true;
        return _DetonationEventRenderStep::create(description);
    }
}

int bloomDownsampleRepetitions(RenderView const& view)
{
    return 8 - countLevelsLost(view, {100.0f, 50.0f, 25.0f, 12.0f, 6.0f});
}

int bloomUpsampleRepetitions(RenderView const& view)
{
    return bloomDownsampleRepetitions(view) + 1;
}

UniformMap bloomBlurStrength(SimulationParameters const& parameters, RenderView const& view)
{
    auto strength = getScreenZoom(view) < 100.0f ? 0.1225f : 0.035f;
    strength *= std::pow(2.5f, static_cast<float>(countLevelsLost(view, {50.0f, 25.0f, 12.0f, 6.0f})));
    return {{"strength", strength}};
}

std::optional<VkRect2D> firstDownsampleScissor(UniformMap const& uniforms, RenderView const& view, int repetition)
{
    return calcScissor(view, 0.5f, 2.0f);
}

std::optional<VkRect2D> bloomBlurScissor(UniformMap const& uniforms, RenderView const& view, int repetition)
{
    auto margin = 2.0f * std::ceil(getDownsampleBlurStrength(view) * view.zoom) + 4.0f;
    return calcScissor(view, std::ldexp(1.0f, -(repetition + 1)), margin);
}

std::optional<VkRect2D> bloomDownsampleScissor(UniformMap const& uniforms, RenderView const& view, int repetition)
{
    return calcScissor(view, std::ldexp(1.0f, -(repetition + 2)), calcDownsampleBlurMargin(view));
}

std::optional<VkRect2D> bloomUpsampleScissor(UniformMap const& uniforms, RenderView const& view, int repetition)
{
    // Every upsampling pass doubles the content and spreads it by its own blur.
    auto margin = calcDownsampleBlurMargin(view);
    for (int i = 0; i <= repetition; ++i) {
        margin = 2.0f * margin + 2.0f + std::ceil(UpsampleBlurStrength * view.zoom);
    }
    auto levels = bloomDownsampleRepetitions(view);
    return calcScissor(view, std::ldexp(1.0f, -(levels - repetition)), margin);
}

std::vector<RenderBlock> createDetonationAndBloomBlocks()
{
    // Without flashes the lit scene is the scene.
    auto flash = createDetonationFlashStep();
    RenderBlock flashes = {RenderSequence{{createSelectorStep(0)}}, RenderSequence{{flash}}};
    RenderBlock litScene = {RenderSequence{{createLayerMergeStep(flash)}}};
    RenderBlock brightPass = {
        RenderSequence{{_PostProcessingRenderStep::create(createStepDescription(FullscreenShaders::BloomBrightPass))}},
        RenderSequence{{createSelectorStep(0)}}};
    RenderBlock firstLevel = {
        RenderSequence{{createScaleStep(FullscreenShaders::Downsample, 0.5f, firstDownsampleScissor)}},
        RenderSequence{{createSelectorStep(1)}},
        RenderSequence{{createSelectorStep(0)}}};
    RenderBlock downsampling = {
        RenderSequence{
            {createDownsampleBlurStep(FullscreenShaders::HorizontalBlur),
             createDownsampleBlurStep(FullscreenShaders::VerticalBlur),
             createScaleStep(FullscreenShaders::Downsample, 0.5f, bloomDownsampleScissor)},
            bloomDownsampleRepetitions},
        RenderSequence{{createSelectorStep(1)}},
        RenderSequence{{createSelectorStep(2)}}};
    RenderBlock upsampling = {
        RenderSequence{
            {createScaleStep(FullscreenShaders::Upsample, 2.0f, bloomUpsampleScissor),
             createUpsampleBlurStep(FullscreenShaders::HorizontalBlur),
             createUpsampleBlurStep(FullscreenShaders::VerticalBlur)},
            bloomUpsampleRepetitions},
        RenderSequence{{createSelectorStep(1)}},
        RenderSequence{{createSelectorStep(2)}}};
    return {flashes, litScene, brightPass, firstLevel, downsampling, upsampling};
}
