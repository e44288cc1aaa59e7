#pragma once

// A hash of a 2D point into [0, 1) shared by shaders of every stage; composed into their text.
inline constexpr char const* NoiseHash = R"(
float hash(vec2 p)
{
    vec3 m = fract(vec3(p.x, p.y, p.x) * 0.1031);
    m += dot(m, m.yzx + 33.33);
    return fract((m.x + m.y) * m.z);
}
)";
