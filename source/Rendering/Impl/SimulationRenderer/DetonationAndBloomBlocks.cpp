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
    // A level blurred at least this widely (in its own texels) is so smooth that one bilinear enlargement shows it
    // as the chain of halved enlargements does.
    constexpr float MinRadiusForOneEnlargement = 4.0f;

    int countLevelsLost(RenderView const& view, std::vector<float> const& thresholds)
    {
        auto screenZoom = getScreenZoom(view);
        return static_cast<int>(std::ranges::count_if(thresholds, [&](float threshold) { return screenZoom < threshold; }));
    }

    float calcDownsampleBlurStrength(RenderView const& view)
    {
        auto strength = getScreenZoom(view) < 100.0f ? 0.1225f : 0.035f;
        return strength * std::pow(2.5f, static_cast<float>(countLevelsLost(view, {50.0f, 25.0f, 12.0f, 6.0f})));
    }

    float calcDownsampleBlurMargin(RenderView const& view)
    {
        return std::ceil(calcDownsampleBlurStrength(view) * view.zoom) + 4.0f;
    }

    // The passes reading a level reach at most this far beyond its content: a downsample twice its own margin and
    // two texels of filter, a blur its margin and half its radius, an upsample half its margin and a texel.
    float calcClearedMargin(float readersMargin)
    {
        return 2.0f * readersMargin + 2.0f;
    }

    CentredContent firstLevelContent(UniformMap const& uniforms, RenderView const& view, int repetition)
    {
        return {0.5f, 2.0f, calcClearedMargin(calcDownsampleBlurMargin(view))};
    }

    // A downsampling repetition and its blurs share the level that the downsample writes.
    CentredContent downsampledLevelContent(UniformMap const& uniforms, RenderView const& view, int repetition)
    {
        // The halved blurs of this and all finer levels spread the content by at most the full radius.
        auto margin = calcDownsampleBlurMargin(view);
        return {std::ldexp(1.0f, -(repetition + 2)), margin, calcClearedMargin(margin)};
    }

    CentredContent upsampledLevelContent(UniformMap const& uniforms, RenderView const& view, int repetition)
    {
        // Every upsampling pass doubles the content and spreads it by its own blur.
        auto margin = calcDownsampleBlurMargin(view);
        for (int i = 0; i <= repetition; ++i) {
            margin = 2.0f * margin + 2.0f + std::ceil(UpsampleBlurStrength * view.zoom);
        }
        auto levels = bloomDownsampleRepetitions(view);
        return {std::ldexp(1.0f, -(levels - repetition)), margin, calcClearedMargin(margin)};
    }

    // Halves the level before it; the first level takes the bright part of the lit scene while it filters.
    RenderStep createDownsampleStep(CentredContentProvider const& content, bool brightPartTaken)
    {
        auto description = createStepDescription(FullscreenShaders::Downsample);
        description.setUniform("scale", 0.5f);
        description.setUniform("brightPartTaken", brightPartTaken ? 1 : 0);
        setCentredScissor(description, content);
        return _PostProcessingRenderStep::create(description);
    }

    // Runs on the level that the downsample before it wrote, where the blur of the finer level needs half the
    // radius and a quarter of the pixels.
    RenderStep createDownsampleBlurStep(ShaderSource const& shader)
    {
        auto description = createStepDescription();
        description.setUniform("radiusScale", 0.5f);
        description.uniformProvider = bloomBlurStrength;
        setCentredScissor(description, downsampledLevelContent);
        return createZoomDependentBlurStep(shader, description);
    }

    // Without their blurs the upsampling passes only enlarge the coarsest level.
    bool isUpsamplingOnlyEnlarging(RenderView const& view)
    {
        return isZoomDependentBlurSkipped({{"strength", UpsampleBlurStrength}, {"zoomDependent", 1}}, view);
    }

    // The radius of the downsampling blurs in the texels of the level they run on.
    float calcDownsampleBlurRadiusInLevel(RenderView const& view)
    {
        return std::min(calcDownsampleBlurStrength(view) * view.zoom, MaxBlurRadius * view.renderScale) * 0.5f;
    }

    bool isBloomEnlargedInOneStep(RenderView const& view)
    {
        return isUpsamplingOnlyEnlarging(view) && calcDownsampleBlurRadiusInLevel(view) >= MinRadiusForOneEnlargement;
    }

    RenderStep createUpsampleStep()
    {
        auto description = createStepDescription(FullscreenShaders::Upsample);
        description.setUniform("scale", 2.0f);
        description.skipCondition = [](UniformMap const& uniforms, RenderView const& view) { return isBloomEnlargedInOneStep(view); };
        setCentredScissor(description, upsampledLevelContent);
        return _PostProcessingRenderStep::create(description);
    }

    RenderStep createUpsampleBlurStep(ShaderSource const& shader)
    {
        auto description = createStepDescription();
        description.setUniform("strength", UpsampleBlurStrength);
        description.setUniform("radiusScale", 1.0f);
        setCentredScissor(description, upsampledLevelContent);
        return createZoomDependentBlurStep(shader, description);
    }

    RenderStep createDetonationFlashStep()
    {
        auto description = createStepDescription(GeometryShaders::DetonationEvent);
        description.withoutContent = WithoutContent::ForwardsInput;
        return _DetonationEventRenderStep::create(description);
    }
}

