#pragma once

/* Maps the centre from world to device coordinates with y flipped. The radius stays in world
   units, since the geometry stage multiplies its offsets by zoom itself. */
inline constexpr char const* DetonationEventVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform vec2 viewportSize;
layout(location = 0) in vec2 aPos;
layout(location = 1) in float aRadius;
layout(location = 2) in float aAge;
out float vertexRadius;
out float vertexAge;
void main()
{
    vertexRadius = aRadius;
    vertexAge = aAge;
    vec2 device = (aPos - rectUpperLeft) * zoom / viewportSize * 2.0 - 1.0;
    gl_Position = vec4(device.x, -device.y, 0.0, 1.0);
}
)";
