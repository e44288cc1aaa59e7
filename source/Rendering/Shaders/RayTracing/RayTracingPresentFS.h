#pragma once

// The graph's textures store their rows from the bottom up, the ray-traced image from the top down.
inline constexpr char const* RayTracingPresentFS = R"(
#version 450
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    FragColor = texture(inputTexture1, vec2(texCoord.x, 1.0 - texCoord.y));
}
)";
