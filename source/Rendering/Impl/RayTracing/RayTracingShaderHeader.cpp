/*
 * Builds the text that precedes a ray-tracing compute shader's body, so that C++ constants and
 * GLSL constants come from the same values. The header is assembled anew for each workgroup size,
 * while the prelude is one fixed string that follows it.
 */
#include "RayTracingShaderHeader.h"

#include <cstdio>

#include "Data/Description/DescriptionEnums.h"
#include "Rendering/Shaders/RayTracing/RayTracingCommonCS.h"

namespace
{
    // Six fixed decimals ensure a decimal point, so 5.0f becomes 5.000000 and GLSL reads a float.
    // Magnitudes below about 0.0000005 would come out as zero. Even the largest finite float needs
    // fewer than 64 characters.
    std::string formatFloat(float value)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%.6f", value);
        return buffer;
    }

    std::string line(std::string const& text)
    {
        return text + "\n";
    }
}

std::string formatRayTracingShaderHeader(IntVector2D const& localSize)
{
    std::string result;
    // GLSL requires the version directive before everything but comments and white space, and
    // extension directives before ordinary code, so new lines belong further down.
    result += line("#version 460");
    result += line("#extension GL_EXT_ray_query : require");
    result += line("#extension GL_KHR_shader_subgroup_clustered : require");
    result += line("layout(local_size_x = " + std::to_string(localSize.x) + ", local_size_y = " + std::to_string(localSize.y) + ", local_size_z = 1) in;");
    result += line("const int MaxSourceLights = " + std::to_string(RayTracingMaxSourceLights) + ";");
    result += line("const float CellRadius = " + formatFloat(0.34f) + ";");
    result += line("const float FreeCellRadius = " + formatFloat(0.29f) + ";");
    result += line("const float SolidRadius = " + formatFloat(0.4f) + ";");
    result += line("const float StrandHalfWidth = " + formatFloat(0.165f) + ";");
    result += line("const int GasImageSize = " + std::to_string(RayTracingGasImageSize) + ";");
    result += line("const int GasLayers = " + std::to_string(RayTracingGasLayers) + ";");
    result += line("const uint GasAccumulationStride = 5u;");
    result += line("const uint GasLightClusterStride = 6u;");
    result += line("const uint OcclusionStride = 3u;");
    result += line("const int OcclusionLevels = " + std::to_string(RayTracingOcclusionLevels) + ";");
    result += line("const int GasIrradianceImageSize = " + std::to_string(RayTracingGasIrradianceImageSize) + ";");
    result += line("const float LightFalloffDistance = " + formatFloat(5.0f) + ";");
    result += line("const float SourceLightSpread = " + formatFloat(0.25f) + ";");
    result += line("const int ShadowGridImageSize = " + std::to_string(RayTracingShadowGridImageSize) + ";");
    result += line("const float ShadowGridFixedPointScale = " + formatFloat(1024.0f) + ";");
    // The appended .0 turns the integer enum value into a float literal; a value of 3 would give
    // 3.0.
    result += line("const float CellType_Attacker = " + std::to_string(CellType_Attacker) + ".0;");
    result += line("const float CellType_Digestor = " + std::to_string(CellType_Digestor) + ".0;");
    return result;
}

std::string const& getRayTracingShaderPrelude()
{
    // Built once on the first call, so the returned reference stays valid for later callers.
    static std::string const prelude = RayTracingCommonCS;
    return prelude;
}
