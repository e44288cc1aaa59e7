#pragma once

#include <string>

#include "Rendering/Shaders/NoiseHash.h"

// Hash and smooth value noise shared by fragment shaders; composed into their text right after the version line.
inline std::string const ValueNoiseFS = std::string(NoiseHash) + R"(
float valueNoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 w = f * f * (3.0 - 2.0 * f);
    float bottom = mix(hash(i), hash(i + vec2(1.0, 0.0)), w.x);
    float top = mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), w.x);
    return mix(bottom, top, w.y);
}
)";
