/*
 * Builds the two closing blocks of a render graph and supplies the uniforms their steps take from
 * the simulation parameters. The first block lays three pictures side by side, and the second
 * merges them into one and draws the selected connections and labels on it. Functions ending in
 * "Uniforms" turn parameters into a map, which the grid lines' skip condition and the background's
 * uniform-colour test then read back by key. Key names and value types must therefore agree
 * between the function that writes a map and the one that reads it.
 */
#include "OverlayBlock.h"

#include "DetonationAndBloomBlocks.h"
#include "Rendering/Impl/CellTypeOverlayRenderStep.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryRenderSteps.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"

namespace
{
    RenderStep createPostProcessingStep(ShaderSource const& shader)
    {
        return _PostProcessingRenderStep::create(createStepDescription(shader));
    }

    // Drawn onto the texture of the step before, blending with its contents.
    RenderStepDescription createOverdrawDescription(ShaderSource const& shader)
    {
        auto result = createStepDescription(shader);
        result.targetIndex = 0;
        return result;
    }

    RenderStep createBackgroundStep()
    {
        auto description = createStepDescription(FullscreenShaders::Background);
        description.uniformProvider = backgroundUniforms;
        // Works on the map that backgroundUniforms has filled. Without a simulation facade there
        // is no world to ask, so a default-constructed size takes its place.
        description.uniformFill = [](UniformMap const& uniforms, RenderStepContext const& context) {
            return uniformBackground(uniforms, context.view, context.simulationFacade ? context.simulationFacade->getWorldSize() : IntVector2D());
        };
        return _PostProcessingRenderStep::create(description);
    }

    RenderStep createGridLinesStep()
    {
        auto description = createStepDescription(FullscreenShaders::GridLines);
        description.uniformProvider = gridLineUniforms;
        description.skipCondition = isGridLinesOff;
        return _PostProcessingRenderStep::create(description);
    }
}

UniformMap bloomCombineUniforms(SimulationParameters const& parameters, RenderView const& view)
{
    // With more glow the sharp bright parts give way to the bloom.
    auto glow = parameters.glow.baseValue;
    // At a glow of 0.1 the factors are 0.07 for the bloom and 0.14 for the bright part; at 0.3
    // they are 0.21 and 0. Above 0.3 the third factor turns negative: 0.5 gives -0.14.
    return {{"colorFactor1", 0.7f * glow}, {"colorFactor2", 1.2f}, {"colorFactor3", 0.7f * (0.3f - glow)}, {"input1Scale", bloomOutputScale(view)}};
}

UniformMap backgroundUniforms(SimulationParameters const& parameters, RenderView const& view)
{
    return {{"background", parameters.backgroundColor.baseValue}, {"borderlessRendering", parameters.borderlessRendering.baseValue ? 1 : 0}};
}

std::optional<FloatColorRGB> uniformBackground(UniformMap const& uniforms, RenderView const& view, IntVector2D const& worldSize)
{
    // The view covers its pixel size divided by the zoom in world units: 800 pixels at zoom 4 span
    // 200 units, so a view starting at 700 ends at 900.
    auto viewEnd = view.rectUpperLeft + RealVector2D(static_cast<float>(view.viewSize.x), static_cast<float>(view.viewSize.y)) / view.zoom;
    auto inside = view.rectUpperLeft.x >= 0 && view.rectUpperLeft.y >= 0 && viewEnd.x <= static_cast<float>(worldSize.x)
        && viewEnd.y <= static_cast<float>(worldSize.y);
    if (std::get<int>(uniforms.at("borderlessRendering")) != 0 || inside) {
        return std::get<FloatColorRGB>(uniforms.at("background"));
    }
    // Part of the view lies beyond the world's edge and the rendering is not borderless, so no
    // single colour is reported.
    return std::nullopt;
}

UniformMap gridLineUniforms(SimulationParameters const& parameters, RenderView const& view)
{
    return {{"gridLines", parameters.gridLines.baseValue ? 1 : 0}};
}

bool isGridLinesOff(UniformMap const& uniforms, RenderView const& view)
{
    return std::get<int>(uniforms.at("gridLines")) == 0;
}

// The order of the three sequences fixes the order of the merge's inputs: bloom, scene,
// background. The preceding block must deliver the bloom first and the scene second, and
// "numTextures" must match the number of sequences.
std::vector<RenderBlock> createOverlayBlock(ImFont* labelFont)
{
    // Passes the bloom and the lit scene on beside the background layer.
    RenderBlock backgroundLayer = {
        RenderSequence{{createSelectorStep(0)}},
        RenderSequence{{createSelectorStep(1)}},
        RenderSequence{{
            createBackgroundStep(),
            _LocationRenderStep::create(createOverdrawDescription(GeometryShaders::Location)),
            createGridLinesStep(),
            _SelectedObjectRenderStep::create(createOverdrawDescription(GeometryShaders::SelectedObject)),
            createCompositeStep(),
        }}};

    // Bright pass, bloom combine, tone mapping and the final merge in one pass: negative colours of the toned scene
    // darken the background instead of being clipped.
    RenderBlock finalImage = {RenderSequence{{
        createMergeStep(
            {{"brightPartAdded", 1}, {"toneMapped", 1}, {"backgroundAdded", 1}, {"input2Thresholded", 0}, {"numTextures", 3}}, bloomCombineUniforms),
        _SelectedConnectionRenderStep::create(createOverdrawDescription(GeometryShaders::SelectedConnection)),
        _CellTypeOverlayRenderStep::create(createOverdrawDescription(GeometryShaders::CellTypeOverlay), labelFont),
        createPostProcessingStep(FullscreenShaders::BoxDownsample),
    }}};
    return {backgroundLayer, finalImage};
}
