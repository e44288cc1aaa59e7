#pragma once

// The quad upside down, so that texCoord.y grows with world y.
inline constexpr char const* BackgroundVS = R"(
#version 450
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;
out vec2 texCoord;
void main()
{
    texCoord = aTexCoord;
    gl_Position = vec4(aPos.x, -aPos.y, aPos.z, 1.0);
}
)";
