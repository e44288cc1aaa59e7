#include "FluidBlock.h"

#include <cmath>

#include "Base/KivoException.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryRenderSteps.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"

namespace
{
    constexpr float FluidBlurStrength = 0.1f;
    // The width of a cloud sprite per unit of zoom, as the particle shader draws it on the background.
    constexpr float CloudSpriteWidth = 15.0f;
    // Sprites drawn narrower than this many pixels would show the cloud's pixels once it is enlarged.
    constexpr float MinShrunkSpriteWidth = 15.0f;

    // The fraction of the view's size at which a layer's cloud lies. Its sprites are drawn shrunk straight away,
    // which saves the fragments and a shrinking pass: at a quarter of the size where a sprite is still wide enough
    // there to look the same once enlarged, else at half. Borderless rendering must draw the picture that it
    // repeats over the view at full size; that is shrunk by half.
    float calcCloudFraction(UniformMap const& uniforms, RenderView const& view)
    {
        auto quarterSizeIsFine = CloudSpriteWidth * view.zoom * 0.25f >= MinShrunkSpriteWidth;
        return !isBorderlessRendering(uniforms) && quarterSizeIsFine ? 0.25f : 0.5f;
    }

    float cloudSpriteScale(UniformMap const& uniforms, RenderView const& view)
    {
        return isBorderlessRendering(uniforms) ? 1.0f : calcCloudFraction(uniforms, view);
    }

    // Per axis the two blurs of a cloud spread it by at most the full radius; each blur reads its margin
    // and half the radius beyond, which the cleared margin keeps black.
    float calcFluidBlurMargin(RenderView const& view)
    {
        return std::ceil(FluidBlurStrength * view.zoom) + 4.0f;
    }

    CentredContent blurredCloudContent(UniformMap const& uniforms, RenderView const& view, int repetition)
    {
        auto margin = calcFluidBlurMargin(view);
        return {calcCloudFraction(uniforms, view), margin, 2.0f * margin + 2.0f};
    }

    // The shrunk cloud has no spread yet; its blurs read up to their cleared margin.
    CentredContent shrunkCloudContent(UniformMap const& uniforms, RenderView const& view, int repetition)
    {
        return {calcCloudFraction(uniforms, view), 2.0f, 2.0f * calcFluidBlurMargin(view) + 2.0f};
    }

    UniformMap cloudBlurUniforms(SimulationParameters const& parameters, RenderView const& view)
    {
        auto result = borderlessRenderingUniforms(parameters, view);
        result.emplace("radiusScale", calcCloudFraction(result, view));
        return result;
    }

    // Both blurs of a cloud run on its shrunk picture: the radius and the pixels shrink with it.
    RenderStep createFluidBlurStep(ShaderSource const& shader)
    {
        auto description = createStepDescription();
        description.setUniform("strength", FluidBlurStrength);
        description.uniformProvider = cloudBlurUniforms;
        description.keepsEmptyPictureEmpty = true;
        setCentredScissor(description, blurredCloudContent);
        return createZoomDependentBlurStep(shader, description);
    }

    bool areCloudSpritesShrunk(UniformMap const& uniforms, RenderView const& view)
    {
        return cloudSpriteScale(uniforms, view) < 1.0f;
    }

    // A layer without particles is an empty picture that no later pass draws or reads.
    RenderStepDescription describeSprites(bool onBackground)
    {
        auto description = createStepDescription(GeometryShaders::FluidParticle);
        description.setUniform("onBackground", onBackground ? 1 : 0);
        description.withoutContent = WithoutContent::LeavesEmptyPicture;
        return description;
    }

