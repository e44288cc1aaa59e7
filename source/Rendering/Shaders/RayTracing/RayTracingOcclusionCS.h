#pragma once

// One level of an occlusion pyramid: OCCLUSION_LEVEL selects the level, SHADOW_GRID the pyramid of the
// shadow grid instead of the gas grid.
inline constexpr char const* RayTracingOcclusionCS = R"(
#ifdef SHADOW_GRID
#define pyramidImage shadowGridImage
OcclusionPyramid getPyramid()
{
    return getShadowGridPyramid();
}
#else
#define pyramidImage occlusionImage
OcclusionPyramid getPyramid()
{
    return getGasGridPyramid();
}
#endif

#if OCCLUSION_LEVEL == 0
// Beams sampling the first level once per node, or lying one node apart, take up every object about evenly.
const vec3 NodeWeights = vec3(0.25, 0.5, 0.25);

vec4 computeNode(OcclusionPyramid pyramid, ivec2 node)
{
    vec3 sum = vec3(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            ivec2 source = node + ivec2(x, y);
            if (any(lessThan(source, ivec2(0))) || any(greaterThanEqual(source, pyramid.gridSize))) {
                continue;
            }
            uint entry = getGasNodeIndex(source) * OcclusionStride;
            vec3 occlusion = vec3(float(occlusionAccumulation[entry]), float(occlusionAccumulation[entry + 1u]), float(occlusionAccumulation[entry + 2u]));
            sum += NodeWeights[x + 1] * NodeWeights[y + 1] * occlusion;
        }
    }
    return vec4(sum / (OcclusionFixedPointScale * pyramid.nodeDistance * pyramid.nodeDistance), 0.0);
}
#else
// The occlusion of an object moves smoothly with it at every level.
const vec4 NodeWeights = vec4(0.125, 0.375, 0.375, 0.125);

vec4 computeNode(OcclusionPyramid pyramid, ivec2 node)
{
    ivec2 previousStart = getPyramidLevelStart(pyramid.gridImageSize, OCCLUSION_LEVEL - 1);
    ivec2 previousSize = getPyramidLevelSize(pyramid.gridSize, OCCLUSION_LEVEL - 1);
    vec4 sum = vec4(0.0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            ivec2 source = 2 * node - 1 + ivec2(x, y);
            if (any(lessThan(source, ivec2(0))) || any(greaterThanEqual(source, previousSize))) {
                continue;
            }
            sum += NodeWeights[x] * NodeWeights[y] * imageLoad(pyramidImage, previousStart + source);
        }
    }
    return sum;
}
#endif

void main()
{
    OcclusionPyramid pyramid = getPyramid();
    ivec2 node = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(node, getPyramidLevelSize(pyramid.gridSize, OCCLUSION_LEVEL)))) {
        return;
    }
    imageStore(pyramidImage, getPyramidLevelStart(pyramid.gridImageSize, OCCLUSION_LEVEL) + node, computeNode(pyramid, node));
}
)";
