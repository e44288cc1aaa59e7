#pragma once

// Passes the pixel position (not the device position) so that the geometry stage can build the capsule in pixels.
inline constexpr char const* LineVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform float solidBrightness;
uniform float cellBrightness;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aColor;
layout(location = 2) in int state;
out vec3 vertexColor;
out float vertexSolid;
void main()
{
    bool solid = ((state >> 8) & 0xFF) == 0;
    vertexColor = aColor * (solid ? solidBrightness : cellBrightness);
    vertexSolid = solid ? 1.0 : 0.0;
    gl_Position = vec4((aPos.xy - rectUpperLeft) * zoom, aPos.z, 1.0);
}
)";
