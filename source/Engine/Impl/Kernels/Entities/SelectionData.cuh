#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"

// Kernel arguments of the selection. Selection marks: 0 not selected, 1 selected, 2 selected because the
// object is connected to a selected one (objects only).
struct PointSelectionData
{
    float2 pos;
    float radius;
};

// Two opposite corners of a rectangle that may wrap around the periodic world.
struct AreaSelectionData
{
    float2 startPos;
    float2 endPos;
};
