#pragma once

// Hash and smooth value noise shared by fragment shaders; composed into their text right after the version line.
inline constexpr char const* ValueNoiseFS = R"(
float hash(vec2 p)
{
    vec3 m = fract(vec3(p.x, p.y, p.x) * 0.1031);
    m += dot(m, m.yzx + 33.33);
    return fract((m.x + m.y) * m.z);
}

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
