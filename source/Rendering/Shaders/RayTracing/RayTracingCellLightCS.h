#pragma once

// Cells add their density to the gas grid and their light to the light clusters.
inline constexpr char const* RayTracingCellLightCS = R"(
const float CellLight = 1.5;
// The geometry extraction provides the cells up to at least this distance outside the view, and their light
// fades out towards it, so that it does not appear suddenly when cells approach the view.
const float CellCullingMargin = 10.0;

void addCellWeight(vec2 position)
{
    GasSplat splat = getGasSplat(position);
    for (int i = 0; i < 4; ++i) {
        if (splat.nodes[i] == NoEntry) {
            continue;
        }
        float weight = splat.weights[i] * GasFixedPointScale;
        atomicAdd(gasAccumulation[splat.nodes[i] * GasAccumulationStride + 4u], uint(weight + 0.5));
    }
}

float getViewVisibility(vec2 position)
{
    vec2 lower = frame.rect.xy;
    vec2 upper = lower + frame.view.xy / frame.view.z;
    vec2 outside = max(lower - position, position - upper);
    return 1.0 - smoothstep(0.0, CellCullingMargin, max(outside.x, outside.y));
}

void main()
{
    uint index = gl_GlobalInvocationID.x;
    if (index >= frame.counts.x) {
        return;
    }
    ObjectVertex object = objects[index];
    int objectType = getObjectType(object);
    if (objectType != ObjectType_Cell && objectType != ObjectType_FreeCell) {
        return;
    }
    vec2 position = vec2(object.pos[0], object.pos[1]);
    addCellWeight(position);

    vec3 color = vec3(object.color[0], object.color[1], object.color[2]);
    vec3 light = getHue(color) * CellLight * getBrightness(color) * getViewVisibility(position);
    float lightLuminance = luminance(light);
    if (lightLuminance <= 0.0) {
        return;
    }
    float clusterSize = frame.gasLight.x;
    vec2 clusterPosition = (position - frame.gasLighting.xy) / clusterSize;
    ivec2 base = ivec2(floor(clusterPosition - 0.5));
    vec2 fraction = clusterPosition - 0.5 - vec2(base);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            ivec2 cluster = base + ivec2(x, y);
            if (any(lessThan(cluster, ivec2(0))) || any(greaterThanEqual(cluster, frame.gasLightGrid.xy))) {
                continue;
            }
            float weight = getBilinearWeight(fraction, ivec2(x, y)) * GasFixedPointScale;
            // Shifted by one cluster so that the offsets stay positive.
            vec2 offset = clusterPosition - vec2(cluster) + GasLightOffsetShift;
            uint entry = uint(cluster.y * frame.gasLightGrid.x + cluster.x) * GasLightClusterStride;
            atomicAdd(gasLightClusters[entry], uint(weight * lightLuminance * offset.x + 0.5));
            atomicAdd(gasLightClusters[entry + 1u], uint(weight * lightLuminance * offset.y + 0.5));
            atomicAdd(gasLightClusters[entry + 2u], uint(weight * lightLuminance + 0.5));
            for (uint c = 0u; c < 3u; ++c) {
                atomicAdd(gasLightClusters[entry + 3u + c], uint(weight * light[c] + 0.5));
            }
        }
    }
}
)";
