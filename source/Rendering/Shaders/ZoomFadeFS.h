/*
 * Dims the input texture in all four channels by zoom / renderScale * strength, capped at 1: 2 / 4
 * * 1 halves it.
 */
#pragma once

inline constexpr char const* ZoomFadeFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform float strength;
uniform float renderScale;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    FragColor = texture(inputTexture1, texCoord) * min(1.0, zoom / renderScale * strength);
}
)";
