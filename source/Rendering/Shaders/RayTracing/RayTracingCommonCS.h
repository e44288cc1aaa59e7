#pragma once

#include <string>

#include "Rendering/Shaders/NoiseHash.h"

// Shared declarations and helpers of every ray-tracing compute shader; follows the formatted header.
inline std::string const RayTracingCommonCS = R"(
const float Pi = 3.14159265;
const float CameraHeight = 20.0;
const float FillOffset = 0.105;  // visible size of the fills close up, world units
// Zoomed out, the tissue approaches the thin lines and dots of the rasterized view but stays at least a pixel.
const float FarStrandHalfWidth = 0.075;
const float FarDotRadius = 0.25;
const float MinStrandHalfWidthInPixels = 1.0;
const float MinDotRadiusInPixels = 1.75;
const float MinFillOffsetInPixels = 0.25;
// The contributions of connected objects add up to a density whose threshold forms the outline.
const float DensityThreshold = 0.33;
const float CellWeight = 0.8;
const float StrandWeight = 0.75;
const float FillWeight = 1.0;
const float CellShapeVariation = 0.1;  // relative deviation of cells from a circular outline
const uint Kind_Sphere = 1u;
const uint Kind_Capsule = 2u;
const uint Kind_Triangle = 3u;
const uint NoEntry = 0xffffffffu;
const float Material_Tissue = 0.0;
const float Material_Solid = 1.0;
const float Material_Inactive = 2.0;
const int ObjectType_Solid = 0;
const int ObjectType_Fluid = 1;
const int ObjectType_FreeCell = 2;
const int ObjectType_Cell = 3;
const float TissueSaturation = 0.9;
const float TissueHueTransmission = 0.85;
const float GasFixedPointScale = 1024.0;
const float GasLightOffsetShift = 1.0;
const int GasLayer_Clouds = 0;
const int GasLayer_Cells = 1;
const float GasExtinction = 0.2;
const float TissueExtinction = 6.0;
const float SolidExtinction = 8.0;
const int NodeRayStarts = 4;
const float MinBeamWidthLimit = 0.5;
const float OcclusionFixedPointScale = 1024.0;

struct ObjectVertex
{
    float pos[3];
    float color[3];
    int state;
    float highlightIntensity;
    float activity;
    float digestion;
    uint food;
};

struct Sphere
{
    vec4 centerRadius;
    vec4 hueMaterial;
    vec4 details;
    vec4 neuron;
    vec4 food;
};

struct Aabb
{
    float minX;
    float minY;
    float minZ;
    float maxX;
    float maxY;
    float maxZ;
};

struct FluidParticle
{
    float pos[3];
    float color[3];
    float glow;
    float vel[2];
};

struct ShadowGridNode
{
    uint numFluids;
    uint tissueArea;
    uint tissueHueArea[3];
    uint solidArea;
};

struct SourceLight
{
    vec4 centerRangeShape;
    vec4 color;
    vec4 extent;
};

layout(std140, set = 0, binding = 0) uniform FrameConstants
{
    vec4 view;
    vec4 rect;
    uvec4 counts;
    vec4 tissue;
    vec4 parameters;
    vec4 gasGrid;
    ivec4 gasSize;
    vec4 gasLight;
    ivec4 gasLightGrid;
    vec4 gasLighting;
    vec4 world;
    vec4 shadowGrid;
    ivec4 shadowGridSize;
    ivec4 numSourceLights;
    SourceLight sourceLights[MaxSourceLights];
} frame;

