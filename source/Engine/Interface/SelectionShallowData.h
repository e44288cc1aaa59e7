#pragma once

#include <cstdint>

#include "GpuRuntime/DevicePrelude.h"

// Counts, mean position and velocity and bounds of the selection (mark 1) and of the selection with its
// clusters (mark != 0), as the device computes them.
struct SelectionShallowData
{
    uint32_t numObjects;
    uint32_t numCreatures;
    uint32_t numClusterObjects;
    uint32_t numParticles;
    uint32_t numSpawningPoints;
    float2 pos;  // sum, after finalize the mean
    float2 vel;
    float2 clusterPos;
    float2 clusterVel;
    float2 boundsMin;
    float2 boundsMax;
    float2 clusterBoundsMin;
    float2 clusterBoundsMax;
};
