#pragma once

#include <string>

#include "Rendering/Shaders/BloomBrightPartFS.h"
#include "Rendering/Shaders/MetaballThresholdFS.h"

// "toneMapped" tone maps the sum in the same pass, so that the sum needs no target of its own; "backgroundAdded"
// then adds the last input untoned, so that the background layer needs no merge pass of its own.
// "brightPartAdded" weighs the bright part of input 2 with colorFactor3 in place of a third input;
// "input2Thresholded" thresholds input 2, a layer of sprites, into bodies while it samples it. With
// "input1Scale" above 1, input 1 holds a picture of 1 / input1Scale of the size in the centre, which the merge
// enlarges while it samples.
inline std::string const WeightedSumFS = std::string("\n#version 450\n") + BloomBrightPartFS + MetaballThresholdFS + R"(
uniform vec2 viewportSize;
uniform float zoom;
uniform int mode;
uniform float colorFactor1;
uniform float colorFactor2;
uniform float colorFactor3;
uniform int numTextures;
uniform int toneMapped;
uniform int backgroundAdded;
uniform int brightPartAdded;
uniform int input2Thresholded;
uniform float input1Scale;
uniform sampler2D inputTexture1;
uniform sampler2D inputTexture2;
uniform sampler2D inputTexture3;
uniform sampler2D inputTexture4;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec2 input1Coord = input1Scale > 1.0 ? texCoord / input1Scale + (1.0 - 1.0 / input1Scale) / 2.0 : texCoord;
    vec4 input2 = texture(inputTexture2, texCoord);
    vec3 second = input2Thresholded != 0 ? thresholdIntoBodies(input2.rgb, spriteDensity(input2)) : input2.rgb;
    vec3 sum = texture(inputTexture1, input1Coord).rgb * colorFactor1 + second * colorFactor2;
    int weightedInputs = backgroundAdded != 0 ? numTextures - 1 : numTextures;
    if (brightPartAdded != 0) {
        sum += brightPart(second) * colorFactor3;
    } else if (weightedInputs >= 3) {
        sum += texture(inputTexture3, texCoord).rgb * colorFactor3;
    }
    if (toneMapped != 0) {
        vec3 x = abs(sum);
        vec3 mapped = clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
        sum = sign(sum) * pow(mapped, vec3(1.0 / 1.6));
    }
    if (backgroundAdded != 0) {
        sum += (numTextures >= 4 ? texture(inputTexture4, texCoord) : texture(inputTexture3, texCoord)).rgb;
    }
    FragColor = vec4(sum, 1.0);
}
)";