layout(set = 0, binding = 1) uniform accelerationStructureEXT scene;
layout(std430, set = 0, binding = 2) readonly buffer ObjectBuffer { ObjectVertex objects[]; };
layout(std430, set = 0, binding = 3) readonly buffer LineIndexBuffer { uint lineIndices[]; };
layout(std430, set = 0, binding = 4) readonly buffer TriangleIndexBuffer { uint triangleIndices[]; };
layout(std430, set = 0, binding = 5) buffer SphereBuffer { Sphere spheres[]; };
layout(std430, set = 0, binding = 6) buffer SphereAabbBuffer { Aabb sphereAabbs[]; };
layout(std430, set = 0, binding = 7) buffer CapsuleAabbBuffer { Aabb capsuleAabbs[]; };
layout(std430, set = 0, binding = 8) buffer TriangleAabbBuffer { Aabb triangleAabbs[]; };
layout(set = 0, binding = 9, rgba16f) uniform image2D sceneColor;
layout(set = 0, binding = 10, rgba16f) uniform image2D antiAliased;
layout(set = 0, binding = 11) uniform sampler2D previousAntiAliased;
layout(set = 0, binding = 12) uniform sampler2D groundTexture;
layout(set = 0, binding = 13) uniform sampler2D gasSampler;
layout(set = 0, binding = 14) uniform sampler2D sceneColorSampler;
layout(std430, set = 0, binding = 15) readonly buffer FluidParticleBuffer { FluidParticle fluidParticles[]; };
layout(std430, set = 0, binding = 16) buffer GasAccumulationBuffer { uint gasAccumulation[]; };
layout(std430, set = 0, binding = 17) buffer GasIntermediateBuffer { vec4 gasIntermediate[]; };
layout(set = 0, binding = 18, rgba16f) uniform image2D gasImage;
layout(set = 0, binding = 19) uniform sampler2D energyParticleTexture;
layout(std430, set = 0, binding = 20) buffer GasLightClusterBuffer { uint gasLightClusters[]; };
layout(set = 0, binding = 21, rgba16f) uniform image2D gasIrradianceImage;
layout(set = 0, binding = 22) uniform sampler2D gasIrradianceSampler;
layout(std430, set = 0, binding = 23) readonly buffer ShadowGridNodeBuffer { ShadowGridNode shadowGridNodes[]; };
layout(set = 0, binding = 24, rgba16f) uniform image2D shadowGridImage;
layout(set = 0, binding = 25) uniform sampler2D shadowGridSampler;
layout(std430, set = 0, binding = 26) buffer ShadowCasterBuffer { vec4 shadowCasters[]; };
layout(std430, set = 0, binding = 27) buffer OcclusionAccumulationBuffer { uint occlusionAccumulation[]; };
layout(set = 0, binding = 28, rgba16f) uniform image2D occlusionImage;
layout(set = 0, binding = 29) uniform sampler2D occlusionSampler;

struct OcclusionPyramid
{
    vec2 gridOrigin;
    float nodeDistance;
    ivec2 gridSize;
    int gridImageSize;
};

struct PyramidLevel
{
    vec2 texelOffset;
    float texelsPerWorldUnit;
    vec2 lowerTexel;
    vec2 upperTexel;
};

bool isInView(vec2 p)
{
    return p.x >= 0.0 && p.x < frame.view.x && p.y >= 0.0 && p.y < frame.view.y;
}

vec2 pixelToWorld(vec2 p)
{
    return frame.rect.xy + p / frame.view.z;
}

vec2 worldToPixel(vec2 w)
{
    return (w - frame.rect.xy) * frame.view.z;
}

// Graph textures store their rows from the bottom to the top.
vec2 worldToGraphTextureCoord(vec2 w)
{
    vec2 t = worldToPixel(w) / frame.view.xy;
    return vec2(t.x, 1.0 - t.y);
}

float luminance(vec3 c)
{
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}

float maxComponent(vec3 c)
{
    return max(c.x, max(c.y, c.z));
}

float minComponent(vec3 c)
{
    return min(c.x, min(c.y, c.z));
}

)" + std::string(NoiseHash) + R"(
float valueNoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = p - i;
    vec2 u = f * f * (3.0 - 2.0 * f);
    float lower = mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x);
    float upper = mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x);
    return mix(lower, upper, u.y);
}

float getBilinearWeight(vec2 f, ivec2 offset)
{
    return (offset.x != 0 ? f.x : 1.0 - f.x) * (offset.y != 0 ? f.y : 1.0 - f.y);
}

int getObjectType(ObjectVertex object)
{
    return (object.state >> 8) & 0xff;
}

vec3 getHue(vec3 c)
{
    float m = maxComponent(c);
    return m > 0.02 ? clamp(c / m, 0.0, 1.0) : vec3(0.5);
}

float getBrightness(vec3 c)
{
    float m = maxComponent(c);
    return min(m, 1.0) + 0.5 * log(max(m, 1.0));
}