float bloomReach(RenderView const& view)
{
    // Per axis, what each pass reads beyond its texel, in pixels: a blur its radius and a texel of filter, a
    // downsample's tent two texels of the finer level, an enlargement a texel of the coarser one.
    auto texelsRead = [](bool skipped, float radius) { return skipped ? 0.0f : std::ceil(radius) + 1.0f; };
    auto levels = bloomDownsampleRepetitions(view);
    auto downsampleBlurSkipped = isZoomDependentBlurSkipped({{"strength", calcDownsampleBlurStrength(view)}, {"zoomDependent", 1}}, view);
    auto downsampleBlur = texelsRead(downsampleBlurSkipped, calcDownsampleBlurRadiusInLevel(view));
    // The bright part is filtered over 4 x 4 texels of the lit scene.
    auto result = 2.0f;
    for (int repetition = 0; repetition < levels; ++repetition) {
        result += std::ldexp(1.0f, repetition + 2) * (1.0f + downsampleBlur);
    }
    if (!isBloomEnlargedInOneStep(view)) {
        auto upsampleBlur = texelsRead(isUpsamplingOnlyEnlarging(view), std::min(UpsampleBlurStrength * view.zoom, MaxBlurRadius * view.renderScale));
        for (int repetition = 0; repetition < bloomUpsampleRepetitions(view); ++repetition) {
            auto texel = std::ldexp(1.0f, levels - repetition);
            result += 2.0f * texel + upsampleBlur * texel;
        }
    }
    return result + bloomOutputScale(view);
}

int bloomDownsampleRepetitions(RenderView const& view)
{
    return 8 - countLevelsLost(view, {100.0f, 50.0f, 25.0f, 12.0f, 6.0f});
}

float bloomOutputScale(RenderView const& view)
{
    if (isBloomEnlargedInOneStep(view)) {
        return std::ldexp(1.0f, bloomDownsampleRepetitions(view) + 1);
    }
    return isUpsamplingOnlyEnlarging(view) ? 2.0f : 1.0f;
}

int bloomUpsampleRepetitions(RenderView const& view)
{
    if (isBloomEnlargedInOneStep(view)) {
        return 1;
    }
    return bloomDownsampleRepetitions(view) + (isUpsamplingOnlyEnlarging(view) ? 0 : 1);
}

UniformMap bloomBlurStrength(SimulationParameters const& parameters, RenderView const& view)
{
    return {{"strength", calcDownsampleBlurStrength(view)}};
}

std::optional<VkRect2D> firstDownsampleScissor(UniformMap const& uniforms, RenderView const& view, int repetition)
{
    auto level = firstLevelContent(uniforms, view, repetition);
    return calcCentredScissor(view, level.fraction, level.margin);
}

std::optional<VkRect2D> bloomBlurScissor(UniformMap const& uniforms, RenderView const& view, int repetition)
{
    auto level = downsampledLevelContent(uniforms, view, repetition);
    return calcCentredScissor(view, level.fraction, level.margin);
}

std::optional<VkRect2D> bloomDownsampleScissor(UniformMap const& uniforms, RenderView const& view, int repetition)
{
    auto level = downsampledLevelContent(uniforms, view, repetition);
    return calcCentredScissor(view, level.fraction, level.margin);
}

std::optional<VkRect2D> bloomUpsampleScissor(UniformMap const& uniforms, RenderView const& view, int repetition)
{
    auto level = upsampledLevelContent(uniforms, view, repetition);
    return calcCentredScissor(view, level.fraction, level.margin);
}

std::vector<RenderBlock> createDetonationBlocks()
{
    // Without flashes the lit scene is the scene.
    auto flash = createDetonationFlashStep();
    RenderBlock flashes = {RenderSequence{{createSelectorStep(0)}}, RenderSequence{{flash}}};
    RenderBlock litScene = {RenderSequence{{createLayerMergeStep(flash)}}};
    return {flashes, litScene};
}

std::vector<RenderBlock> createBloomBlocks()
{
    // The bright part of the lit scene is taken while its first level is filtered; the final merge takes it again.
    RenderBlock firstLevel = {RenderSequence{{createDownsampleStep(firstLevelContent, true)}}, RenderSequence{{createSelectorStep(0)}}};
    RenderBlock downsampling = {
        RenderSequence{
            {createDownsampleStep(downsampledLevelContent, false),
             createDownsampleBlurStep(FullscreenShaders::HorizontalBlur),
             createDownsampleBlurStep(FullscreenShaders::VerticalBlur)},
            bloomDownsampleRepetitions},
        RenderSequence{{createSelectorStep(1)}}};
    RenderBlock upsampling = {
        RenderSequence{
            {createUpsampleStep(), createUpsampleBlurStep(FullscreenShaders::HorizontalBlur), createUpsampleBlurStep(FullscreenShaders::VerticalBlur)},
            bloomUpsampleRepetitions},
        RenderSequence{{createSelectorStep(1)}}};
    return {firstLevel, downsampling, upsampling};
}
