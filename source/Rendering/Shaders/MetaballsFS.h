/*
 * Turns a sprite layer into opaque soft-edged bodies, its density read from alpha or from
 * spriteDensity.
 */
#pragma once

#include <string>

#include "Rendering/Shaders/MetaballThresholdFS.h"

/* The version directive has to precede the shared functions. */
inline std::string const MetaballsFS = std::string("\n#version 450\n") + MetaballThresholdFS + R"(
uniform vec2 viewportSize;
uniform float zoom;
uniform bool coverageDensity;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main()
{
    vec4 color = texture(inputTexture1, texCoord);
    FragColor = vec4(thresholdIntoBodies(color.rgb, coverageDensity ? color.a : spriteDensity(color)), 1.0);
}
)";
