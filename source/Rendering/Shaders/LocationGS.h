#pragma once

// A world-space quad around the location with a margin of four screen pixels for the soft edge.
inline constexpr char const* LocationGS = R"(
#version 450
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform vec2 viewportSize;
uniform float renderScale;
in vec2 vertexWorldPos[];
in vec3 vertexColor[];
flat in int vertexShapeType[];
in vec2 vertexDimensions[];
in float vertexFadeoutRadius[];
in float vertexOpacity[];
flat in int vertexFieldType[];
in vec2 vertexFieldParams[];
flat in int vertexColored[];
out vec2 quadCoord;
flat out vec2 locationPos;
flat out vec2 quadSize;
flat out vec3 locationColor;
flat out int shapeType;
flat out vec2 dimensions;
flat out float fadeoutRadius;
flat out float opacity;
flat out int fieldType;
flat out vec2 fieldParams;
flat out int colored;

void main()
{
    vec2 dims = vertexDimensions[0];
    float fadeout = vertexFadeoutRadius[0];
    float extent = vertexShapeType[0] == 0 ? 2.0 * (dims.x + fadeout) : max(dims.x, dims.y) + 2.0 * fadeout;
    float size = extent + 2.0 * 4.0 * renderScale / zoom;
    vec2 corners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));
    for (int i = 0; i < 4; ++i) {
        vec2 worldPos = vertexWorldPos[0] + corners[i] * size;
        vec2 device = (worldPos - rectUpperLeft) * zoom / viewportSize * 2.0 - 1.0;
        gl_Position = vec4(device.x, -device.y, 0.0, 1.0);
        quadCoord = corners[i];
        locationPos = vertexWorldPos[0];
        quadSize = vec2(size);
        locationColor = vertexColor[0];
        shapeType = vertexShapeType[0];
        dimensions = dims;
        fadeoutRadius = fadeout;
        opacity = vertexOpacity[0];
        fieldType = vertexFieldType[0];
        fieldParams = vertexFieldParams[0];
        colored = vertexColored[0];
        EmitVertex();
    }
    EndPrimitive();
}
)";
