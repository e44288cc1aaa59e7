#pragma once

inline constexpr char const* MetaballsFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform bool coverageDensity;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec4 color = texture(inputTexture1, texCoord);
    float density = coverageDensity ? color.a : (color.r + color.g + color.b) * color.a;
    FragColor = vec4(color.rgb * smoothstep(0.05, 0.55, density), 1.0);
}
)";
