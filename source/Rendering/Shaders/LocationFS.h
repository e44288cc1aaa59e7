#pragma once

// Layers, radiation sources and spawning points with their fade-out and the darkening that shows a force field.
inline constexpr char const* LocationFS = R"(
#version 450
uniform vec2 worldSize;
uniform bool borderlessRendering;
in vec2 quadCoord;
flat in vec2 locationPos;
flat in vec2 quadSize;
flat in vec3 locationColor;
flat in int shapeType;
flat in vec2 dimensions;
flat in float fadeoutRadius;
flat in float opacity;
flat in int fieldType;
flat in vec2 fieldParams;
flat in int colored;
out vec4 FragColor;

const int ForceField_Radial = 1;
const int ForceField_Central = 2;
const int ForceField_Linear = 3;
const int ForceField_PerlinNoise = 4;

int hashInt(int x)
{
    x = ((x >> 16) ^ x) * 0x45d9f3b;
    x = ((x >> 16) ^ x) * 0x45d9f3b;
    return (x >> 16) ^ x;
}

float fade(float t)
{
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

float gradientTerm(ivec2 cell, ivec2 corner, vec2 fraction, int seed)
{
    int g = hashInt(hashInt(cell.x + corner.x) + cell.y + corner.y + seed) & 3;
    vec2 d = fraction - vec2(corner);
    return g == 0 ? d.x : g == 1 ? -d.x : g == 2 ? d.y : -d.y;
}

float gradientNoise(vec2 q, int seed)
{
    vec2 cellFloor = floor(q);
    ivec2 cell = ivec2(cellFloor);
    vec2 f = q - cellFloor;
    float n00 = gradientTerm(cell, ivec2(0, 0), f, seed);
    float n10 = gradientTerm(cell, ivec2(1, 0), f, seed);
    float n01 = gradientTerm(cell, ivec2(0, 1), f, seed);
    float n11 = gradientTerm(cell, ivec2(1, 1), f, seed);
    vec2 w = vec2(fade(f.x), fade(f.y));
    return mix(mix(n00, n10, w.x), mix(n01, n11, w.x), w.y);
}

float fieldHeight(vec2 offset, float outerRadius)
{
    float r = length(offset);
    if (fieldType == ForceField_Radial) {
        float h = sqrt(r / outerRadius);
        return fieldParams.x > 0.0 ? h : 1.0 - h;
    }
    if (fieldType == ForceField_Central) {
        return log(1.0 + r * r / 50.0) / log(1.0 + outerRadius * outerRadius / 50.0);
    }
    if (fieldType == ForceField_Linear) {
        float angle = radians(fieldParams.x);  // 0 points up, world y grows downwards
        return 0.5 + dot(offset, vec2(sin(angle), -cos(angle))) / (2.0 * outerRadius);
    }
    if (fieldType == ForceField_PerlinNoise) {
        vec2 q = offset / max(fieldParams.x, 0.1);
        float layer = floor(fieldParams.y);
        float phase = fieldParams.y - layer;
        int seed = int(layer);
        return mix(gradientNoise(q, hashInt(seed)), gradientNoise(q, hashInt(seed + 1)), phase) + 0.5;
    }
    return 0.0;
}

void main()
{
    vec2 offset = quadCoord * quadSize;
    vec2 worldPos = locationPos + offset;
    if (!borderlessRendering && (worldPos.x < 0.0 || worldPos.y < 0.0 || worldPos.x > worldSize.x || worldPos.y > worldSize.y)) {
        discard;
    }

    float alpha;
    float outerRadius;
    if (shapeType == 0) {
        float r = length(offset);
        float outer = dimensions.x + fadeoutRadius;
        if (r > outer) {
            discard;
        }
        alpha = r <= dimensions.x ? 1.0 : 1.0 - smoothstep(dimensions.x, outer, r);
        outerRadius = outer;
    } else {
        vec2 outside = abs(offset) - dimensions * 0.5;
        float e = length(max(outside, vec2(0.0)));
        if (e > fadeoutRadius) {
            discard;
        }
        // Nearer to the opposite edge of the periodic world: that copy of the rectangle draws this pixel.
        if (outside.x > (worldSize.x - dimensions.x) * 0.5 || outside.y > (worldSize.y - dimensions.y) * 0.5) {
            discard;
        }
        alpha = e <= 0.0 ? 1.0 : 1.0 - smoothstep(0.0, fadeoutRadius, e);
        outerRadius = length(dimensions) * 0.5 + fadeoutRadius;
    }
    alpha *= opacity;
    float darkening = fieldType == 0 ? 0.0 : 0.4 * clamp(fieldHeight(offset, max(outerRadius, 1.0)), 0.0, 1.0);

    if (colored == 0) {
        FragColor = vec4(0.0, 0.0, 0.0, alpha * darkening);
    } else {
        FragColor = vec4(locationColor * (1.0 - darkening), alpha);
    }
}
)";
