#pragma once

/* Unpacks state, with the cell type in the lowest byte and the object type in the next: 0x0305
   gives object type 3 and cell type 5. Device y is negated because world y grows downwards. */
inline constexpr char const* CellTypeOverlayVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform vec2 viewportSize;
layout(location = 0) in vec3 aPos;
layout(location = 2) in int state;
flat out int vertexCellType;
flat out int vertexObjectType;
void main()
{
    vertexCellType = state & 0xFF;
    vertexObjectType = (state >> 8) & 0xFF;
    vec2 device = (aPos.xy - rectUpperLeft) * zoom / viewportSize * 2.0 - 1.0;
    gl_Position = vec4(device.x, -device.y, 0.0, 1.0);
}
)";
