#pragma once

// Composite of the ray-traced view: 1 the ray-traced image (alpha: the source light that the tissue scatters),
// 2 attack events, 3 rasterized objects, 4 the tone-mapped ground. Negative colours stand for absorption of
// the background, which is added after tone mapping.
inline constexpr char const* RayTracingMergeFS = R"(
#version 450
uniform float objectGain;
uniform float tissueVisibility;
uniform float backgroundScale;
uniform sampler2D inputTexture1;
uniform sampler2D inputTexture2;
uniform sampler2D inputTexture3;
uniform sampler2D inputTexture4;
in vec2 texCoord;
out vec4 FragColor;

// Brightness of the rasterized objects above which they cover the background completely.
const float CoverageBrightness = 0.3;
// The rasterized objects shine like the tissue, so that colours do not change when zooming.
const float ObjectBrightness = 0.88;
const float Saturation = 0.9;
const float Absorption = 2.2;

vec3 toneMap(vec3 c)
{
    vec3 m = clamp(c * (2.51 * c + 0.03) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    return pow(m, vec3(1.0 / 1.6));
}

vec3 inverseToneMap(vec3 c)
{
    vec3 m = min(pow(clamp(c, 0.0, 1.0), vec3(1.6)), vec3(0.98));
    vec3 qa = 2.43 * m - 2.51;
    vec3 qb = 0.59 * m - 0.03;
    vec3 qc = 0.14 * m;
    return (-qb - sqrt(max(qb * qb - 4.0 * qa * qc, 0.0))) / (2.0 * qa);
}

vec3 decode(vec3 r, vec3 background)
{
    vec3 absorbed = inverseToneMap(toneMap(background) - toneMap(max(-r, 0.0))) - background;
    return mix(absorbed, r, step(0.0, r));
}

vec3 encode(vec3 light, vec3 background)
{
    vec3 absorbed = -inverseToneMap(toneMap(background) - toneMap(max(background + light, 0.0)));
    return mix(absorbed, light, step(0.0, light));
}

void main()
{
    vec4 rayTraced = texture(inputTexture1, texCoord);
    float bloomScale = 1.0 / backgroundScale;
    vec3 background = inverseToneMap(texture(inputTexture4, texCoord).rgb);
    vec3 traced = decode(rayTraced.rgb * bloomScale, background);

    vec3 attackEvents = texture(inputTexture2, texCoord).rgb * tissueVisibility;
    vec3 objects = texture(inputTexture3, texCoord).rgb * objectGain;
    float brightness = max(objects.r, max(objects.g, objects.b));
    vec3 hue = objects / max(brightness, 0.0001);
    vec3 color = mix(vec3(dot(hue, vec3(0.2126, 0.7152, 0.0722))), hue, Saturation);
    vec3 transmittance = exp(-Absorption * (1.0 - 0.85 * color));
    float coverage = clamp(brightness / CoverageBrightness, 0.0, 1.0);

    vec3 sourceLight = coverage * color * rayTraced.a;
    vec3 objectLight = (objects * ObjectBrightness + sourceLight) * bloomScale - background * coverage * (1.0 - transmittance);
    vec3 light = traced + objectLight * (1.0 - tissueVisibility);
    FragColor = vec4(encode(light, background) * backgroundScale + attackEvents, 1.0);
}
)";
