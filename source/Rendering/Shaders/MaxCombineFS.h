#pragma once

inline constexpr char const* MaxCombineFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform int mode;
uniform float colorFactor1;
uniform int numTextures;
uniform sampler2D inputTexture1;
uniform sampler2D inputTexture2;
uniform sampler2D inputTexture3;
uniform sampler2D inputTexture4;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec3 result = max(texture(inputTexture1, texCoord).rgb * colorFactor1, texture(inputTexture2, texCoord).rgb);
    if (numTextures >= 4) {
        result += max(texture(inputTexture3, texCoord).rgb * colorFactor1, texture(inputTexture4, texCoord).rgb);
    }
    FragColor = vec4(result, 1.0);
}
)";
