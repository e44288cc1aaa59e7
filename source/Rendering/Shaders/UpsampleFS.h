/*
 * Magnifies the input about its centre: with scale 2, texture coordinates 0 to 1 read 0.25 to
 * 0.75.
 */
#pragma once

inline constexpr char const* UpsampleFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform float scale;
uniform sampler2D inputTexture1;
uniform sampler2D inputTexture2;
uniform sampler2D inputTexture3;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    FragColor = texture(inputTexture1, texCoord / scale + (1.0 - 1.0 / scale) / 2.0);
}
)";
