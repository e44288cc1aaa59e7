#pragma once

/* Scales the offset from rectUpperLeft by zoom and leaves the position in pixels: at zoom 10, a
   point 3 units to the right gets x 30, which is not a device coordinate yet. */
inline constexpr char const* AttackEventVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aColor;
layout(location = 2) in float aIntensity;
layout(location = 3) in float aSeed;
out vec3 vertexColor;
out float vertexIntensity;
out float vertexSeed;
void main()
{
    vertexColor = aColor;
    vertexIntensity = aIntensity;
    vertexSeed = aSeed;
    gl_Position = vec4((aPos - rectUpperLeft) * zoom, 0.0, 1.0);
}
)";
