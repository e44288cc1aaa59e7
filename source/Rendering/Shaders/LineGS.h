#pragma once

// One quad per connection, long and wide enough for the round caps and the anti-aliased edge.
inline constexpr char const* LineGS = R"(
#version 450
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;
uniform float zoom;
uniform vec2 viewportSize;
uniform float renderScale;
in vec3 vertexColor[];
in float vertexSolid[];
out vec3 fragColor;
out vec2 lineCoord;
flat out float lineLength;
flat out float coreHalfWidth;
flat out float edgeMargin;

const vec3 LightDirection = normalize(vec3(1.0, 1.0, -1.0));
const float SolidLighting = 0.94;

vec4 toDevice(vec2 pixel, float depth)
{
    vec2 device = pixel / viewportSize * 2.0 - 1.0;
    return vec4(device.x, -device.y, depth, 1.0);
}

void emitCorner(vec2 pixel, float depth, vec2 coord, vec3 color, float segmentLength, float width, float margin)
{
    gl_Position = toDevice(pixel, depth);
    fragColor = color;
    lineCoord = coord;
    lineLength = segmentLength;
    coreHalfWidth = width;
    edgeMargin = margin;
    EmitVertex();
}

void main()
{
    vec2 p0 = gl_in[0].gl_Position.xy;
    vec2 p1 = gl_in[1].gl_Position.xy;
    float segmentLength = distance(p0, p1);
    vec2 direction = segmentLength > 0.0 ? (p1 - p0) / segmentLength : vec2(1.0, 0.0);
    vec2 across = vec2(-direction.y, direction.x);
    float width = max(zoom * 0.075, 0.5 * renderScale);
    float margin = 1.5 * renderScale;
    float halfWidth = width + margin;

    float lighting = 0.8 + 0.2 * max(0.0, dot(vec3(across, 0.0), LightDirection));
    vec3 color0 = vertexColor[0] * mix(lighting, SolidLighting, vertexSolid[0]);
    vec3 color1 = vertexColor[1] * mix(lighting, SolidLighting, vertexSolid[1]);

    vec2 start = p0 - direction * halfWidth;
    vec2 end = p1 + direction * halfWidth;
    float z0 = gl_in[0].gl_Position.z;
    float z1 = gl_in[1].gl_Position.z;
    emitCorner(start - across * halfWidth, z0, vec2(-halfWidth, -halfWidth), color0, segmentLength, width, margin);
    emitCorner(start + across * halfWidth, z0, vec2(-halfWidth, halfWidth), color0, segmentLength, width, margin);
    emitCorner(end - across * halfWidth, z1, vec2(segmentLength + halfWidth, -halfWidth), color1, segmentLength, width, margin);
    emitCorner(end + across * halfWidth, z1, vec2(segmentLength + halfWidth, halfWidth), color1, segmentLength, width, margin);
    EndPrimitive();
}
)";
