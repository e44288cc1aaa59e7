/*
 * Outputs pixel positions in gl_Position, not clip coordinates: the geometry shader shortens the
 * line and sizes its arrow heads in pixels before dividing by the viewport size.
 */
#pragma once

inline constexpr char const* SelectedConnectionVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aColor;
layout(location = 2) in float aConnectionWeightToObject1;
layout(location = 3) in float aConnectionWeightToObject2;
out vec3 vertexColor;
out vec2 vertexWeights;
void main()
{
    vertexColor = aColor;
    vertexWeights = vec2(aConnectionWeightToObject1, aConnectionWeightToObject2);
    gl_Position = vec4((aPos - rectUpperLeft) * zoom, 0.0, 1.0);
}
)";
