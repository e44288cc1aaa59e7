#pragma once

// "toneMapped" tone maps the sum in the same pass, so that the sum needs no target of its own; "backgroundAdded"
// then adds input 4 untoned, so that the background layer needs no merge pass of its own.
inline constexpr char const* WeightedSumFS = R"(
#version 450
uniform vec2 viewportSize;
uniform float zoom;
uniform int mode;
uniform float colorFactor1;
uniform float colorFactor2;
uniform float colorFactor3;
uniform int numTextures;
uniform int toneMapped;
uniform int backgroundAdded;
uniform sampler2D inputTexture1;
uniform sampler2D inputTexture2;
uniform sampler2D inputTexture3;
uniform sampler2D inputTexture4;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec3 sum = texture(inputTexture1, texCoord).rgb * colorFactor1 + texture(inputTexture2, texCoord).rgb * colorFactor2;
    if (numTextures >= 3) {
        sum += texture(inputTexture3, texCoord).rgb * colorFactor3;
    }
    if (toneMapped != 0) {
        vec3 x = abs(sum);
        vec3 mapped = clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
        sum = sign(sum) * pow(mapped, vec3(1.0 / 1.6));
    }
    if (backgroundAdded != 0) {
        sum += texture(inputTexture4, texCoord).rgb;
    }
    FragColor = vec4(sum, 1.0);
}
)";
