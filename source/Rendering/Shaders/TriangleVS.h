/*
 * Scales the vertex colours by brightness and projects to clip space, while the unprojected
 * position goes on to the geometry shader for its face normal.
 */
#pragma once

/* Bits 8 to 15 of state select the brightness: 0x0005 has zero there and counts as solid, 0x0105
   does not. Device y is negated so that world y grows downwards on screen. */
inline constexpr char const* TriangleVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform vec2 viewportSize;
uniform float renderScale;
uniform float solidBrightness;
uniform float cellBrightness;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aColor;
layout(location = 2) in int state;
out vec3 vertexColor;
out vec3 vertexWorldPos;
out float vertexSolid;
void main()
{
    bool solid = ((state >> 8) & 0xFF) == 0;
    if (solid) {
        vertexColor = aColor * solidBrightness;
    } else {
        // Below screen zoom 3 single cells are no longer visible, so the areas carry their brightness.
        float cellAreaGain = zoom / renderScale < 3.0 ? 1.4 : 1.0;
        vertexColor = aColor * cellAreaGain * cellBrightness;
    }
    vertexSolid = solid ? 1.0 : 0.0;
    vertexWorldPos = aPos;
    vec2 device = (aPos.xy - rectUpperLeft) * zoom / viewportSize * 2.0 - 1.0;
    gl_Position = vec4(device.x, -device.y, aPos.z, 1.0);
}
)";
