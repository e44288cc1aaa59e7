#include "FluidBlock.h"

#include "Base/KivoException.h"
#include "DetonationAndBloomBlocks.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryRenderSteps.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"

namespace
{
    constexpr float FluidBlurStrength = 0.1f;

    RenderStep createFluidBlurStep(ShaderSource const& shader)
    {
        auto description = createStepDescription();
        description.setUniform("strength", FluidBlurStrength);
        return createZoomDependentBlurStep(shader, description);
    }

    RenderStep createScaleStep(ShaderSource const& shader, float scale, ScissorProvider const& scissor = {})
    {
        auto description = createStepDescription(shader);
        description.setUniform("scale", scale);
        description.scissorFunction = scissor;
        return _PostProcessingRenderStep::create(description);
    }

    RenderStep createThresholdStep()
    {
        return _PostProcessingRenderStep::create(createStepDescription(FullscreenShaders::Metaballs));
    }

    RenderStep createLayerMergeStep()
    {
        auto description = createStepDescription(FullscreenShaders::MaxCombine);
        description.setUniform("colorFactor1", 0.8f);
        return _PostProcessingRenderStep::create(description);
    }

    // Below a screen zoom of 1/8 the fluids fade out in proportion to the zoom.
    RenderStep createFarDimmingStep()
    {
        auto description = createStepDescription(FullscreenShaders::ZoomFade);
        description.setUniform("strength", 8.0f);
        description.skipCondition = isFarDimmingSkipped;
        return _PostProcessingRenderStep::create(description);
    }
}

RenderStep createFluidParticleStep(FluidParticleSelection selection, bool onBackground)
{
    auto description = createStepDescription(GeometryShaders::FluidParticle);
    description.setUniform("onBackground", onBackground ? 1 : 0);
    description.setUniform("particleSelection", static_cast<int>(selection));
    return _FluidParticleRenderStep::create(description);
}

std::vector<RenderStep> selectInput(std::vector<RenderStep> steps, int input)
{
    if (input > 0) {
        steps.insert(steps.begin(), createSelectorStep(input));
    }
    return steps;
}

bool isZoomDependentBlurSkipped(UniformMap const& uniforms, RenderView const& view)
{
    auto strength = std::get<float>(uniforms.at("strength"));
    auto zoomDependent = std::get<int>(uniforms.at("zoomDependent"));
    return strength * (zoomDependent != 0 ? view.zoom : view.renderScale) < 1.0f;
}

bool isFarDimmingSkipped(UniformMap const& uniforms, RenderView const& view)
{
    return getScreenZoom(view) * std::get<float>(uniforms.at("strength")) >= 1.0f;
}

RenderStep createZoomDependentBlurStep(ShaderSource const& shader, RenderStepDescription description)
{
    description.shaderSource = shader;
    description.setUniform("zoomDependent", 1);
    description.skipCondition = isZoomDependentBlurSkipped;
    return _PostProcessingRenderStep::create(description);
}

std::vector<RenderBlock> createFluidBlock(std::vector<FluidParticleSelection> const& selections)
{
    // The final merge reads cloud and cores of each layer, at most four inputs.
    CHECK(selections.size() <= 2);

    RenderBlock particles;
    RenderBlock cloudsAndCores;
    RenderBlock bodiesAndCores;
    for (size_t i = 0; i < selections.size(); ++i) {
        auto selection = selections[i];
        auto layer = static_cast<int>(i);
        particles.push_back(createSequence({createFluidParticleStep(selection, true), createCompositeStep()}));

        auto shrinkingBlur = std::vector<RenderStep>{
            createFluidBlurStep(FullscreenShaders::HorizontalBlur),
            createFluidBlurStep(FullscreenShaders::VerticalBlur),
            createScaleStep(FullscreenShaders::Downsample, 0.5f, firstDownsampleScissor)};
        cloudsAndCores.push_back(createSequence(selectInput(shrinkingBlur, layer)));
        cloudsAndCores.push_back(createSequence({createFluidParticleStep(selection, false)}));

        auto expandingThreshold = std::vector<RenderStep>{
            createScaleStep(FullscreenShaders::Upsample, 2.0f),
            createFluidBlurStep(FullscreenShaders::HorizontalBlur),
            createFluidBlurStep(FullscreenShaders::VerticalBlur),
            createThresholdStep()};
        bodiesAndCores.push_back(createSequence(selectInput(expandingThreshold, 2 * layer)));
        bodiesAndCores.push_back(createSequence({createSelectorStep(2 * layer + 1)}));
    }
    RenderBlock merge = {createSequence({createLayerMergeStep(), createFarDimmingStep()})};
    return {particles, cloudsAndCores, bodiesAndCores, merge};
}