vec3 getSaturatedHue(vec3 h)
{
    return mix(vec3(luminance(h)), h, TissueSaturation);
}

vec3 getAbsorbedShare(vec3 h)
{
    return 1.0 - TissueHueTransmission * h;
}

float getPixelSize()
{
    return frame.tissue.z;
}

float getCloseUpWeight()
{
    return frame.tissue.x;
}

float getSolidDetailVisibility()
{
    return frame.parameters.w;
}

float getContourFraction(float weight)
{
    return sqrt(1.0 - pow(DensityThreshold / weight, 1.0 / 3.0));
}

bool isSolid(Sphere sphere)
{
    return abs(sphere.hueMaterial.w - Material_Solid) < 0.5;
}

bool isInactive(Sphere sphere)
{
    return abs(sphere.hueMaterial.w - Material_Inactive) < 0.5;
}

float getSolidSmoothing(Sphere sphere)
{
    return isSolid(sphere) && sphere.details.z < 0.5 ? 1.0 - getSolidDetailVisibility() : 0.0;
}

float getStrandHalfWidth(float solidSmoothing)
{
    float closeUp = mix(StrandHalfWidth, SolidRadius, solidSmoothing);
    return max(mix(FarStrandHalfWidth, closeUp, getCloseUpWeight()), MinStrandHalfWidthInPixels * getPixelSize());
}

float getCellRadius(Sphere sphere)
{
    float farRadius = sphere.details.z > 0.5 ? max(FarDotRadius, MinDotRadiusInPixels * getPixelSize()) : getStrandHalfWidth(0.0);
    float radius = mix(farRadius, max(sphere.centerRadius.w, farRadius), getCloseUpWeight());
    return mix(radius, getStrandHalfWidth(1.0), getSolidSmoothing(sphere));
}

float getCellKernelRadius(Sphere sphere)
{
    return getCellRadius(sphere) / getContourFraction(CellWeight);
}

float getMaxCellKernelRadius(Sphere sphere)
{
    return getCellKernelRadius(sphere) * (1.0 + CellShapeVariation);
}

float getStrandSolidSmoothing(Sphere a, Sphere b)
{
    return min(getSolidSmoothing(a), getSolidSmoothing(b));
}

float getStrandKernelRadius(float solidSmoothing)
{
    return getStrandHalfWidth(solidSmoothing) / getContourFraction(StrandWeight);
}

float getFillFalloff()
{
    return max(FillOffset * getCloseUpWeight(), MinFillOffsetInPixels * getPixelSize()) / getContourFraction(FillWeight);
}

uvec2 getCapsuleSpheres(uint capsule)
{
    return uvec2(lineIndices[2u * capsule], lineIndices[2u * capsule + 1u]);
}

uvec3 getTriangleSpheres(uint triangle)
{
    return uvec3(triangleIndices[3u * triangle], triangleIndices[3u * triangle + 1u], triangleIndices[3u * triangle + 2u]);
}

