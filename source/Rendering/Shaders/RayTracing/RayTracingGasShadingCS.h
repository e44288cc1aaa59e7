#pragma once

// The gas of the fluid particles as a glowing nebula lit by the cells and the radiation sources, and the haze
// of the source light; the first part of the per-pixel tracing, followed by the tissue text.
inline constexpr char const* RayTracingGasShadingCS = R"(
// Light of a fluid in the rasterized view: a soft disk of radius 7.5 with a peak of 0.15.
const float RasterDiskIntegral = 7.95;
const float RasterCloudFactor = 0.8;
const float RasterThresholdLow = 0.05;
const float RasterThresholdHigh = 0.55;
const float NebulaSaturation = 1.8;
const float NebulaMaxLuminanceGain = 1.3;
const vec3 NebulaCoreColor = vec3(1.0, 0.88, 0.75);
const float NebulaCoreWeight = 0.75;
const float NebulaCoreStart = 2.0;
const float NebulaCoreEnd = 8.0;
const float NebulaEdgeGlow = 1.5;
const float GasScattering = 0.6;
const float CellLightTint = 0.5;
const float CellLightLimit = 0.3;
const float HazeScattering = 0.45;

// Light is limited softly, so that weak light stays unchanged.
vec3 limitSoftly(vec3 light, float limit)
{
    float ratio = luminance(light) / limit;
    return light / sqrt(1.0 + ratio * ratio);
}

float getRasterThickness(vec2 position)
{
    vec3 clouds = max(sampleGasLayerSmooth(GasLayer_Clouds, position).rgb, 0.0);
    return RasterDiskIntegral * (clouds.r + clouds.g + clouds.b);
}

vec3 shadeGas(vec2 position, vec3 background, vec3 sourceLight)
{
    if (isInWorld(position)) {
        background += sourceLight * HazeScattering;
    }
    vec4 clouds = sampleGasLayerSmooth(GasLayer_Clouds, position);
    float density = max(clouds.a, 0.0);
    if (density < 1e-4) {
        return background;
    }
    vec3 rasterClouds = RasterDiskIntegral * max(clouds.rgb, 0.0);
    float thickness = rasterClouds.r + rasterClouds.g + rasterClouds.b;
    float coverage = smoothstep(RasterThresholdLow, RasterThresholdHigh, thickness);
    // Dims the fluids when zoomed out very far.
    float zoomCorrection = min(1.0, 8.0 * frame.view.w);
    float brightness = RasterCloudFactor * maxComponent(rasterClouds) * coverage * zoomCorrection;

    vec3 hue = clouds.rgb / density;
    hue /= max(maxComponent(hue), 1e-4);
    vec3 saturatedHue = pow(max(hue, 0.0), vec3(NebulaSaturation));
    saturatedHue *= min(luminance(hue) / max(luminance(saturatedHue), 1e-4), NebulaMaxLuminanceGain);
    float core = NebulaCoreWeight * smoothstep(NebulaCoreStart, NebulaCoreEnd, thickness);
    vec3 nebulaColor = mix(saturatedHue, NebulaCoreColor, core);

    float h = max(frame.gasGrid.z, 0.5);
    vec2 gradient = vec2(
        log(1.0 + getRasterThickness(position + vec2(h, 0.0))) - log(1.0 + getRasterThickness(position - vec2(h, 0.0))),
        log(1.0 + getRasterThickness(position + vec2(0.0, h))) - log(1.0 + getRasterThickness(position - vec2(0.0, h))))
        / (2.0 * h);
    float edge = smoothstep(0.1, 0.5, length(gradient)) * coverage;
    vec3 nebula = brightness * nebulaColor * (1.0 + NebulaEdgeGlow * edge);

    float scattering = 1.0 - exp(-GasScattering * density);
    vec3 tint = mix(vec3(1.0), hue, CellLightTint) * scattering;
    vec3 cellLight = limitSoftly(sampleGasIrradiance(position) * tint, CellLightLimit);
    return background + nebula + frame.gasLighting.z * (cellLight + sourceLight * tint);
}
)";
