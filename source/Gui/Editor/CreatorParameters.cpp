/*
 * Brings the creation settings into ranges that also limit the size of a shape, so some bounds
 * depend on other settings.
 */
#include "CreatorParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Data/Description/ValueBounds.h"

namespace
{
    // NaN needs its own case, as its comparisons are false and std::clamp would return it
    // unchanged.
    float clamped(float value, float lowerBound, float upperBound)
    {
        return std::isnan(value) ? lowerBound : std::clamp(value, lowerBound, upperBound);
    }
}

void CreatorParameters::validate()
{
    energy = clamped(energy, ValueBounds::Energy.min, ValueBounds::Energy.max);
    stiffness = clamped(stiffness, 0, 1.0f);
    material = std::clamp(material, 0, 3);
    // Must precede the radii, since maxRadius depends on it.
    objectDistance = clamped(objectDistance, MinObjectDistance, MaxObjectDistance);
    horizontalObjects = std::clamp(horizontalObjects, 1, MaxShapeObjects);
    // Needs the clamped horizontal count, which is at least 1 and so a valid divisor.
    verticalObjects = std::clamp(verticalObjects, 1, MaxShapeObjects / horizontalObjects);
    layers = std::clamp(layers, 1, MaxHexagonLayers);
    innerRadius = clamped(innerRadius, 0, maxRadius());
    // Uses the finished inner radius as lower bound: inner 8 with outer 5 gives outer 8, if the
    // maximum allows 8.
    outerRadius = clamped(outerRadius, innerRadius, maxRadius());
}

int CreatorParameters::maxHorizontalObjects() const
{
    return MaxShapeObjects / std::max(verticalObjects, 1);
}

int CreatorParameters::maxVerticalObjects() const
{
    return MaxShapeObjects / std::max(horizontalObjects, 1);
}

float CreatorParameters::maxRadius() const
{
    // A disc holds about pi * (outer radius / object distance)^2 objects.
    return objectDistance * std::sqrt(static_cast<float>(MaxShapeObjects) / std::numbers::pi_v<float>);
}
