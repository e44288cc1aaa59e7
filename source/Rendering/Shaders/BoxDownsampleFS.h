#pragma once

inline constexpr char const* BoxDownsampleFS = R"(
#version 450
uniform vec2 viewportSize;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec2 texel = 1.0 / viewportSize;
    FragColor = (texture(inputTexture1, texCoord) + texture(inputTexture1, texCoord + vec2(texel.x, 0.0))
                 + texture(inputTexture1, texCoord + vec2(0.0, texel.y)) + texture(inputTexture1, texCoord + texel)) * 0.25;
}
)";
