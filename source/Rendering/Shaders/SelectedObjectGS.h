#pragma once

// Large enough for the ring when details show and for the Gaussian spot that stands for it when zoomed out.
inline constexpr char const* SelectedObjectGS = R"(
#version 450
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform float zoom;
uniform float radius;
uniform vec2 viewportSize;
uniform float renderScale;
out vec2 pixelOffset;
void main()
{
    float circleRadius = radius * 0.35;
    float spread = max(0.55 * zoom, 0.6 * renderScale);
    float detail = smoothstep(4.0, 8.0, zoom / renderScale);
    float halfSize = max(detail > 0.0 ? circleRadius : 0.0, detail < 1.0 ? 3.0 * spread : 0.0);
    vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec2 offset = corners[i] * halfSize;
        vec2 device = (gl_in[0].gl_Position.xy + offset) / viewportSize * 2.0 - 1.0;
        gl_Position = vec4(device.x, -device.y, 0.0, 1.0);
        pixelOffset = offset;
        EmitVertex();
    }
    EndPrimitive();
}
)";
