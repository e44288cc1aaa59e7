#pragma once

/* Weights a colour by the sum of its channels: black up to 0.08, half at 0.18, unchanged from
   0.28. */
inline constexpr char const* BloomBrightPassFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform float strength;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec3 color = texture(inputTexture1, texCoord).rgb;
    FragColor = vec4(color * smoothstep(0.08, 0.28, color.r + color.g + color.b), 1.0);
}
)";