    RenderStep createCloudSpriteStep(FluidParticleSelection selection)
    {
        auto description = describeSprites(true);
        description.uniformProvider = borderlessRenderingUniforms;
        description.pictureScale = cloudSpriteScale;
        description.scissorFunction = [](UniformMap const& uniforms, RenderView const& view, int repetition) -> std::optional<VkRect2D> {
            if (!areCloudSpritesShrunk(uniforms, view)) {
                return std::nullopt;
            }
            return calcCentredScissor(view, cloudSpriteScale(uniforms, view), 0.0f);
        };
        description.clearedAreaFunction = [](UniformMap const& uniforms, RenderView const& view, int repetition) -> std::optional<VkRect2D> {
            auto cloud = shrunkCloudContent(uniforms, view, repetition);
            return calcCentredScissor(view, cloud.fraction, cloud.clearedMargin);
        };
        return _FluidParticleRenderStep::create(description, selection);
    }

    RenderStep createCoreSpriteStep(FluidParticleSelection selection)
    {
        return _FluidParticleRenderStep::create(describeSprites(false), selection);
    }

    // Shrinks the clouds' sprites where they are drawn at full size; skipped otherwise.
    RenderStep createShrinkStep()
    {
        auto description = createStepDescription(FullscreenShaders::Downsample);
        description.setUniform("scale", 0.5f);
        description.setUniform("brightPartTaken", 0);
        description.uniformProvider = borderlessRenderingUniforms;
        description.skipCondition = areCloudSpritesShrunk;
        description.keepsEmptyPictureEmpty = true;
        setCentredScissor(description, shrunkCloudContent);
        return _PostProcessingRenderStep::create(description);
    }

    // Thresholds the shrunk clouds into bodies while it enlarges and merges them.
    RenderStep createLayerMergeStep()
    {
        auto description = createStepDescription(FullscreenShaders::MaxCombine);
        description.setUniform("colorFactor1", 0.8f);
        description.uniformProvider = [](SimulationParameters const& parameters, RenderView const& view) {
            return UniformMap{{"cloudScale", 1.0f / calcCloudFraction(borderlessRenderingUniforms(parameters, view), view)}};
        };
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

std::vector<RenderStep> selectInput(std::vector<RenderStep> steps, int input)
{
    if (input > 0) {
        steps.insert(steps.begin(), createSelectorStep(input));
    }
    return steps;
}

std::optional<VkRect2D> fluidBlurScissor(UniformMap const& uniforms, RenderView const& view, int repetition)
{
    auto cloud = blurredCloudContent(uniforms, view, repetition);
    return calcCentredScissor(view, cloud.fraction, cloud.margin);
}

float fluidReach(RenderView const& view)
{
    // Per axis on a cloud shrunk to a quarter at the most: the shrinking filter reads two of its texels, each of
    // the two blur pairs its radius and a texel, the enlargement one texel.
    auto const texel = 4.0f;
    auto skipped = isZoomDependentBlurSkipped({{"strength", FluidBlurStrength}, {"zoomDependent", 1}}, view);
    auto blurs = skipped ? 0.0f : 2.0f * calcFluidBlurMargin(view);
    return 3.0f * texel + blurs;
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
    RenderBlock blurredCloudsAndCores;
    for (size_t i = 0; i < selections.size(); ++i) {
        auto selection = selections[i];
        auto layer = static_cast<int>(i);
        particles.push_back(createSequence({createCloudSpriteStep(selection), createCompositeStep()}));

        auto shrinkingBlur = std::vector<RenderStep>{
            createShrinkStep(), createFluidBlurStep(FullscreenShaders::HorizontalBlur), createFluidBlurStep(FullscreenShaders::VerticalBlur)};
        cloudsAndCores.push_back(createSequence(selectInput(shrinkingBlur, layer)));
        cloudsAndCores.push_back(createSequence({createCoreSpriteStep(selection)}));

        auto secondBlur = std::vector<RenderStep>{createFluidBlurStep(FullscreenShaders::HorizontalBlur), createFluidBlurStep(FullscreenShaders::VerticalBlur)};
        blurredCloudsAndCores.push_back(createSequence(selectInput(secondBlur, 2 * layer)));
        blurredCloudsAndCores.push_back(createSequence({createSelectorStep(2 * layer + 1)}));
    }
    RenderBlock merge = {createSequence({createLayerMergeStep(), createFarDimmingStep()})};
    return {particles, cloudsAndCores, blurredCloudsAndCores, merge};
}
