#pragma once

// One label quad right of the object, showing one 20-pixel row of the 512 x 512 label atlas: rows 0 to 13 are
// the cell types, 14 to 16 solid, fluid and free cell.
inline constexpr char const* CellTypeOverlayGS = R"(
#version 450
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform float zoom;
uniform float radius;
uniform vec2 viewportSize;
uniform float renderScale;
flat in int vertexCellType[];
flat in int vertexObjectType[];
out vec2 texCoord;

const int NumCellTypes = 14;
const float AtlasSize = 512.0;
const float RowHeight = 20.0;

void main()
{
    int objectType = vertexObjectType[0];
    int row = objectType == 3 ? vertexCellType[0] : objectType == 0 ? NumCellTypes : objectType == 1 ? NumCellTypes + 1 : NumCellTypes + 2;
    float clampedZoom = min(40.0, zoom / renderScale);
    float width = 480.0 * renderScale / viewportSize.x * 2.0 * clampedZoom / 30.0;
    float height = 20.0 * renderScale / viewportSize.y * 2.0 * clampedZoom / 30.0;
    vec2 anchor = gl_in[0].gl_Position.xy + vec2(radius * 0.25 / viewportSize.x, -radius * 0.25 / viewportSize.y);
    float topV = float(row) * RowHeight / AtlasSize;
    float bottomV = float(row + 1) * RowHeight / AtlasSize - 1.0 / AtlasSize;

    gl_Position = vec4(anchor.x, anchor.y - height * 0.5, 0.0, 1.0);
    texCoord = vec2(0.0, bottomV);
    EmitVertex();
    gl_Position = vec4(anchor.x + width, anchor.y - height * 0.5, 0.0, 1.0);
    texCoord = vec2(1.0, bottomV);
    EmitVertex();
    gl_Position = vec4(anchor.x, anchor.y + height * 0.5, 0.0, 1.0);
    texCoord = vec2(0.0, topV);
    EmitVertex();
    gl_Position = vec4(anchor.x + width, anchor.y + height * 0.5, 0.0, 1.0);
    texCoord = vec2(1.0, topV);
    EmitVertex();
    EndPrimitive();
}
)";
