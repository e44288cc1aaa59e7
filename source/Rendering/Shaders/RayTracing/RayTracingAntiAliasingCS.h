#pragma once

// Anti-aliasing within a frame and the average of accumulated frames.
inline constexpr char const* RayTracingAntiAliasingCS = R"(
const float FxaaSpanMax = 8.0;
const float FxaaReduceMultiplier = 1.0 / 8.0;
const float FxaaReduceMinimum = 1.0 / 128.0;

// Bright pixels would dominate the filter otherwise.
vec3 sampleCompressed(vec2 pixelPosition)
{
    vec3 color = textureLod(sceneColorSampler, pixelPosition / frame.view.xy, 0.0).rgb;
    return color / (1.0 + luminance(color));
}

vec3 decompress(vec3 color)
{
    return color / max(1.0 - luminance(color), 0.01);
}

vec3 applyFxaa(vec2 center)
{
    vec3 middle = sampleCompressed(center);
    float lumaNW = luminance(sampleCompressed(center + vec2(-1.0, -1.0)));
    float lumaNE = luminance(sampleCompressed(center + vec2(1.0, -1.0)));
    float lumaSW = luminance(sampleCompressed(center + vec2(-1.0, 1.0)));
    float lumaSE = luminance(sampleCompressed(center + vec2(1.0, 1.0)));
    float lumaM = luminance(middle);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));

    vec2 direction = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * FxaaReduceMultiplier, FxaaReduceMinimum);
    direction = clamp(direction / (min(abs(direction.x), abs(direction.y)) + reduce), vec2(-FxaaSpanMax), vec2(FxaaSpanMax));

    vec3 a = 0.5 * (sampleCompressed(center + direction * (1.0 / 3.0 - 0.5)) + sampleCompressed(center + direction * (2.0 / 3.0 - 0.5)));
    vec3 b = 0.5 * a + 0.25 * (sampleCompressed(center - direction * 0.5) + sampleCompressed(center + direction * 0.5));
    float lumaB = luminance(b);
    return decompress(lumaB < lumaMin || lumaB > lumaMax ? a : b);
}

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    vec2 center = vec2(pixel) + 0.5;
    if (!isInView(center)) {
        return;
    }
    vec4 color = imageLoad(sceneColor, pixel);
    if (frame.parameters.y > 0.5) {
        color.rgb = applyFxaa(center);
    }
    float frameWeight = frame.parameters.z;
    if (frameWeight < 1.0) {
        color = mix(textureLod(previousAntiAliased, center / frame.view.xy, 0.0), color, frameWeight);
    }
    imageStore(antiAliased, pixel, color);
}
)";
