/*
 * Multiplies the interpolated vertex colour with the texel at uv, so a white vertex shows the
 * texture unchanged.
 */
#pragma once

inline constexpr char const* UserInterfaceFS = R"(
#version 450
layout(set = 0, binding = 0) uniform sampler2D uiTexture;
layout(location = 0) in vec4 color;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec4 fragColor;
void main()
{
    fragColor = color * texture(uiTexture, uv);
}
)";
