/*
 * Passes the object's centre on in pixels; the geometry shader converts to clip space.
 */
#pragma once

inline constexpr char const* SelectedObjectVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
layout(location = 0) in vec2 aPos;
void main()
{
    gl_Position = vec4((aPos - rectUpperLeft) * zoom, 0.0, 1.0);
}
)";
