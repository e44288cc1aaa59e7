#pragma once

#include <string>

#include "Rendering/Shaders/ValueNoiseFS.h"

// Turns the object layer into rounded, translucent bodies. Every term is neutral inside flat areas, so only the
// boundaries change.
inline std::string const RoundedBodiesFS = std::string("\n#version 450\n") + ValueNoiseFS + R"(
uniform vec2 viewportSize;
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform float effectStrength;
uniform float warpStrength;
uniform float warpFrequency;
uniform float smoothingStrength;
uniform float depthStrength;
uniform float roundingStrength;
uniform float reliefStrength;
uniform float shadingStrength;
uniform float membraneStrength;
uniform float scatterStrength;
uniform float specularStrength;
uniform float cavityStrength;
uniform float grainStrength;
uniform float grainFrequency;
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;

const float Pi = 3.14159265;
const int NumDirections = 12;
const int NumOctaves = 2;
const vec3 LightDirection = normalize(vec3(-0.55, 0.55, 0.45));

float fbm(vec2 p)
{
    float sum = 0.0;
    float amplitude = 0.5;
    for (int octave = 0; octave < NumOctaves; ++octave) {
        sum += valueNoise(p) * amplitude;
        p *= 2.0;
        amplitude *= 0.5;
    }
    return sum / (1.0 - pow(0.5, float(NumOctaves)));
}

float density(vec3 color)
{
    return smoothstep(0.02, 0.25, color.r + color.g + color.b);
}

void main()
{
    vec4 inputColor = texture(inputTexture1, texCoord);
    if (effectStrength <= 0.0) {
        FragColor = inputColor;
        return;
    }
    vec2 texel = 1.0 / viewportSize;
    vec2 worldPos = vec2(texCoord.x, 1.0 - texCoord.y) * viewportSize / zoom + rectUpperLeft;
    float cellRadius = max(zoom * 0.5, 1.0);

    vec2 samplePos = texCoord;
    if (warpStrength > 0.0) {
        float frequency = min(warpFrequency, zoom / 16.0);
        vec2 q = mod(worldPos * frequency, 256.0);
        vec2 warp = vec2(fbm(q), fbm(q + vec2(5.2, 1.3))) - 0.5;
        samplePos += warp * warpStrength * cellRadius * effectStrength * texel;
    }

    vec3 centerColor = texture(inputTexture1, samplePos).rgb;
    float centerDensity = density(centerColor);
    float innerRadius = clamp(0.35 * cellRadius, 1.0, 40.0);
    float outerRadius = clamp(0.9 * cellRadius, 2.0, 80.0);
    vec3 innerColor = vec3(0.0);
    vec3 outerColor = vec3(0.0);
    float innerDensity = 0.0;
    float outerDensity = 0.0;
    vec2 gradient = vec2(0.0);
    for (int i = 0; i < NumDirections; ++i) {
        float angle = (float(i) + 0.5) * 2.0 * Pi / float(NumDirections);
        vec2 direction = vec2(cos(angle), sin(angle));
        vec3 inner = texture(inputTexture1, samplePos + direction * innerRadius * texel).rgb;
        vec3 outer = texture(inputTexture1, samplePos + direction * outerRadius * texel).rgb;
        float innerSampleDensity = density(inner);
        innerColor += inner;
        outerColor += outer;
        innerDensity += innerSampleDensity;
        outerDensity += density(outer);
        gradient += direction * innerSampleDensity;
    }
    innerColor /= float(NumDirections);
    outerColor /= float(NumDirections);
    innerDensity /= float(NumDirections);
    outerDensity /= float(NumDirections);
    gradient /= float(NumDirections);

    vec3 result = mix(centerColor, (centerColor + innerColor + outerColor) / 3.0, smoothingStrength * innerDensity);

    // Rounding acts on large bodies only.
    float coverage = 0.2 * centerDensity + 0.45 * innerDensity + 0.35 * outerDensity;
    float shape = smoothstep(0.3, 0.7, coverage);
    float rounding = roundingStrength * smoothstep(0.35, 0.7, outerDensity);
    result = mix(result, innerColor, rounding * max(shape - centerDensity, 0.0));
    result *= mix(1.0, shape, rounding);

    float thickness = smoothstep(0.15, 0.85, innerDensity);
    float luminance = dot(result, vec3(0.299, 0.587, 0.114));
    vec3 deepColor = mix(vec3(luminance), result, 1.35) * 0.8;
    result = mix(result, deepColor, depthStrength * thickness);

    vec3 normal = normalize(vec3(-gradient * reliefStrength, 1.0));
    float halfLambert = (0.5 + 0.5 * dot(normal, LightDirection)) / (0.5 + 0.5 * LightDirection.z);
    result *= mix(1.0, halfLambert, shadingStrength);

    float edge = centerDensity * (1.0 - thickness);
    result += pow(1.0 - normal.z, 1.5) * edge * membraneStrength * centerColor;
    result += outerColor * scatterStrength * edge;

    result *= 1.0 - cavityStrength * max(outerDensity - innerDensity, 0.0) * centerDensity;

    vec3 halfVector = normalize(LightDirection + vec3(0.0, 0.0, 1.0));
    result += pow(max(dot(normal, halfVector), 0.0), 12.0) * specularStrength * smoothstep(0.05, 0.35, length(gradient)) * centerDensity;

    if (grainStrength > 0.0) {
        float frequency = min(grainFrequency, zoom / 4.0);
        result *= 1.0 + (fbm(mod(worldPos * frequency, 256.0)) - 0.5) * grainStrength * thickness;
    }

    FragColor = vec4(mix(inputColor.rgb, max(result, vec3(0.0)), effectStrength), 1.0);
}
)";
