#pragma once

#include <string>

#include "Rendering/Shaders/NoiseHash.h"

// Three morsels travel on curved paths from the victim (second vertex) to the attacker (first vertex).
inline std::string const AttackEventGS = R"(
#version 450
layout(lines) in;
layout(triangle_strip, max_vertices = 12) out;
uniform float zoom;
uniform vec2 viewportSize;
uniform float timestep;
in vec3 vertexColor[];
in float vertexIntensity[];
in float vertexSeed[];
out vec2 morselCoord;
flat out vec3 morselLight;
flat out float morselOpacity;
flat out float morselRadius;
flat out float morselSeed;

const float MorselExtent = 1.8;

)" + std::string(NoiseHash) + R"(
float luminance(vec3 color)
{
    return dot(color, vec3(0.2126, 0.7152, 0.0722));
}

// The light that the ray-traced tissue derives from a colour: saturated hue times brightness.
vec3 lightOf(vec3 color)
{
    float b = max(max(color.r, color.g), color.b);
    vec3 hue = b > 0.02 ? clamp(color / b, 0.0, 1.0) : vec3(0.5);
    float brightness = min(b, 1.0) + 0.5 * log(max(b, 1.0));
    vec3 saturatedHue = mix(vec3(luminance(hue)), hue, 0.9);
    return saturatedHue * brightness;
}

void emitMorsel(vec2 center, float radius, vec3 light, float opacity, float seed)
{
    vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec2 coord = corners[i] * MorselExtent;
        vec2 device = (center + coord * radius) / viewportSize * 2.0 - 1.0;
        gl_Position = vec4(device.x, -device.y, 0.0, 1.0);
        morselCoord = coord;
        morselLight = light;
        morselOpacity = opacity;
        morselRadius = radius;
        morselSeed = seed;
        EmitVertex();
    }
    EndPrimitive();
}

void main()
{
    vec2 attacker = gl_in[0].gl_Position.xy;
    vec2 victim = gl_in[1].gl_Position.xy;
    float intensity = vertexIntensity[1];
    float seed = vertexSeed[1];
    float pathDistance = distance(attacker, victim);
    if (intensity <= 0.0 || pathDistance < 0.001) {
        return;
    }
    vec2 direction = (attacker - victim) / pathDistance;
    vec2 side = vec2(-direction.y, direction.x);
    vec2 start = victim + direction * min(0.2 * zoom, 0.5 * pathDistance);
    vec3 light = lightOf(vertexColor[1]);

    for (int k = 0; k < 3; ++k) {
        float phase = timestep / 64.0 + seed + float(k) / 3.0;
        float progress = fract(phase);
        float cycle = mod(floor(phase), 1024.0);
        float eased = 0.6 * progress * progress * (3.0 - 2.0 * progress) + 0.4 * progress;
        float sideOffset = (hash(vec2(cycle, seed * 97.0 + float(k))) - 0.5) * 0.5;
        vec2 control = (start + attacker) * 0.5 + side * sideOffset * pathDistance * 0.5;
        float t = eased;
        vec2 center = (1.0 - t) * (1.0 - t) * start + 2.0 * (1.0 - t) * t * control + t * t * attacker;
        float radius = mix(0.095, 0.045, eased) * zoom;
        float opacity = smoothstep(0.0, 0.12, progress) * (1.0 - smoothstep(0.82, 1.0, progress)) * intensity * smoothstep(0.6, 2.0, radius);
        if (opacity > 0.0) {
            emitMorsel(center, radius, light, opacity, fract(seed * 13.1 + cycle * 0.37 + float(k) * 0.29));
        }
    }
}
)";
