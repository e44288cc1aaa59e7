#pragma once

#include <string>

#include "Rendering/Shaders/ValueNoiseFS.h"

// A ragged, grainy morsel with a rim and a faint halo; alpha carries its coverage.
inline std::string const AttackEventFS = std::string("\n#version 450\n") + ValueNoiseFS + R"(
in vec2 morselCoord;
flat in vec3 morselLight;
flat in float morselOpacity;
flat in float morselRadius;
flat in float morselSeed;
out vec4 FragColor;

void main()
{
    vec2 c = morselCoord;
    float d = length(c);
    vec2 direction = c / max(d, 1e-6);
    float pixel = 1.0 / morselRadius;
    float outline = 1.0 + 0.4 * (valueNoise(direction * 1.6 + morselSeed * 31.0) - 0.5);
    float inside = clamp(0.5 - (d - outline) / max(0.8 * pixel, 0.02), 0.0, 1.0);
    float grain = valueNoise(c * 2.2 + morselSeed * 19.0);
    float q = (d - 0.86 * outline) / max(0.15, 0.6 * pixel);
    float rim = exp(-q * q) * smoothstep(1.5, 4.0, morselRadius);
    vec3 light = morselLight;
    float meanLight = (light.r + light.g + light.b) / 3.0;
    vec3 tissue = light * (1.05 + 0.4 * grain) + mix(light, vec3(meanLight), 0.4) * 0.35 * rim;
    float halo = exp(-max(d - outline, 0.0) / max(0.5, 1.5 * pixel)) * (1.0 - inside) * 0.22
        * (1.0 - smoothstep(1.3, 1.75, max(abs(c.x), abs(c.y))));
    FragColor = vec4((tissue * inside + light * halo) * morselOpacity, inside * morselOpacity);
}
)";
