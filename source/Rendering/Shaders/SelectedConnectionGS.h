#pragma once

// The shortened connection line plus an arrow head at each end with a non-zero weight; the heads point away
// from the line, to the object that the weight belongs to.
inline constexpr char const* SelectedConnectionGS = R"(
#version 450
layout(lines) in;
layout(triangle_strip, max_vertices = 20) out;
uniform float zoom;
uniform vec2 viewportSize;
in vec3 vertexColor[];
in vec2 vertexWeights[];
out vec3 fragColor;

void emitPixel(vec2 pixel, vec3 color)
{
    vec2 device = pixel / viewportSize * 2.0 - 1.0;
    gl_Position = vec4(device.x, -device.y, 0.0, 1.0);
    fragColor = color;
    EmitVertex();
}

void emitStroke(vec2 from, vec2 to, float halfWidth, vec3 fromColor, vec3 toColor)
{
    vec2 delta = to - from;
    float strokeLength = length(delta);
    vec2 direction = strokeLength > 0.0 ? delta / strokeLength : vec2(1.0, 0.0);
    vec2 across = vec2(-direction.y, direction.x) * halfWidth;
    emitPixel(from - across, fromColor);
    emitPixel(from + across, fromColor);
    emitPixel(to - across, toColor);
    emitPixel(to + across, toColor);
    EndPrimitive();
}

vec2 rotate(vec2 v, float angle)
{
    return vec2(cos(angle) * v.x - sin(angle) * v.y, sin(angle) * v.x + cos(angle) * v.y);
}

void emitArrowHead(vec2 tip, vec2 towardsLine, float weight, vec3 color)
{
    float headSize = zoom / 8.0 * min(abs(weight), 1.0);
    float quarterTurn = radians(45.0);
    emitStroke(tip, tip + rotate(towardsLine, quarterTurn) * headSize, 0.8, color, color);
    emitStroke(tip, tip + rotate(towardsLine, -quarterTurn) * headSize, 0.8, color, color);
}

void main()
{
    vec2 p0 = gl_in[0].gl_Position.xy;
    vec2 p1 = gl_in[1].gl_Position.xy;
    float lineLength = distance(p0, p1);
    vec2 direction = lineLength > 0.0 ? (p1 - p0) / lineLength : vec2(1.0, 0.0);
    vec2 start = p0 + direction * 0.28 * zoom;
    vec2 end = p1 - direction * 0.28 * zoom;
    emitStroke(start, end, 1.0, vertexColor[0], vertexColor[1]);
    if (vertexWeights[0].x != 0.0) {
        emitArrowHead(start, direction, vertexWeights[0].x, vertexColor[0]);
    }
    if (vertexWeights[1].y != 0.0) {
        emitArrowHead(end, -direction, vertexWeights[1].y, vertexColor[1]);
    }
}
)";