vec3 toneMapping(vec3 c)
{
    vec3 mapped = clamp(c * (2.51 * c + 0.03) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    return pow(mapped, vec3(1.0 / 1.6));
}

// Background colours are given after tone mapping; this brings them back to radiance.
vec3 inverseToneMapping(vec3 c)
{
    vec3 m = min(pow(clamp(c, 0.0, 1.0), vec3(1.6)), vec3(0.98));
    vec3 a = 2.43 * m - 2.51;
    vec3 b = 0.59 * m - 0.03;
    vec3 q = 0.14 * m;
    return (-b - sqrt(max(b * b - 4.0 * a * q, 0.0))) / (2.0 * a);
}

vec3 getBackgroundRadiance(vec2 w)
{
    return inverseToneMapping(textureLod(groundTexture, worldToGraphTextureCoord(w), 0.0).rgb) * frame.parameters.x;
}

bool isFluid(FluidParticle particle)
{
    return particle.pos[2] >= 0.5;
}

uint getGasNodeIndex(ivec2 node)
{
    return uint(node.y * frame.gasSize.x + node.x);
}

// The four gas nodes around a world position with their bilinear weights; nodes outside the grid are NoEntry.
struct GasSplat
{
    uint nodes[4];
    float weights[4];
};

GasSplat getGasSplat(vec2 position)
{
    vec2 gridPosition = (position - frame.gasGrid.xy) / frame.gasGrid.z;
    ivec2 base = ivec2(floor(gridPosition));
    vec2 fraction = gridPosition - vec2(base);
    GasSplat result;
    for (int i = 0; i < 4; ++i) {
        ivec2 offset = ivec2(i % 2, i / 2);
        ivec2 node = base + offset;
        bool outside = any(lessThan(node, ivec2(0))) || any(greaterThanEqual(node, frame.gasSize.xy));
        result.nodes[i] = outside ? NoEntry : getGasNodeIndex(node);
        result.weights[i] = getBilinearWeight(fraction, offset);
    }
    return result;
}

vec4 sampleRegionLinear(sampler2D image, vec2 texel, vec2 start, vec2 size, vec2 imageSize)
{
    return textureLod(image, (start + clamp(texel, vec2(0.5), size - 0.5)) / imageSize, 0.0);
}

// Cubic B-spline from four bilinear samples.
vec4 sampleRegionCubic(sampler2D image, vec2 texel, vec2 start, vec2 size, vec2 imageSize)
{
    vec2 t = texel - 0.5;
    vec2 index = floor(t);
    vec2 f = t - index;
    vec2 f2 = f * f;
    vec2 f3 = f2 * f;
    vec2 w0 = (1.0 - f) * (1.0 - f) * (1.0 - f) / 6.0;
    vec2 w1 = (4.0 - 6.0 * f2 + 3.0 * f3) / 6.0;
    vec2 w3 = f3 / 6.0;
    vec2 w2 = 1.0 - w0 - w1 - w3;
    vec2 g0 = w0 + w1;
    vec2 g1 = w2 + w3;
    vec2 lower = index - 0.5 + w1 / g0;
    vec2 upper = index + 1.5 + w3 / g1;
    return g0.y * (g0.x * sampleRegionLinear(image, lower, start, size, imageSize)
                   + g1.x * sampleRegionLinear(image, vec2(upper.x, lower.y), start, size, imageSize))
        + g1.y * (g0.x * sampleRegionLinear(image, vec2(lower.x, upper.y), start, size, imageSize)
                  + g1.x * sampleRegionLinear(image, upper, start, size, imageSize));
}

vec2 getGasTexel(vec2 w)
{
    return (w - frame.gasGrid.xy) / frame.gasGrid.z + 0.5;
}

vec2 getGasLayerStart(int layer)
{
    return vec2(float(layer * GasImageSize), 0.0);
}

vec2 getGasImageSize()
{
    return vec2(float(GasLayers * GasImageSize), float(GasImageSize));
}

// Linear for the many samples along light paths.
vec4 sampleGasLayer(int layer, vec2 w)
{
    return sampleRegionLinear(gasSampler, getGasTexel(w), getGasLayerStart(layer), vec2(frame.gasSize.xy), getGasImageSize());
}

// Cubic for the visible gas.
vec4 sampleGasLayerSmooth(int layer, vec2 w)
{
    return sampleRegionCubic(gasSampler, getGasTexel(w), getGasLayerStart(layer), vec2(frame.gasSize.xy), getGasImageSize());
}

vec4 sampleIrradiance(float start, vec2 w, float nodeDistance, ivec2 nodes)
{
    vec2 texel = (w - frame.gasGrid.xy) / nodeDistance + 0.5;
    vec2 imageSize = vec2(float(2 * GasIrradianceImageSize), float(GasIrradianceImageSize));
    return sampleRegionCubic(gasIrradianceSampler, texel, vec2(start, 0.0), vec2(nodes), imageSize);
}

vec3 sampleGasIrradiance(vec2 w)
{
    return sampleIrradiance(0.0, w, frame.gasLight.z, frame.gasLightGrid.zw).rgb;
}

vec3 getAbsorption(Sphere sphere)
{
    return isSolid(sphere) ? vec3(SolidExtinction) : TissueExtinction * getAbsorbedShare(getSaturatedHue(sphere.hueMaterial.rgb));
}

// Two shadow-caster entries per capsule, then three per triangle.
uint getCapsuleShadowEntry(uint capsule)
{
    return 2u * capsule;
}

uint getTriangleShadowEntry(uint triangle)
{
    return 2u * frame.counts.y + 3u * triangle;
}

float getSourceLightNodeDistance()
{
    return frame.gasLighting.w;
}

float getMaxBeamWidth()
{
    return max(sqrt(2.0) * getSourceLightNodeDistance() / float(NodeRayStarts), MinBeamWidthLimit);
}

bool isSourceLightActive()
{
    return frame.numSourceLights.x > 0;
}

bool isCircular(SourceLight light)
{
    return light.centerRangeShape.w < 0.5;
}

vec2 getClosestSourcePoint(SourceLight light, vec2 center, vec2 p)
{
    vec2 offset = p - center;
    if (isCircular(light)) {
        float distance = length(offset);
        return distance > light.extent.x ? center + offset * (light.extent.x / distance) : p;
    }
    return center + clamp(offset, -light.extent.xy, light.extent.xy);
}

vec2 getNearestSourceCenter(SourceLight light, vec2 p)
{
    vec2 center = light.centerRangeShape.xy;
    return center + frame.world.xy * round((p - center) / frame.world.xy);
}

float getShadowBeamMargin()
{
    return isSourceLightActive() ? 0.5 * getMaxBeamWidth() : 0.0;
}

vec3 getOcclusion(float perimeter, float area, vec3 absorption)
{
    if (perimeter < 1e-4) {
        return vec3(0.0);
    }
    return perimeter / Pi * (1.0 - exp(-absorption * Pi * area / perimeter));
}

ivec2 getPyramidImageSize(int gridImageSize)
{
    return ivec2(gridImageSize + gridImageSize / 2, gridImageSize);
}

ivec2 getPyramidLevelStart(int gridImageSize, int level)
{
    return level == 0 ? ivec2(0) : ivec2(gridImageSize, gridImageSize - 2 * (gridImageSize >> level));
}

ivec2 getPyramidLevelSize(ivec2 size, int level)
{
    return (size + (1 << level) - 1) >> level;
}

OcclusionPyramid getGasGridPyramid()
{
    return OcclusionPyramid(frame.gasGrid.xy, frame.gasGrid.z, frame.gasSize.xy, GasImageSize);
}

OcclusionPyramid getShadowGridPyramid()
{
    return OcclusionPyramid(frame.shadowGrid.xy, frame.shadowGrid.z, frame.shadowGridSize.xy, ShadowGridImageSize);
}

PyramidLevel getPyramidLevel(OcclusionPyramid pyramid, int level)
{
    float scale = float(1 << level);
    vec2 start = vec2(getPyramidLevelStart(pyramid.gridImageSize, level));
    vec2 size = vec2(getPyramidLevelSize(pyramid.gridSize, level));
    PyramidLevel result;
    result.texelsPerWorldUnit = 1.0 / (pyramid.nodeDistance * scale);
    result.texelOffset = start - pyramid.gridOrigin * result.texelsPerWorldUnit + 0.5 / scale;
    result.lowerTexel = start + 0.5;
    result.upperTexel = start + size - 0.5;
    return result;
}

vec4 samplePyramidLevel(sampler2D image, OcclusionPyramid pyramid, PyramidLevel level, vec2 w)
{
    vec2 texel = clamp(w * level.texelsPerWorldUnit + level.texelOffset, level.lowerTexel, level.upperTexel);
    return textureLod(image, texel / vec2(getPyramidImageSize(pyramid.gridImageSize)), 0.0);
}

vec3 getSourceLight(vec2 w)
{
    vec3 light = sampleIrradiance(float(GasIrradianceImageSize), w, getSourceLightNodeDistance(), frame.numSourceLights.zw).rgb;
    return max(light, vec3(0.0));
}

// Outside the world nothing shines unless rendering is borderless.
bool isInWorld(vec2 w)
{
    return frame.world.z > 0.5 || (all(greaterThanEqual(w, vec2(0.0))) && all(lessThanEqual(w, frame.world.xy)));
}

vec3 getEnergyParticleRadiance(vec2 w)
{
    return textureLod(energyParticleTexture, worldToGraphTextureCoord(w), 0.0).rgb;
}
)";
