#pragma once

#include <vector>

#include "Base/Vector2D.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Rendering/Interface/RenderView.h"

// One radiation source as the ray tracing sees it: the light already carries the source's strength. 40 bytes.
struct RayTracingSourceLight
{
    RealVector2D center;
    RealVector2D extent;  // radius in both components when circular, else half the width and height
    float range = 0;      // reach of the light beyond the area
    bool circular = true;
    FloatColorRGB color;
    float blockableShare = 0;  // share of the light that objects and gas on the way can block

    bool operator==(RayTracingSourceLight const&) const = default;
};

// The world-space grids of one ray-traced frame: gas, light clusters, irradiance, source light and the shadow
// grid that geometry extraction sums the objects outside the extracted region onto.
struct RayTracingLayout
{
    RealVector2D gasOrigin;
    float gasNodeDistance = 1.0f;
    IntVector2D gasNodes;
    int blurRadius = 0;
    float blurDeviation = 1.0f;
    float lightFalloffDistance = 1.0f;
    float lightRange = 1.0f;
    RealVector2D lightClusterOrigin;
    float lightClusterSize = 1.0f;
    IntVector2D lightClusters;
    float irradianceNodeDistance = 1.0f;
    IntVector2D irradianceNodes;
    float sourceLightNodeDistance = 1.0f;
    IntVector2D sourceLightNodes;
    std::vector<RayTracingSourceLight> sourceLights;
    RealVector2D shadowGridOrigin;
    float shadowGridNodeDistance = 1.0f;
    IntVector2D shadowGridNodes;

    bool isEmpty() const { return gasNodes.x <= 0 || gasNodes.y <= 0; }
    bool operator==(RayTracingLayout const&) const = default;
};

RayTracingLayout computeRayTracingLayout(RenderView const& view, SimulationParameters const& parameters, IntVector2D const& worldSize);
