#pragma once

#include <string>

#include "Base/Vector2D.h"

// Sizes shared by the resources and the text of every ray-tracing compute shader.
constexpr int RayTracingMaxSourceLights = 40;
constexpr int RayTracingGasImageSize = 512;
constexpr int RayTracingGasLayers = 2;
constexpr int RayTracingGasIrradianceImageSize = 512;
constexpr int RayTracingShadowGridImageSize = 512;
constexpr int RayTracingOcclusionLevels = 7;

// The first lines of every ray-tracing compute shader: version, extensions, workgroup size and constants.
std::string formatRayTracingShaderHeader(IntVector2D const& localSize);

// Declarations and helper functions that every compute body relies on; follows the header.
std::string const& getRayTracingShaderPrelude();
