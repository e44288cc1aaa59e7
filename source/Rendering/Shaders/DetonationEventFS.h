#pragma once

// The flash: a bright core, relief light on the bodies around it from the scene's luminance, soft shadows cast
// away from the blast and a glow in the air. Written additively into a target of its own, alpha 0.
inline constexpr char const* DetonationEventFS = R"(
#version 450
uniform float zoom;
uniform vec2 viewportSize;
uniform float lifetime;
uniform sampler2D inputTexture1;
in vec2 localPos;
flat in vec2 centerPixel;
flat in float blastRadius;
flat in float age;
out vec4 FragColor;

const int NumShadowSamples = 12;

float luminance(vec3 color)
{
    return dot(color, vec3(0.2126, 0.7152, 0.0722));
}

float occupancy(vec3 color)
{
    return smoothstep(0.02, 0.25, luminance(color));
}

vec3 sceneAt(vec2 pixel)
{
    return texture(inputTexture1, pixel / viewportSize).rgb;
}

void main()
{
    float r = length(localPos) / blastRadius;
    if (r > 10.0) {
        discard;
    }
    float flash = (age < 0.015 ? 1.0 : exp(-(age - 0.015) / 0.02)) * (1.0 - smoothstep(0.5 * lifetime, lifetime, age));
    float reachFade = 1.0 - smoothstep(0.5, 1.0, r / 10.0);
    vec3 light = vec3(0.8, 0.9, 1.35) * flash * reachFade;

    vec2 pixel = gl_FragCoord.xy;
    vec3 scene = sceneAt(pixel);
    float left = luminance(sceneAt(pixel - vec2(1.5, 0.0)));
    float right = luminance(sceneAt(pixel + vec2(1.5, 0.0)));
    float down = luminance(sceneAt(pixel - vec2(0.0, 1.5)));
    float up = luminance(sceneAt(pixel + vec2(0.0, 1.5)));
    vec2 gradient = vec2(right - left, up - down) / 3.0 * zoom;
    vec3 normal = normalize(vec3(-1.5 * gradient, 1.0));
    vec3 lightDirection = normalize(vec3(-localPos, 0.7 * blastRadius));
    float diffuse = max(dot(normal, lightDirection), 0.0);
    float specular = pow(max(dot(normal, normalize(lightDirection + vec3(0.0, 0.0, 1.0))), 0.0), 40.0);

    // Bodies closer than 0.9 blast radii are torn apart and cast no shadow; from 1.7 radii on they shade fully.
    vec2 towardsCenter = centerPixel - pixel;
    float pixelDistance = length(towardsCenter);
    float startFraction = min(1.0, zoom / max(pixelDistance, 0.001));
    float stepLength = pixelDistance * (1.0 - startFraction) / float(NumShadowSamples) / zoom;
    float jitter = fract(52.9829189 * fract(dot(pixel, vec2(0.06711056, 0.00583715))));
    float opticalDepth = 0.0;
    for (int i = 0; i < NumShadowSamples; ++i) {
        float fraction = mix(startFraction, 1.0, (float(i) + jitter) / float(NumShadowSamples));
        float sampleDistance = (1.0 - fraction) * pixelDistance / (blastRadius * zoom);
        float clearing = smoothstep(0.9, 1.7, sampleDistance);
        opticalDepth += occupancy(sceneAt(pixel + fraction * towardsCenter)) * clearing;
    }
    float shadow = exp(-opticalDepth * stepLength * 0.9);

    float falloff = 1.0 / (1.0 + 0.25 * r * r);
    vec3 core = light * (60.0 * exp(-2.0 * r * r) + 10.0 * exp(-0.12 * r * r));
    vec3 surface = light * 40.0 * falloff * shadow * (scene * (0.3 + 1.7 * diffuse) + occupancy(scene) * specular * 0.8);
    vec3 air = light * 6.0 * falloff * mix(1.0, shadow, 0.85);
    FragColor = vec4(core + surface + air, 0.0);
}
)";
