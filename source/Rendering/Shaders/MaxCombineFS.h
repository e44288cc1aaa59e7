#pragma once

#include <string>

#include "Rendering/Shaders/MetaballThresholdFS.h"

/* Lays sharp pictures over clouds: within a pair the brighter value wins per channel, so a body
   does not brighten the picture it lies under, while the second pair is added on top. With
   cloudScale 2, texCoord 0 to 1 reads 0.25 to 0.75 of the cloud. Inputs 3 and 4 count only
   together, from numTextures 4 on. */
inline std::string const MaxCombineFS = std::string("\n#version 450\n") + MetaballThresholdFS + R"(
uniform vec2 viewportSize;
uniform float zoom;
uniform int mode;
uniform float colorFactor1;
uniform float cloudScale;
uniform int numTextures;
uniform sampler2D inputTexture1;
uniform sampler2D inputTexture2;
uniform sampler2D inputTexture3;
uniform sampler2D inputTexture4;
in vec2 texCoord;
out vec4 FragColor;

// Inputs 1 and 3 are clouds at 1 / cloudScale of the size in the centre: each is enlarged and turned into a
// soft-edged body by the metaball threshold on the way, which saves a full-size pass per cloud.
vec3 sampleBody(sampler2D cloud)
{
    vec4 color = texture(cloud, texCoord / cloudScale + (1.0 - 1.0 / cloudScale) / 2.0);
    return thresholdIntoBodies(color.rgb, spriteDensity(color));
}

void main()
{
    vec3 result = max(sampleBody(inputTexture1) * colorFactor1, texture(inputTexture2, texCoord).rgb);
    if (numTextures >= 4) {
        result += max(sampleBody(inputTexture3) * colorFactor1, texture(inputTexture4, texCoord).rgb);
    }
    FragColor = vec4(result, 1.0);
}
)";
