#pragma once

#include <vector>

#include "Rendering/Impl/RayTracing/RayTracingSteps.h"
#include "Rendering/Impl/RenderGraph.h"

// The compute steps of the ray-traced sequence around the scene step and the occlusion pyramids, in the order
// in which they run.
RayTracingComputeStepDescription createPrepareStepDescription();
std::vector<RayTracingComputeStepDescription> createGasStepDescriptions();
std::vector<RayTracingComputeStepDescription> createLightAndShadingStepDescriptions();

// Frame step, preparation, scene, gas, occlusion pyramids, light, tracing, anti-aliasing, present and composite.
// Reads two inputs: the ground (background, locations, grid lines) and the energy particles with glowing cores.
RenderSequence createRayTracingSequence(RayTracingResources const& resources);
