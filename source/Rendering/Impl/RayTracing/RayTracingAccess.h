#pragma once

#include <utility>
#include <vector>

#include "Rendering/Impl/BarrierBatch.h"

enum class RayTracingAccess : int
{
    Read = 0,
    Write = 1,
    Clear = 2,
};

// What a compute step declares accesses to; 0 to 8 are buffers, 9 the scene, 10 to 16 images.
enum class RayTracingResource : int
{
    spheres = 0,
    sphereAabbs = 1,
    capsuleAabbs = 2,
    triangleAabbs = 3,
    shadowCasters = 4,
    gasAccumulation = 5,
    gasIntermediate = 6,
    gasLightClusters = 7,
    occlusionAccumulation = 8,
    scene = 9,
    gasImage = 10,
    gasIrradianceImage = 11,
    shadowGridImage = 12,
    occlusionImage = 13,
    sceneColor = 14,
    antiAliased = 15,
    previousAntiAliased = 16,
};

using RayTracingAccesses = std::vector<std::pair<RayTracingResource, RayTracingAccess>>;

// The clears and barrier usages that a list of accesses asks for, in list order. Only the three accumulation
// buffers can be cleared; the scene can only be read.
struct RayTracingAccessPlan
{
    std::vector<RayTracingResource> clears;
    std::vector<std::pair<RayTracingResource, BufferUsage>> buffers;  // the scene is among them
    std::vector<std::pair<RayTracingResource, ImageUsage>> images;
};

RayTracingAccessPlan planRayTracingAccess(RayTracingAccesses const& accesses);
