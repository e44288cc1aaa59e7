#pragma once

// One pass of the blur of the shadow grid, the sums of the objects outside the extracted region; VERTICAL
// selects the second pass, which writes level 0 of the shadow grid's occlusion pyramid.
inline constexpr char const* RayTracingShadowGridCS = R"(
#ifdef VERTICAL
const ivec2 BlurDirection = ivec2(0, 1);
#else
const ivec2 BlurDirection = ivec2(1, 0);
#endif
// The occlusion is blurred slightly, as the first level of the pyramid of the gas grid.
const vec3 OcclusionBlurWeights = vec3(0.25, 0.5, 0.25);

uint getShadowGridNodeIndex(ivec2 node)
{
    return uint(node.y * frame.shadowGridSize.x + node.x);
}

vec3 getDiskOcclusionPerArea(float radius, vec3 absorption)
{
    float area = Pi * radius * radius;
    return getOcclusion(2.0 * Pi * radius, area, absorption) / area;
}

vec4 readNode(ivec2 node)
{
#ifdef VERTICAL
    return gasIntermediate[getShadowGridNodeIndex(node)];
#else
    ShadowGridNode sums = shadowGridNodes[getShadowGridNodeIndex(node)];
    float tissueArea = float(sums.tissueArea) / ShadowGridFixedPointScale;
    vec3 tissueHueArea = vec3(float(sums.tissueHueArea[0]), float(sums.tissueHueArea[1]), float(sums.tissueHueArea[2])) / ShadowGridFixedPointScale;
    float solidArea = float(sums.solidArea) / ShadowGridFixedPointScale;
    float numFluids = float(sums.numFluids) / ShadowGridFixedPointScale;
    vec3 occlusion = solidArea * getDiskOcclusionPerArea(SolidRadius, vec3(SolidExtinction));
    if (tissueArea > 0.0) {
        vec3 absorption = TissueExtinction * getAbsorbedShare(getSaturatedHue(tissueHueArea / tissueArea));
        occlusion += tissueArea * getDiskOcclusionPerArea(CellRadius, absorption);
    }
    float nodeArea = frame.shadowGrid.z * frame.shadowGrid.z;
    return vec4(occlusion / nodeArea, GasExtinction * numFluids / nodeArea);
#endif
}

void main()
{
    ivec2 node = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(node, frame.shadowGridSize.xy))) {
        return;
    }
    float deviation = max(frame.shadowGrid.w, 0.001);
    int radius = max(frame.shadowGridSize.z, 1);
    vec3 occlusion = vec3(0.0);
    float gas = 0.0;
    float weightSum = 0.0;
    for (int offset = -radius; offset <= radius; ++offset) {
        float weight = exp(-0.5 * float(offset * offset) / (deviation * deviation));
        weightSum += weight;
        ivec2 source = node + offset * BlurDirection;
        if (any(lessThan(source, ivec2(0))) || any(greaterThanEqual(source, frame.shadowGridSize.xy))) {
            continue;
        }
        vec4 value = readNode(source);
        gas += weight * value.a;
        if (abs(offset) <= 1) {
            occlusion += OcclusionBlurWeights[offset + 1] * value.rgb;
        }
    }
    vec4 result = vec4(occlusion, gas / weightSum);
#ifdef VERTICAL
    imageStore(shadowGridImage, node, result);
#else
    gasIntermediate[getShadowGridNodeIndex(node)] = result;
#endif
}
)";
