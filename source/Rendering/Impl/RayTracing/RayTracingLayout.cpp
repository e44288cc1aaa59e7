/*
 * Derives the grids of a ray-tracing frame from the visible world rectangle, the zoom and the
 * simulation parameters. The rectangle is widened by a margin, then the gas grid is placed over it
 * with a spacing that keeps it within 512 nodes per axis, and the light cluster, irradiance and
 * source-light grids follow from that. Afterwards the sources whose light reaches the region are
 * collected, and the shadow grid is stretched to cover those that can be blocked. Positions repeat
 * with the world size.
 */
#include "RayTracingLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Periodic copies of a source reach this much farther than its range: the rays to a source start up to
    // about one source-light node beyond it.
    constexpr float ShadowRangeFactor = 1.0307764f;

    int cappedCeil(float value, int cap)
    {
        return std::min(static_cast<int>(std::ceil(value)), cap);
    }

    // Rounds towards minus infinity, also for negative values (-3.1 at step 0.5 gives -3.5), so
    // grid origins stay on fixed world positions while the view moves.
    float floorToMultiple(float value, float step)
    {
        return std::floor(value / step) * step;
    }

    // fmod keeps the sign of the value, so -30 in a period of 100 is lifted to 70. A tiny negative
    // value can round up to the period itself, which becomes 0 to keep the result below the
    // period.
    float positiveModulo(float value, float period)
    {
        auto result = std::fmod(value, period);
        if (result < 0) {
            result += period;
        }
        return result >= period ? 0.0f : result;
    }

    bool reachesRegion(float center, float reach, float regionStart, float regionEnd, float period)
    {
        // Distance from the region start to the next copy of the centre. With region 0 to 50,
        // period 100 and reach 10, a centre at 55 passes the first test (45 <= 50), one at 95 the
        // second, as its copy at -5 reaches over the start, and one at 75 fails both.
        auto distance = positiveModulo(center - regionStart, period);
        return distance - reach <= regionEnd - regionStart || period <= reach + distance;
    }

    void addSourceLights(
        RayTracingLayout& layout,
        SimulationParameters const& parameters,
        RealVector2D const& regionStart,
        RealVector2D const& regionEnd,
        IntVector2D const& worldSize)
    {
        for (int i = 0; i < parameters.numSources; ++i) {
            auto strength = parameters.sourceLightBrightness.sourceValues[i];
            auto range = parameters.sourceLightRange.sourceValues[i];
            // The negated comparisons also skip NaN values, which a plain <= 0 would let through.
            if (!(strength > 0) || !(range > 0)) {
                continue;
            }
            auto circular = parameters.sourceShape.sourceValues[i] == 0;
            auto radius = parameters.sourceRadius.sourceValues[i];
            auto size = parameters.sourceSize.sourceValues[i];
            RealVector2D extent = circular ? RealVector2D{radius, radius} : RealVector2D{size.x / 2, size.y / 2};
            auto center = parameters.sourcePosition.sourceValues[i];
            // Tests the box around the area and its range on each axis, so a light near a corner
            // may be kept although it does not reach the region.
            if (!reachesRegion(center.x, extent.x + range, regionStart.x, regionEnd.x, static_cast<float>(worldSize.x))
                || !reachesRegion(center.y, extent.y + range, regionStart.y, regionEnd.y, static_cast<float>(worldSize.y))) {
                continue;
            }
            auto const& color = parameters.sourceLightColor.sourceValues[i];
            RayTracingSourceLight light{
                center,
                extent,
                range,
                circular,
                {color.r * strength, color.g * strength, color.b * strength},
                std::clamp(parameters.sourceShadowStrength.sourceValues[i], 0.0f, 1.0f)};

            // Sources that agree exactly in everything but colour share one entry with summed
            // colours, which saves places in the limited light array of the frame constants.
            auto same = std::find_if(layout.sourceLights.begin(), layout.sourceLights.end(), [&](auto const& other) {
                return other.center == light.center && other.extent == light.extent && other.range == light.range && other.circular == light.circular
                    && other.blockableShare == light.blockableShare;
            });
            if (same != layout.sourceLights.end()) {
                same->color = {same->color.r + light.color.r, same->color.g + light.color.g, same->color.b + light.color.b};
            } else {
                layout.sourceLights.emplace_back(light);
            }
        }
    }

    // Widens [lower, upper] along one axis by the periodic copies of a source area that meet the window.
    bool coverPeriodicCopies(float windowStart, float windowEnd, float center, float extent, float period, float& lower, float& upper)
    {
        // Copies lie at center + k * period; these are the first and last k whose area meets the
        // window. For window 0 to 250, center 50, extent 10 and period 100 they are 0 and 2, and
        // the result is clipped to 40 and 250.
        auto firstCopy = std::ceil((windowStart - extent - center) / period);
        auto lastCopy = std::floor((windowEnd + extent - center) / period);
        if (firstCopy > lastCopy) {
            return false;
        }
        lower = std::max(windowStart, firstCopy * period + center - extent);
        upper = std::min(windowEnd, lastCopy * period + center + extent);
        return true;
    }

    void placeShadowGrid(RayTracingLayout& layout, RealVector2D const& regionStart, RealVector2D const& regionEnd, IntVector2D const& worldSize)
    {
        auto const& lights = layout.sourceLights;
        if (std::none_of(lights.begin(), lights.end(), [](auto const& light) { return light.blockableShare > 0; })) {
            return;
        }
        auto margin = 4 * layout.gasNodeDistance;
        RealVector2D boundsStart{regionStart.x - margin, regionStart.y - margin};
        RealVector2D boundsEnd{regionEnd.x + margin, regionEnd.y + margin};
        // Starting from the bounds keeps the whole region covered; the lights can only enlarge the
        // grid.
        auto lower = boundsStart;
        auto upper = boundsEnd;
        for (auto const& light : lights) {
            if (!(light.blockableShare > 0)) {
                continue;
            }
            auto reach = light.range * ShadowRangeFactor;
            float lowerX, upperX, lowerY, upperY;
            // The four limits are set only on success, so they are read only when both axes have a
            // copy.
            if (coverPeriodicCopies(boundsStart.x - reach, boundsEnd.x + reach, light.center.x, light.extent.x, static_cast<float>(worldSize.x), lowerX, upperX)
                && coverPeriodicCopies(
                    boundsStart.y - reach, boundsEnd.y + reach, light.center.y, light.extent.y, static_cast<float>(worldSize.y), lowerY, upperY)) {
                lower = {std::min(lower.x, lowerX), std::min(lower.y, lowerY)};
                upper = {std::max(upper.x, upperX), std::max(upper.y, upperY)};
            }
        }
        auto largerSide = std::max(upper.x - lower.x, upper.y - lower.y);
        // An infinite side would make the loop below double the spacing until it overflows as
        // well.
        if (!std::isfinite(largerSide)) {
            return;
        }
        auto nodeDistance = 1.0f;
        // The 3 leaves room for rounding the origin down, rounding the end up and the closing
        // node. A side of 1000 gives 1003 at spacing 1 and 503 at spacing 2, so 2 is taken.
        while (largerSide / nodeDistance + 3 > 512) {
            nodeDistance *= 2;
        }
        layout.shadowGridNodeDistance = nodeDistance;
        layout.shadowGridOrigin = {floorToMultiple(lower.x, nodeDistance), floorToMultiple(lower.y, nodeDistance)};
        layout.shadowGridNodes = {
            cappedCeil((upper.x - layout.shadowGridOrigin.x) / nodeDistance, 511) + 1,
            cappedCeil((upper.y - layout.shadowGridOrigin.y) / nodeDistance, 511) + 1};
    }
}

