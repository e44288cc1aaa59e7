#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"

// Kernel argument of a force applied along a stroke.
struct ApplyForceData
{
    float2 startPos;
    float2 endPos;
    float2 force;
    float radius;
};
