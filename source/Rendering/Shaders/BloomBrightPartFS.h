#pragma once

// The part of a colour bright enough to glow. The bloom's first level and the final merge take it texel by texel
// from the lit scene, so that it needs no full-size pass and target of its own.
inline constexpr char const* BloomBrightPartFS = R"(
vec3 brightPart(vec3 color)
{
    return color * smoothstep(0.08, 0.28, color.r + color.g + color.b);
}
)";
