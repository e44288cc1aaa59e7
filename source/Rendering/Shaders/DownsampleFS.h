#pragma once

#include <string>

#include "Rendering/Shaders/BloomBrightPartFS.h"

// A 3 x 3 tent of bilinear samples, one texel apart, into the centred picture of "scale" of the size. With
// "brightPartTaken" it filters the bright part of each texel instead: the same weights, spelt out over the 4 x 4
// texels that the samples reach, since the bright part has to be taken before the texels are mixed.
inline std::string const DownsampleFS = std::string("\n#version 450\n") + BloomBrightPartFS + R"(
uniform vec2 viewportSize;
uniform float zoom;
uniform float scale;
uniform int brightPartTaken;
uniform sampler2D inputTexture1;
uniform sampler2D inputTexture2;
uniform sampler2D inputTexture3;
in vec2 texCoord;
out vec4 FragColor;

vec4 filterBrightPart(vec2 t)
{
    ivec2 size = textureSize(inputTexture1, 0);
    vec2 position = t * vec2(size) - 0.5;
    vec2 base = floor(position);
    vec2 f = position - base;
    vec4 wx = vec4(1.0 - f.x, 2.0 - f.x, 1.0 + f.x, f.x);
    vec4 wy = vec4(1.0 - f.y, 2.0 - f.y, 1.0 + f.y, f.y);
    vec3 sum = vec3(0.0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            ivec2 texel = clamp(ivec2(base) + ivec2(x - 1, y - 1), ivec2(0), size - 1);
            sum += brightPart(texelFetch(inputTexture1, texel, 0).rgb) * (wx[x] * wy[y]);
        }
    }
    return vec4(sum / 16.0, 1.0);
}

void main()
{
    vec2 t = ((texCoord - 0.5) / (scale / 2.0) + 1.0) / 2.0;
    if (t.x < 0.0 || t.y < 0.0 || t.x > 1.0 || t.y > 1.0) {
        FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    if (brightPartTaken != 0) {
        FragColor = filterBrightPart(t);
        return;
    }
    vec2 texel = 1.0 / viewportSize;
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float weight = float((2 - abs(x)) * (2 - abs(y)));
            sum += texture(inputTexture1, t + vec2(x, y) * texel) * weight;
        }
    }
    FragColor = sum / 16.0;
}
)";
