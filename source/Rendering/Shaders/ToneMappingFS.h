/*
 * Tone-maps the magnitude of each channel and then restores its sign, because pow is undefined for
 * negative bases and negative colours must stay negative.
 */
#pragma once

inline constexpr char const* ToneMappingFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec4 color = texture(inputTexture1, texCoord);
    vec3 x = abs(color.rgb);
    vec3 mapped = clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    mapped = pow(mapped, vec3(1.0 / 1.6));
    FragColor = vec4(sign(color.rgb) * mapped, color.a);
}
)";
