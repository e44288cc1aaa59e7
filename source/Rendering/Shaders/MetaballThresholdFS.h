#pragma once

// The metaball threshold that turns a layer of soft sprites into soft-edged bodies where their density passes it;
// the density of a sprite layer drawn on opaque black is its brightness times its coverage.
inline constexpr char const* MetaballThresholdFS = R"(
vec3 thresholdIntoBodies(vec3 color, float density)
{
    return color * smoothstep(0.05, 0.55, density);
}

float spriteDensity(vec4 color)
{
    return (color.r + color.g + color.b) * color.a;
}
)";
