/*
 * Fills the uniform block of a ray-tracing frame from the view, the layout, the object counts and
 * the accumulation state. Close-up effects fade in with smooth steps over the screen zoom, and
 * accumulated pictures shift their sub-pixel offset from frame to frame. The shaders read the
 * block by offset, so the order of the values is part of the contract with them.
 */
#include "RayTracingFrameConstants.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float BackgroundScale = 1.0f / 1.2f;
    constexpr int JitterSequenceLength = 16;

    float smoothUnitStep(float value)
    {
        auto v = std::clamp(value, 0.0f, 1.0f);
        return (3 - 2 * v) * v * v;
    }

    float getScreenZoom(RenderView const& view)
    {
        return view.zoom / view.renderScale;
    }
}

// Subtracting 0.05 and dividing by 0.95 lets the visibility start at 0 without a jump and still
// reach 1: screen zoom 7 gives (0.5 - 0.05) / 0.95 = 0.47, screen zoom 10 gives 1.
float calcTissueVisibility(RenderView const& view)
{
    return std::max(0.0f, (smoothUnitStep((getScreenZoom(view) - 4) / 6) - 0.05f) / 0.95f);
}

// Uses the same threshold as calcTissueVisibility, so it holds where that value is positive, from
// a screen zoom of about 4.8. Change both together.
bool isTissueVisibleAt(RenderView const& view)
{
    return smoothUnitStep((getScreenZoom(view) - 4) / 6) > 0.05f;
}

float calcSolidDetailVisibility(RenderView const& view)
{
    return smoothUnitStep((getScreenZoom(view) - 15) / 25);
}

// Takes the digits from the lowest up with shrinking weights: k = 6 in base 2 is 110 and becomes 0
// / 2 + 1 / 4 + 1 / 8 = 0.375. The base must be at least 2, or k never reaches 0.
float radicalInverse(uint32_t k, uint32_t base)
{
    auto result = 0.0f;
    auto digitWeight = 1.0f / static_cast<float>(base);
    while (k > 0) {
        result += static_cast<float>(k % base) * digitWeight;
        k /= base;
        digitWeight /= static_cast<float>(base);
    }
    return result;
}

RayTracingFrameConstants computeRayTracingFrameConstants(RayTracingFrameInput const& input)
{
    RayTracingFrameConstants result{};
    auto const& view = input.view;
    auto const& layout = input.layout;
    auto const& counts = input.numRenderObjects;
    auto screenZoom = getScreenZoom(view);

    RealVector2D jitter;
    if (input.accumulating) {
        // Starts at k = 1 because k = 0 would put the sample in the pixel corner; the first frame
        // gets (0, -0.167), and the offsets repeat after 16 frames.
        auto k = input.accumulatedFrames % JitterSequenceLength + 1;
        jitter = {radicalInverse(k, 2) - 0.5f, radicalInverse(k, 3) - 0.5f};
    }

    // Converts to the element type of the target, so one helper fills float and integer vectors;
    // integers lose the fraction.
    auto set = [](auto& target, auto x, auto y, auto z, auto w) {
        using T = std::remove_reference_t<decltype(target[0])>;
        target[0] = static_cast<T>(x);
        target[1] = static_cast<T>(y);
        target[2] = static_cast<T>(z);
        target[3] = static_cast<T>(w);
    };
    set(result.view, view.viewSize.x, view.viewSize.y, view.zoom, screenZoom);
    set(result.rect, view.rectUpperLeft.x, view.rectUpperLeft.y, jitter.x, jitter.y);
    set(result.counts, counts.objects, counts.lineIndices / 2, counts.triangleIndices / 3, 0);
    set(result.tissue, smoothUnitStep((screenZoom - 3) / 9), smoothUnitStep((screenZoom - 8) / 12), 1.0f / view.zoom, calcTissueVisibility(view));
    set(result.parameters,
        BackgroundScale,
        input.accumulating ? 0.0f : 1.0f,
        1.0f / (static_cast<float>(input.accumulatedFrames) + 1),
        calcSolidDetailVisibility(view));
    set(result.gasGrid, layout.gasOrigin.x, layout.gasOrigin.y, layout.gasNodeDistance, layout.blurDeviation);
    set(result.gasSize, layout.gasNodes.x, layout.gasNodes.y, layout.blurRadius, counts.fluidParticles);
    set(result.gasLight, layout.lightClusterSize, layout.lightRange, layout.irradianceNodeDistance, layout.lightFalloffDistance);
    set(result.gasLightGrid, layout.lightClusters.x, layout.lightClusters.y, layout.irradianceNodes.x, layout.irradianceNodes.y);
    set(result.gasLighting, layout.lightClusterOrigin.x, layout.lightClusterOrigin.y, 4 * input.fluidIllumination, layout.sourceLightNodeDistance);
    set(result.world, input.worldSize.x, input.worldSize.y, input.borderlessRendering ? 1 : 0, input.timestep % 65536);

    auto const& shadowGrid = input.shadowGrid;
    // blurDeviation counts gas nodes, so it goes through world units to shadow cells: 1.5 nodes of
    // 2 units are 3 cells of size 1, and the radius below becomes 9.
    auto shadowDeviation = layout.blurDeviation * layout.gasNodeDistance / shadowGrid.cellSize;
    set(result.shadowGrid, shadowGrid.origin.x, shadowGrid.origin.y, shadowGrid.cellSize, shadowDeviation);
    set(result.shadowGridSize, shadowGrid.width, shadowGrid.height, std::min(static_cast<int>(std::ceil(3 * shadowDeviation)), 16), 0);

    // Lights past the size of the array are dropped in list order.
    auto numLights = std::min(static_cast<int>(layout.sourceLights.size()), RayTracingMaxSourceLights);
    set(result.numSourceLights, numLights, 0, layout.sourceLightNodes.x, layout.sourceLightNodes.y);
    for (int i = 0; i < numLights; ++i) {
        auto const& light = layout.sourceLights[i];
        auto& entry = result.sourceLights[i];
        set(entry.centerRangeShape, light.center.x, light.center.y, light.range, light.circular ? 0 : 1);
        set(entry.color, light.color.r, light.color.g, light.color.b, light.blockableShare);
        set(entry.extent, light.extent.x, light.extent.y, 0, 0);
    }
    return result;
}
