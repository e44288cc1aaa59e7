#pragma once

// Fills with the colour the geometry stage hands on.
inline constexpr char const* FlatColorFS = R"(
#version 450
in vec3 fragColor;
out vec4 FragColor;
void main()
{
    FragColor = vec4(fragColor, 1.0);
}
)";
