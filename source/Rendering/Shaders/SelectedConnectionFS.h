/*
 * Writes the colour interpolated along each stroke, fully opaque.
 */
#pragma once

inline constexpr char const* SelectedConnectionFS = R"(
#version 450
in vec3 fragColor;
out vec4 FragColor;
void main()
{
    FragColor = vec4(fragColor, 1.0);
}
)";
