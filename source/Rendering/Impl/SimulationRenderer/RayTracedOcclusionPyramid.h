#pragma once

#include <vector>

#include "Rendering/Impl/RayTracing/RayTracingSteps.h"

// Nodes of a level: half as many as the level below along both axes, rounded up.
IntVector2D getOcclusionPyramidLevelSize(IntVector2D const& nodes, int level);

// The compute steps of one occlusion pyramid, one per level in increasing order: levels 1 to 6 of the shadow
// grid (its level 0 is the vertical shadow-grid blur) or levels 0 to 6 of the gas grid.
std::vector<RayTracingComputeStepDescription> createOcclusionPyramidStepDescriptions(bool shadowGrid);
std::vector<RenderStep> createOcclusionPyramidSteps(RayTracingResources const& resources, bool shadowGrid);
