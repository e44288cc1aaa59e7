#include "CreatorParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
    float atLeast(float value, float lowerBound)
    {
        return std::isnan(value) ? lowerBound : std::max(value, lowerBound);
    }
    float clamped(float value, float lowerBound, float upperBound)
    {
        return std::isnan(value) ? lowerBound : std::clamp(value, lowerBound, upperBound);
    }
}

void CreatorParameters::validate()
{
    energy = atLeast(energy, 0);
    stiffness = clamped(stiffness, 0, 1.0f);
    material = std::clamp(material, 0, 3);
    objectDistance = clamped(objectDistance, 0.5f, 10.0f);
    horizontalObjects = std::clamp(horizontalObjects, 1, MaxShapeObjects);
    verticalObjects = std::clamp(verticalObjects, 1, MaxShapeObjects / horizontalObjects);
    layers = std::clamp(layers, 1, MaxHexagonLayers);
    // A disc holds about pi * (outer radius / object distance)^2 objects.
    auto maxRadius = objectDistance * std::sqrt(static_cast<float>(MaxShapeObjects) / std::numbers::pi_v<float>);
    innerRadius = clamped(innerRadius, 0, maxRadius);
    outerRadius = clamped(outerRadius, innerRadius, maxRadius);
}
