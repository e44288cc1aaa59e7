#pragma once

#include "Base.cuh"
#include "Data/Description/ValueBounds.h"

// The velocity a world may store: each component within ValueBounds::VelocityComponent, and 0 for one that is
// not a number. Every kernel that makes a velocity from a sum, a reflection off a moving wall or a copy with
// noise passes it through here where it writes it, so that no step leaves a velocity that a save corrects.
// Four comparisons and no branch: cheap enough for the per-object loops of the motion.
__device__ __forceinline__ float boundVelocityComponent(float value)
{
    constexpr auto Min = ValueBounds::VelocityComponent.min;
    constexpr auto Max = ValueBounds::VelocityComponent.max;
    return value >= Min ? (value <= Max ? value : Max) : (value < Min ? Min : 0.0f);
}

__device__ __forceinline__ float2 boundVelocity(float2 const& vel)
{
    return {boundVelocityComponent(vel.x), boundVelocityComponent(vel.y)};
}
