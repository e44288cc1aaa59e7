/*
 * Builds the render sequence that draws lines, triangles and object sprites, blurs the result,
 * thresholds it and shades it into rounded bodies. The value of calcBodyFusion for the view steers
 * the zoom dependence: it blends the brightness and size of the sprites and, passed on as
 * "effectStrength", decides whether the rounding runs. nonFluidReach states how far these passes
 * read around a pixel, so it has to follow changes to the blur or the rounding.
 */
#include "NonFluidBlock.h"

#include <algorithm>
#include <cmath>

#include "FluidBlock.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryRenderSteps.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "Rendering/Impl/SimulationRenderer.h"

namespace
{
    // Shared by the blur steps and nonFluidReach, so that the reach grows with the blur.
    constexpr float BodyBlurStrength = 0.1f;
    RenderStepDescription createGeometryDescription(ShaderSource const& shader, float solidBrightness, float cellBrightness)
    {
        auto result = createStepDescription(shader);
        result.setUniform("solidBrightness", solidBrightness);
        result.setUniform("cellBrightness", cellBrightness);
        return result;
    }

    // The radius is a tenth of the zoom; below a zoom of about 10 it is under one pixel and the
    // step is skipped. "radiusScale" is 1 because, unlike the fluid clouds, this picture isn't
    // shrunk.
    RenderStep createBlurStep(ShaderSource const& shader)
    {
        auto description = createStepDescription();
        description.setUniform("strength", BodyBlurStrength);
        description.setUniform("radiusScale", 1.0f);
        return createZoomDependentBlurStep(shader, description);
    }

    RenderStep createRoundedBodiesStep()
    {
        auto description = createStepDescription(FullscreenShaders::RoundedBodies);
        // nonFluidReach counts no warp, so a "warpStrength" above 0 would need a larger reach
        // there.
        description.setUniform("warpStrength", 0.0f)
            .setUniform("warpFrequency", 3.5f)
            .setUniform("smoothingStrength", 0.3f)
            .setUniform("depthStrength", 0.5f)
            .setUniform("roundingStrength", 0.35f)
            .setUniform("reliefStrength", 4.0f)
            .setUniform("shadingStrength", 0.8f)
            .setUniform("membraneStrength", 0.15f)
            .setUniform("scatterStrength", 0.08f)
            .setUniform("specularStrength", 0.08f)
            .setUniform("cavityStrength", 0.5f)
            .setUniform("grainStrength", 0.0f)
            .setUniform("grainFrequency", 25.0f);
        // The skip condition looks up "effectStrength", which comes from this provider and not
        // from the fixed uniforms above.
        description.uniformProvider = roundedBodiesUniforms;
        description.skipCondition = isBodyFusionOff;
        return _PostProcessingRenderStep::create(description);
    }
}

UniformMap objectSpriteUniforms(SimulationParameters const& parameters, RenderView const& view)
{
    // From a screen zoom of 2 on, farBrightness stays at 0.54; at 1 it is 0.27. With a fusion of
    // 0.5 and a screen zoom of 2 or more, a sprite gets brightness 0.77 and size scale 0.935.
    auto fusion = calcBodyFusion(view);
    // Dimmed sprites also shrink under the brightness threshold, so the brightness reaches 1 where cells fuse.
    auto farBrightness = 0.54f * std::min(0.5f * getScreenZoom(view), 1.0f);
    return {
        {"brightness", std::lerp(farBrightness, 1.0f, fusion)},
        {"sizeScale", std::lerp(0.87f, 1.0f, fusion)},
        {"solidDetailVisibility", SimulationRenderer::calcZoomFadeFactor(view)}};
}

UniformMap roundedBodiesUniforms(SimulationParameters const& parameters, RenderView const& view)
{
    return {{"effectStrength", calcBodyFusion(view)}};
}

// Expects "effectStrength" as a float; the lookup throws if it is absent.
bool isBodyFusionOff(UniformMap const& uniforms, RenderView const& view)
{
    return std::get<float>(uniforms.at("effectStrength")) <= 0.0f;
}

RenderSequence createNonFluidBlock(float solidBrightness, float cellBrightness, bool coverageDensity, ObjectThreshold threshold)
{
    auto lineDescription = createGeometryDescription(GeometryShaders::Line, solidBrightness, cellBrightness);
    lineDescription.clearAlpha = coverageDensity ? 0.0f : 1.0f;

    auto triangleDescription = createGeometryDescription(GeometryShaders::Triangle, solidBrightness, cellBrightness);
    triangleDescription.targetIndex = 0;

    auto objectDescription = createGeometryDescription(GeometryShaders::NonFluidObject, solidBrightness, cellBrightness);
    objectDescription.targetIndex = 0;
    objectDescription.uniformProvider = objectSpriteUniforms;

    auto thresholdDescription = createStepDescription(FullscreenShaders::Metaballs);
    thresholdDescription.setUniform("coverageDensity", coverageDensity ? 1 : 0);
    // In this mode thresholding and rounding share one condition and drop out together at zero
    // fusion. Otherwise the threshold runs at every zoom and only the rounding is skipped.
    if (threshold == ObjectThreshold::InMergeWhileUnfused) {
        thresholdDescription.uniformProvider = roundedBodiesUniforms;
        thresholdDescription.skipCondition = isBodyFusionOff;
    }

    // The order matters: the threshold works on the blurred picture, and the rounding on the
    // thresholded bodies.
    return RenderSequence{{
        _LineRenderStep::create(lineDescription),
        _TriangleRenderStep::create(triangleDescription),
        _NonFluidObjectRenderStep::create(objectDescription),
        createCompositeStep(),
        createBlurStep(FullscreenShaders::HorizontalBlur),
        createBlurStep(FullscreenShaders::VerticalBlur),
        _PostProcessingRenderStep::create(thresholdDescription),
        createRoundedBodiesStep(),
    }};
}

float nonFluidReach(RenderView const& view)
{
    // The horizontal and the vertical blur each spread by the capped radius of the blur shaders; the rounding
    // reads its outer ring of 0.9 cell radii (2 to 80 pixels) and a texel of filter beyond. It draws no warp.
    auto blurs = 2.0f * std::ceil(std::min(BodyBlurStrength * view.zoom, MaxBlurRadius * view.renderScale));
    // An upper bound that ignores skipped passes. At zoom 100 and render scale 1 it is 2 * 10 + 45
    // + 1 = 66 pixels; at zoom 300 both caps apply, giving 40 + 80 + 1 = 121.
    return blurs + std::clamp(0.45f * view.zoom, 2.0f, 80.0f) + 1.0f;
}
