#pragma once

// One pass of the separable Gaussian blur of the gas grid; VERTICAL selects the second pass.
inline constexpr char const* RayTracingGasBlurCS = R"(
#ifdef VERTICAL
const ivec2 BlurDirection = ivec2(0, 1);
#else
const ivec2 BlurDirection = ivec2(1, 0);
#endif

void readLayers(ivec2 node, out vec4 clouds, out vec4 cells)
{
    uint index = getGasNodeIndex(node);
#ifdef VERTICAL
    clouds = gasIntermediate[index * 2u];
    cells = gasIntermediate[index * 2u + 1u];
#else
    uint entry = index * GasAccumulationStride;
    clouds = vec4(float(gasAccumulation[entry + 1u]), float(gasAccumulation[entry + 2u]), float(gasAccumulation[entry + 3u]), float(gasAccumulation[entry]))
        / GasFixedPointScale;
    cells = vec4(float(gasAccumulation[entry + 4u]) / GasFixedPointScale, 0.0, 0.0, 0.0);
#endif
}

void main()
{
    ivec2 node = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(node, frame.gasSize.xy))) {
        return;
    }
    float deviation = max(frame.gasGrid.w, 0.001);
    int radius = frame.gasSize.z;
    vec4 clouds = vec4(0.0);
    vec4 cells = vec4(0.0);
    float weightSum = 0.0;
    // Nodes beyond the grid count as empty, so the blurred gas fades towards the edges of the grid.
    for (int offset = -radius; offset <= radius; ++offset) {
        float weight = exp(-0.5 * float(offset * offset) / (deviation * deviation));
        weightSum += weight;
        ivec2 source = node + offset * BlurDirection;
        if (any(lessThan(source, ivec2(0))) || any(greaterThanEqual(source, frame.gasSize.xy))) {
            continue;
        }
        vec4 sourceClouds;
        vec4 sourceCells;
        readLayers(source, sourceClouds, sourceCells);
        clouds += weight * sourceClouds;
        cells += weight * sourceCells;
    }
#ifdef VERTICAL
    float nodeArea = frame.gasGrid.z * frame.gasGrid.z;
    imageStore(gasImage, node + ivec2(GasLayer_Clouds * GasImageSize, 0), clouds / (weightSum * nodeArea));
    imageStore(gasImage, node + ivec2(GasLayer_Cells * GasImageSize, 0), cells / (weightSum * nodeArea));
#else
    uint index = getGasNodeIndex(node);
    gasIntermediate[index * 2u] = clouds / weightSum;
    gasIntermediate[index * 2u + 1u] = cells / weightSum;
#endif
}
)";
