/*
 * Passes clip-space positions through and flips texCoord.y, which ModuloCopyFS flips back when
 * sampling.
 */
#pragma once

inline constexpr char const* ModuloCopyVS = R"(
#version 450
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;
out vec2 texCoord;
void main()
{
    texCoord = vec2(aTexCoord.x, 1.0 - aTexCoord.y);
    gl_Position = vec4(aPos, 1.0);
}
)";
