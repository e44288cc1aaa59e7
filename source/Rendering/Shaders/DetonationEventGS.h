#pragma once

// A square over the reach of the flash's light, ten detonator radii around the centre. Offsets are in world units
// with y up, like the fragment coordinates of the targets, whose rows run from the bottom up.
inline constexpr char const* DetonationEventGS = R"(
#version 450
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform float zoom;
uniform vec2 viewportSize;
in float vertexRadius[];
in float vertexAge[];
out vec2 localPos;
flat out vec2 centerPixel;
flat out float blastRadius;
flat out float age;

const float LightReach = 10.0;

void main()
{
    vec2 centerDevice = gl_in[0].gl_Position.xy;
    float halfSize = LightReach * vertexRadius[0];
    vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec2 offset = corners[i] * halfSize;
        gl_Position = vec4(centerDevice + offset * zoom / viewportSize * 2.0, 0.0, 1.0);
        localPos = offset;
        centerPixel = (centerDevice * 0.5 + 0.5) * viewportSize;
        blastRadius = vertexRadius[0];
        age = vertexAge[0];
        EmitVertex();
    }
    EndPrimitive();
}
)";
