/*
 * Passes positions, already in clip space, and texture coordinates through unchanged.
 */
#pragma once

inline constexpr char const* QuadVS = R"(
#version 450
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;
out vec2 texCoord;
void main()
{
    texCoord = aTexCoord;
    gl_Position = vec4(aPos, 1.0);
}
)";