RayTracingLayout computeRayTracingLayout(RenderView const& view, SimulationParameters const& parameters, IntVector2D const& worldSize)
{
    RayTracingLayout result;
    auto const& upperLeft = view.rectUpperLeft;
    auto const& lowerRight = view.rectLowerRight;
    auto visibleExtent = std::max(lowerRight.x - upperLeft.x, lowerRight.y - upperLeft.y);
    if (!std::isfinite(visibleExtent)) {
        return result;
    }
    // Two pixels in world units, but at least 2.6, which applies from a zoom of about 0.77
    // upwards. A zoom of 0 gives infinity and ends with the empty layout.
    auto blurDeviation = std::max(2.0f / view.zoom, 2.6f);
    if (!std::isfinite(blurDeviation)) {
        return result;
    }

    // Keeps the falloff at 1/170 of the widened extent or more: a margin of 4 falloffs on both
    // sides adds 8 to 162, and the last term covers a margin set by the blur. Clusters of 0.8
    // falloffs thus need about 170 / 0.8 = 213 per axis, below their cap. A visible extent of 1620
    // gives falloff 10 and margin 40.
    auto falloff = std::max({5.0f, visibleExtent / 162, (visibleExtent + 6 * blurDeviation) / 170});
    result.lightFalloffDistance = falloff;
    result.lightRange = 4 * falloff;
    auto margin = std::max(4 * falloff, 3 * blurDeviation);

    auto extendedExtent = visibleExtent + 2 * margin;
    auto nodeDistance = 0.25f;
    // At most 510 steps, because rounding the origin down can add one more, and 511 steps make 512
    // nodes. An extent of 1700 ends at spacing 4 with 425 steps.
    while (extendedExtent / nodeDistance > 510) {
        nodeDistance *= 2;
    }
    result.gasNodeDistance = nodeDistance;

    RealVector2D regionStart{upperLeft.x - margin, upperLeft.y - margin};
    RealVector2D regionEnd{lowerRight.x + margin, lowerRight.y + margin};
    result.gasOrigin = {floorToMultiple(regionStart.x, nodeDistance), floorToMultiple(regionStart.y, nodeDistance)};
    IntVector2D steps{cappedCeil((regionEnd.x - result.gasOrigin.x) / nodeDistance, 511), cappedCeil((regionEnd.y - result.gasOrigin.y) / nodeDistance, 511)};
    result.gasNodes = {steps.x + 1, steps.y + 1};
    // Three deviations in nodes; at the finest spacing 3 * 2.6 / 0.25 = 31.2 rounds up to 32, just
    // the cap.
    result.blurRadius = cappedCeil(3 * blurDeviation / nodeDistance, 32);
    result.blurDeviation = blurDeviation / nodeDistance;

    RealVector2D gridExtent{static_cast<float>(steps.x) * nodeDistance, static_cast<float>(steps.y) * nodeDistance};
    auto clusterSize = 0.8f * falloff;
    result.lightClusterSize = clusterSize;
    result.lightClusterOrigin = {floorToMultiple(result.gasOrigin.x, clusterSize), floorToMultiple(result.gasOrigin.y, clusterSize)};
    result.lightClusters = {
        cappedCeil((gridExtent.x + result.gasOrigin.x - result.lightClusterOrigin.x) / clusterSize, 255) + 1,
        cappedCeil((gridExtent.y + result.gasOrigin.y - result.lightClusterOrigin.y) / clusterSize, 255) + 1};

    // The irradiance grid takes double spacing only where the falloff spans at least three gas
    // nodes, so that the coarser grid still resolves it: spacing 0.5 with falloff 5 gives 1,
    // spacing 4 with falloff 10 stays 4.
    auto irradianceDistance = 3 * nodeDistance <= falloff ? 2 * nodeDistance : nodeDistance;
    result.irradianceNodeDistance = irradianceDistance;
    result.irradianceNodes = {cappedCeil(gridExtent.x / irradianceDistance, 511) + 1, cappedCeil(gridExtent.y / irradianceDistance, 511) + 1};
    auto sourceLightDistance = 2 * nodeDistance;
    result.sourceLightNodeDistance = sourceLightDistance;
    result.sourceLightNodes = {cappedCeil(gridExtent.x / sourceLightDistance, 511) + 1, cappedCeil(gridExtent.y / sourceLightDistance, 511) + 1};

    // A rectangle with strongly swapped corners gives negative step counts; lights and shadow grid
    // are then left out.
    if (result.gasNodes.x < 1 || result.gasNodes.y < 1) {
        return result;
    }

    RealVector2D gasStart = result.gasOrigin;
    RealVector2D gasEnd{result.gasOrigin.x + gridExtent.x, result.gasOrigin.y + gridExtent.y};
    // Clips the region for lights and shadows to the world; the gas grid keeps its full size.
    if (!parameters.borderlessRendering.baseValue) {
        gasEnd = {std::min(gasEnd.x, static_cast<float>(worldSize.x)), std::min(gasEnd.y, static_cast<float>(worldSize.y))};
        gasStart = {std::max(gasStart.x, 0.0f), std::max(gasStart.y, 0.0f)};
    }
    // Must run before placeShadowGrid, which reads the collected lights.
    addSourceLights(result, parameters, gasStart, gasEnd, worldSize);
    placeShadowGrid(result, gasStart, gasEnd, worldSize);
    return result;
}
