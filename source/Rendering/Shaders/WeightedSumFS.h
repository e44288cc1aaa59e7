#pragma once

inline constexpr char const* WeightedSumFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform int mode;
uniform float colorFactor1;
uniform float colorFactor2;
uniform float colorFactor3;
uniform int numTextures;
uniform sampler2D inputTexture1;
uniform sampler2D inputTexture2;
uniform sampler2D inputTexture3;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec3 sum = texture(inputTexture1, texCoord).rgb * colorFactor1 + texture(inputTexture2, texCoord).rgb * colorFactor2;
    if (numTextures >= 3) {
        sum += texture(inputTexture3, texCoord).rgb * colorFactor3;
    }
    FragColor = vec4(sum, 1.0);
}
)";
