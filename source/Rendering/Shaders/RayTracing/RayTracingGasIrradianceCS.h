#pragma once

// Light reaching the nodes of two coarse grids: the light of the cells (default) and, with SOURCE_LIGHT, the
// light of the radiation sources with soft shadows through objects and gas. 16 threads serve one node.
inline constexpr char const* RayTracingGasIrradianceCS = R"(
const int ShadowSteps = 8;
const float CellExtinction = 1.0;
const float SourceLightStrength = 4.0;
const float SourceLightKnee = 1.0;
// Wider shining parts trace more rays, so that their beams stay narrow, up to this number of rays.
const int MaxSourceRays = 16;
const int BeamSamples = 4;
// A ray stops once the light of the source is blocked in all of its colors.
const float MaxOpticalDepth = 5.0;
// A single object lets at least this share of the light of a beam pass, which keeps its optical depth finite.
const float MinBeamTransmittance = 1e-4;
const float GasStepInNodes = 2.0;
const int MaxGasSteps = 64;
const float NearFadeStartWidth = 0.6;
const float UnshiftedNearFadeWidth = 2.0;
const float OcclusionStepInWidths = 1.5;
const int MaxOcclusionSteps = 1024;
const uint NodeThreads = 16u;
const uint NodesPerGroup = 4u;
const uint MaxBatchSources = 8u;
const uint RaysPerNode = MaxBatchSources * uint(MaxSourceRays);

vec2 getNodePosition(ivec2 node, float nodeDistance)
{
    return frame.gasGrid.xy + vec2(node) * nodeDistance;
}

// The pixels sample the nodes within a few nodes around them, and the anti-aliasing within a frame reads
// pixels up to four pixels away.
bool isSampled(ivec2 node, float nodeDistance, ivec2 nodes)
{
    if (node.y < 0 || node.y >= nodes.y) {
        return false;
    }
    vec2 lower = frame.rect.xy;
    vec2 upper = lower + frame.view.xy / frame.view.z;
    if (frame.world.z > 0.5) {
        // Borderless rendering repeats the part of the view of the size of the world.
        upper = min(upper, lower + frame.world.xy);
    } else {
        // Without borderless rendering, the space outside the world only shows the gas next to its border.
        float margin = (float(frame.gasSize.z) + 3.0) * frame.gasGrid.z;
        lower = max(lower, vec2(-margin));
        upper = min(upper, frame.world.xy + margin);
    }
    float margin = 3.0 * nodeDistance + 5.0 / frame.view.z;
    vec2 position = getNodePosition(node, nodeDistance);
    return all(greaterThanEqual(position, lower - margin)) && all(lessThanEqual(position, upper + margin));
}

#ifndef SOURCE_LIGHT

vec3 getGasTransmittanceToLight(vec2 position, vec2 lightPosition, float clusterSize)
{
    // The path ends one cluster before the light, so that the cells around a light do not shadow it.
    float distanceToLight = distance(position, lightPosition);
    float pathLength = distanceToLight - clusterSize;
    if (pathLength <= 0.0) {
        return vec3(1.0);
    }
    vec2 direction = (lightPosition - position) / distanceToLight;
    float stepLength = pathLength / float(ShadowSteps);
    float sum = 0.0;
    for (int i = 0; i < ShadowSteps; ++i) {
        vec2 samplePosition = position + direction * (float(i) + 0.5) * stepLength;
        sum += GasExtinction * sampleGasLayer(GasLayer_Clouds, samplePosition).a + CellExtinction * sampleGasLayer(GasLayer_Cells, samplePosition).r;
    }
    return vec3(exp(-sum * stepLength));
}

vec3 getCellLight(ivec2 cluster, vec2 position)
{
    uint entry = uint(cluster.y * frame.gasLightGrid.x + cluster.x) * GasLightClusterStride;
    // Only the ratios below need the luminance, so it stays in fixed point.
    float clusterLuminance = float(gasLightClusters[entry + 2u]);
    if (clusterLuminance == 0.0) {
        return vec3(0.0);
    }
    float clusterSize = frame.gasLight.x;
    vec2 offset = vec2(float(gasLightClusters[entry]), float(gasLightClusters[entry + 1u])) / clusterLuminance - GasLightOffsetShift;
    vec2 lightPosition = frame.gasLighting.xy + (vec2(cluster) + offset) * clusterSize;
    vec3 color = vec3(float(gasLightClusters[entry + 3u]), float(gasLightClusters[entry + 4u]), float(gasLightClusters[entry + 5u])) / GasFixedPointScale;

    float range = frame.gasLight.y;
    float lightDistance = distance(position, lightPosition);
    if (lightDistance >= range || luminance(color) <= 0.0) {
        return vec3(0.0);
    }
    float falloffDistance = frame.gasLight.w;
    float falloff = LightFalloffDistance * LightFalloffDistance / (falloffDistance * falloffDistance + lightDistance * lightDistance)
        * (1.0 - smoothstep(0.6 * range, range, lightDistance));
    return color * falloff * getGasTransmittanceToLight(position, lightPosition, clusterSize);
}

void main()
{
    uint thread = gl_LocalInvocationID.x;
    ivec2 node = ivec2(gl_WorkGroupID.x, gl_GlobalInvocationID.y);
    ivec2 nodes = frame.gasLightGrid.zw;
    float nodeDistance = frame.gasLight.z;
    if (node.x >= nodes.x || node.y >= nodes.y) {
        return;
    }
    bool sampled = isSampled(node, nodeDistance, nodes);
    vec3 light = vec3(0.0);
    if (sampled) {
        vec2 position = getNodePosition(node, nodeDistance);
        float clusterSize = frame.gasLight.x;
        ivec2 cluster = ivec2(floor((position - frame.gasLighting.xy) / clusterSize));
        int reach = int(ceil(frame.gasLight.y / clusterSize)) + 1;
        // The bounds of the loops stay inside the grid.
        ivec2 lower = clamp(cluster - reach, ivec2(0), frame.gasLightGrid.xy - 1);
        ivec2 upper = clamp(cluster + reach, ivec2(0), frame.gasLightGrid.xy - 1);
        ivec2 extent = upper - lower + 1;
        for (int k = int(thread); k < extent.x * extent.y; k += int(NodeThreads)) {
            light += getCellLight(lower + ivec2(k % extent.x, k / extent.x), position);
        }
    }
    light = subgroupClusteredAdd(light, NodeThreads);
    if (thread == 0u) {
        imageStore(gasIrradianceImage, node, sampled ? vec4(light, 1.0) : vec4(0.0));
    }
}

#else

struct SourceBeams
{
    vec2 direction;
    vec2 across;
    float nodeWidth;
    float shiningWidth;
    int numRays;
    vec2 widths;  // beam width at the start and at the end of each ray
};

struct SourceRay
{
    vec2 start;
    vec2 direction;
    float pathLength;
    float weight;
};

struct BatchSource
{
    vec2 center;  // of the source copy
    vec2 closestPoint;
    vec2 extent;
    float shape;
    float distance;
    vec3 lightPerWeight;
    SourceBeams beams;
};

shared BatchSource batchSources[NodesPerGroup * MaxBatchSources];
shared uint numBatchSources[NodesPerGroup];
shared float rayValues[NodesPerGroup * RaysPerNode * 3u];
shared uint nextRay;

SourceLight makeSourceLight(vec2 extent, float shape)
{
    SourceLight result;
    result.centerRangeShape = vec4(0.0, 0.0, 0.0, shape);
    result.color = vec4(0.0);
    result.extent = vec4(extent, 0.0, 0.0);
    return result;
}

SourceBeams getSourceBeams(vec2 position, vec2 closestPoint, float pointDistance, vec2 extent, float shape)
{
    SourceBeams beams;
    beams.direction = (closestPoint - position) / pointDistance;
    beams.across = vec2(-beams.direction.y, beams.direction.x);
    beams.nodeWidth = getSourceLightNodeDistance() * (abs(beams.across.x) + abs(beams.across.y));
    float halfWidth = shape < 0.5 ? extent.x : dot(abs(beams.across), extent);
    beams.shiningWidth = 2.0 * min(SourceLightSpread * pointDistance, halfWidth);
    beams.numRays = clamp(int(ceil(beams.shiningWidth / getMaxBeamWidth())), NodeRayStarts, MaxSourceRays);
    beams.widths = vec2(beams.nodeWidth, beams.shiningWidth) / float(beams.numRays);
    return beams;
}

SourceRay getSourceRay(SourceBeams beams, int k, vec2 position, vec2 center, vec2 closestPoint, float pointDistance, vec2 extent, float shape)
{
    float f = (float(k) + 0.5) / float(beams.numRays) - 0.5;
    vec2 target = getClosestSourcePoint(makeSourceLight(extent, shape), center, closestPoint + beams.across * f * beams.shiningWidth);
    SourceRay ray;
    ray.start = position + beams.across * f * beams.nodeWidth;
    vec2 path = target - ray.start;
    ray.pathLength = length(path);
    ray.direction = ray.pathLength > 0.0 ? path / ray.pathLength : beams.direction;
    // Closer points count more.
    float ratio = pointDistance / max(ray.pathLength, pointDistance);
    ray.weight = ratio * ratio;
    return ray;
}

// Narrows [enter, exit] along a path to a slab of one coordinate.
void clipSlab(float origin, float direction, float lower, float upper, inout float enter, inout float exit)
{
    if (abs(direction) < 1e-6) {
        if (origin < lower || origin > upper) {
            exit = enter;
        }
        return;
    }
    float t0 = (lower - origin) / direction;
    float t1 = (upper - origin) / direction;
    enter = max(enter, min(t0, t1));
    exit = min(exit, max(t0, t1));
}

bool clipToGrid(vec2 start, vec2 direction, float pathLength, vec2 origin, float nodeDistance, ivec2 gridSize, out float enter, out float exit)
{
    vec2 upper = origin + vec2(gridSize - 1) * nodeDistance;
    enter = 0.0;
    exit = pathLength;
    clipSlab(start.x, direction.x, origin.x, upper.x, enter, exit);
    clipSlab(start.y, direction.y, origin.y, upper.y, enter, exit);
    return exit > enter;
}

// The fade enters the paths from their ends as the distance to the source grows, instead of appearing in their
// middle at a certain distance and drawing a circle around the source.
vec2 getNearFade(vec2 widths, float pathLength)
{
    float m = getMaxBeamWidth();
    if (widths.y <= m) {
        return vec2(2.0, 3.0) * pathLength;
    }
    float shift = (1.0 - NearFadeStartWidth) * m * (1.0 - smoothstep(m, UnshiftedNearFadeWidth * m, widths.y));
    float fadeEnd = max((m + shift - widths.x) / (widths.y - widths.x), 0.001);
    float fadeStart = clamp((NearFadeStartWidth * m + shift - widths.x) / (widths.y - widths.x), 0.0, fadeEnd);
    return vec2(fadeStart, fadeEnd) * pathLength;
}

float getNearWeight(vec2 fade, float a, float pathLength)
{
    return 1.0 - smoothstep(fade.x, fade.y, min(a, pathLength));
}

float getBeamWidth(vec2 widths, float a, float pathLength)
{
    return min(mix(widths.x, widths.y, clamp(a / pathLength, 0.0, 1.0)), getMaxBeamWidth());
}

// Objects on the way add up as if they lay independently of each other across the beam.
vec3 getCoveringOpticalDepth(float coverage, vec3 coveredDepth)
{
    return -log(max(1.0 - coverage * (1.0 - exp(-coveredDepth)), vec3(MinBeamTransmittance)));
}

float getChordIntegral(float x, float radius)
{
    x = clamp(x, -radius, radius);
    return x * sqrt(max(radius * radius - x * x, 0.0)) + radius * radius * asin(x / radius);
}

vec3 getDiskOpticalDepth(SourceRay ray, vec2 widths, vec2 center, float radius, vec3 absorption)
{
    vec2 relative = center - ray.start;
    float a = dot(relative, ray.direction);
    float width = getBeamWidth(widths, a, ray.pathLength);
    float s = abs(dot(relative, vec2(-ray.direction.y, ray.direction.x)));
    if (s >= radius + 0.5 * width) {
        return vec3(0.0);
    }
    if (a < radius || a > ray.pathLength - radius || width < 0.001) {
        float halfChord = sqrt(max(radius * radius - s * s, 0.0));
        float chord = max(min(a + halfChord, ray.pathLength) - max(a - halfChord, 0.0), 0.0);
        return chord * absorption;
    }
    float outerEdge = s + 0.5 * width;
    float innerEdge = 0.5 * width - s;
    float halfDisk = 0.5 * Pi * radius * radius;
    float outer = outerEdge < radius ? getChordIntegral(outerEdge, radius) : halfDisk;
    float inner = innerEdge < radius ? getChordIntegral(innerEdge, radius) : halfDisk;
    float overlap = min(outerEdge, radius) + min(innerEdge, radius);
    if (overlap < 1e-5) {
        return vec3(0.0);
    }
    return getCoveringOpticalDepth(overlap / width, (outer + inner) / overlap * absorption);
}

// The beam keeps the average of the light that passes the samples.
vec3 getSampledOpticalDepth(float chords[BeamSamples], vec3 absorption)
{
    vec3 transmittance = vec3(0.0);
    bool hasChord = false;
    for (int i = 0; i < BeamSamples; ++i) {
        hasChord = hasChord || chords[i] > 0.0;
        transmittance += exp(-chords[i] * absorption);
    }
    if (!hasChord) {
        return vec3(0.0);
    }
    return -log(max(transmittance / float(BeamSamples), vec3(MinBeamTransmittance)));
}

float getSampleOffset(int i, float width)
{
    return ((float(i) + 0.5) / float(BeamSamples) - 0.5) * width;
}

bool getStrandChords(SourceRay ray, float width, vec2 a, vec2 b, out float chords[BeamSamples])
{
    for (int i = 0; i < BeamSamples; ++i) {
        chords[i] = 0.0;
    }
    vec2 across = vec2(-ray.direction.y, ray.direction.x);
    float sideA = dot(a - ray.start, across);
    float sideB = dot(b - ray.start, across);
    float limit = 0.5 * width + StrandHalfWidth;
    vec2 axis = b - a;
    float strandLength = length(axis);
    if ((sideA > limit && sideB > limit) || (sideA < -limit && sideB < -limit) || strandLength < 1e-4) {
        return false;
    }
    vec2 along = axis / strandLength;
    vec2 normal = vec2(-along.y, along.x);
    for (int i = 0; i < BeamSamples; ++i) {
        vec2 start = ray.start + across * getSampleOffset(i, width);
        float enter = 0.0;
        float exit = ray.pathLength;
        clipSlab(dot(start - a, along), dot(ray.direction, along), 0.0, strandLength, enter, exit);
        clipSlab(dot(start - a, normal), dot(ray.direction, normal), -StrandHalfWidth, StrandHalfWidth, enter, exit);
        chords[i] = max(exit - enter, 0.0);
    }
    return true;
}

bool getTriangleChords(SourceRay ray, float width, vec2 a, vec2 b, vec2 c, out float chords[BeamSamples])
{
    for (int i = 0; i < BeamSamples; ++i) {
        chords[i] = 0.0;
    }
    vec2 across = vec2(-ray.direction.y, ray.direction.x);
    vec3 sides = vec3(dot(a - ray.start, across), dot(b - ray.start, across), dot(c - ray.start, across));
    float limit = 0.5 * width;
    if (all(greaterThan(sides, vec3(limit))) || all(lessThan(sides, vec3(-limit)))) {
        return false;
    }
    vec2 ab = b - a;
    vec2 ac = c - a;
    float orientation = ab.x * ac.y - ab.y * ac.x >= 0.0 ? 1.0 : -1.0;
    vec2 corners[3] = vec2[3](a, b, c);
    for (int i = 0; i < BeamSamples; ++i) {
        vec2 start = ray.start + across * getSampleOffset(i, width);
        float enter = 0.0;
        float exit = ray.pathLength;
        for (int side = 0; side < 3; ++side) {
            vec2 from = corners[side];
            vec2 edge = corners[(side + 1) % 3] - from;
            vec2 inward = orientation * vec2(-edge.y, edge.x);
            float offset = dot(start - from, inward);
            float rate = dot(ray.direction, inward);
            if (abs(rate) < 1e-6) {
                if (offset < 0.0) {
                    exit = enter;
                }
                continue;
            }
            float t = -offset / rate;
            if (rate > 0.0) {
                enter = max(enter, t);
            } else {
                exit = min(exit, t);
            }
        }
        chords[i] = max(exit - enter, 0.0);
    }
    return true;
}

vec3 getCandidateOpticalDepth(uint kind, uint primitive, SourceRay ray, vec2 widths, vec2 fade)
{
    float chords[BeamSamples];
    if (kind == Kind_Sphere) {
        Sphere sphere = spheres[primitive];
        float a = dot(sphere.centerRadius.xy - ray.start, ray.direction);
        return getNearWeight(fade, a, ray.pathLength)
            * getDiskOpticalDepth(ray, widths, sphere.centerRadius.xy, sphere.centerRadius.w, getAbsorption(sphere));
    }
    if (kind == Kind_Capsule) {
        uint entry = getCapsuleShadowEntry(primitive);
        vec4 ends = shadowCasters[entry];
        vec3 absorption = shadowCasters[entry + 1u].xyz;
        float a = dot(0.5 * (ends.xy + ends.zw) - ray.start, ray.direction);
        if (!getStrandChords(ray, getBeamWidth(widths, a, ray.pathLength), ends.xy, ends.zw, chords)) {
            return vec3(0.0);
        }
        return getNearWeight(fade, a, ray.pathLength) * getSampledOpticalDepth(chords, 0.5 * absorption);
    }
    uint entry = getTriangleShadowEntry(primitive);
    vec4 ab = shadowCasters[entry];
    vec2 c = shadowCasters[entry + 1u].xy;
    vec3 absorption = shadowCasters[entry + 2u].xyz;
    float a = dot((ab.xy + ab.zw + c) / 3.0 - ray.start, ray.direction);
    if (!getTriangleChords(ray, getBeamWidth(widths, a, ray.pathLength), ab.xy, ab.zw, c, chords)) {
        return vec3(0.0);
    }
    return getNearWeight(fade, a, ray.pathLength) * getSampledOpticalDepth(chords, absorption / 3.0);
}

float getFadeWeight(vec2 fade, float a)
{
    return a < fade.y ? smoothstep(fade.x, fade.y, a) : 1.0;
}

// A beam finds the occlusion across its width at the level whose node distance matches it.
vec3 getPyramidOpticalDepth(sampler2D image, OcclusionPyramid pyramid, SourceRay ray, vec2 widths, vec2 fade)
{
    if (fade.x >= ray.pathLength || any(lessThan(pyramid.gridSize, ivec2(2)))) {
        return vec3(0.0);
    }
    float enter;
    float exit;
    if (!clipToGrid(ray.start, ray.direction, ray.pathLength, pyramid.gridOrigin, pyramid.nodeDistance, pyramid.gridSize, enter, exit)) {
        return vec3(0.0);
    }
    float n = pyramid.nodeDistance;
    float a = max(enter, fade.x);
    float growth = (widths.y - widths.x) / ray.pathLength;
    vec3 depth = vec3(0.0);

    float width = widths.x + growth * a;
    if (width <= n && a < exit) {
        float partEnd = growth > 0.0 ? min(exit, a + (n - width) / growth) : exit;
        float partLength = partEnd - a;
        if (partLength > 0.0) {
            int steps = clamp(int(ceil(partLength / n)), 1, MaxOcclusionSteps);
            float stepLength = partLength / float(steps);
            PyramidLevel level = getPyramidLevel(pyramid, 0);
            vec3 sum = vec3(0.0);
            for (int i = 0; i < steps; ++i) {
                float middle = a + (float(i) + 0.5) * stepLength;
                sum += samplePyramidLevel(image, pyramid, level, ray.start + ray.direction * middle).rgb * getFadeWeight(fade, middle);
            }
            depth += sum * stepLength;
        }
        a = max(a, partEnd);
    }

    float minStep = (exit - a) / float(MaxOcclusionSteps);
    for (int i = 0; i <= MaxOcclusionSteps && a < exit; ++i) {
        width = widths.x + growth * a;
        int levelIndex = clamp(int(ceil(log2(max(width, 1e-6) / n))), 0, OcclusionLevels - 1);
        float stepLength = min(max(OcclusionStepInWidths * min(width, float(1 << levelIndex) * n), minStep), exit - a);
        float middle = a + 0.5 * stepLength;
        PyramidLevel level = getPyramidLevel(pyramid, levelIndex);
        depth += samplePyramidLevel(image, pyramid, level, ray.start + ray.direction * middle).rgb * getFadeWeight(fade, middle) * stepLength;
        a += stepLength;
    }
    return depth;
}

// The gas-grid pyramid takes the far part of the beam, the shadow-grid pyramid the whole path.
vec3 getGridOpticalDepth(SourceRay ray, vec2 widths)
{
    vec2 fade = getNearFade(widths, ray.pathLength);
    return getPyramidOpticalDepth(occlusionSampler, getGasGridPyramid(), ray, widths, fade)
        + getPyramidOpticalDepth(shadowGridSampler, getShadowGridPyramid(), ray, widths, vec2(-2.0, -1.0));
}

vec3 getMaxDepth(vec3 light)
{
    return mix(vec3(0.0), vec3(MaxOpticalDepth), notEqual(light, vec3(0.0)));
}

vec3 traceObjects(SourceRay ray, vec2 widths, vec3 depth, vec3 maxDepth)
{
    vec2 fade = getNearFade(widths, ray.pathLength);
    rayQueryEXT query;
    rayQueryInitializeEXT(query, scene, gl_RayFlagsNoneEXT, 0xFF, vec3(ray.start, 0.5), 0.0, vec3(ray.direction, 0.0), min(ray.pathLength, fade.y));
    while (rayQueryProceedEXT(query)) {
        if (rayQueryGetIntersectionTypeEXT(query, false) != gl_RayQueryCandidateIntersectionAABBEXT) {
            continue;
        }
        uint kind = uint(rayQueryGetIntersectionGeometryIndexEXT(query, false)) + 1u;
        uint primitive = uint(rayQueryGetIntersectionPrimitiveIndexEXT(query, false));
        depth += getCandidateOpticalDepth(kind, primitive, ray, widths, fade);
        if (all(greaterThanEqual(depth, maxDepth))) {
            rayQueryTerminateEXT(query);
        }
    }
    return depth;
}

vec3 getObjectTransmittance(SourceRay ray, vec2 widths, vec3 light)
{
    vec3 maxDepth = getMaxDepth(light);
    vec3 depth = getGridOpticalDepth(ray, widths);
    if (!all(greaterThanEqual(depth, maxDepth))) {
        depth = traceObjects(ray, widths, depth, maxDepth);
    }
    return exp(-depth);
}

// Computed by the threads of a node together.
float getGasTransmittance(vec2 start, vec2 direction, float pathLength, uint thread)
{
    float depth = 0.0;
    float enter;
    float exit;
    OcclusionPyramid shadowPyramid = getShadowGridPyramid();
    if (all(greaterThanEqual(shadowPyramid.gridSize, ivec2(2)))
        && clipToGrid(start, direction, pathLength, shadowPyramid.gridOrigin, shadowPyramid.nodeDistance, shadowPyramid.gridSize, enter, exit)) {
        float inside = exit - enter;
        int samples = max(int(ceil(inside / shadowPyramid.nodeDistance)), 1);
        float stepLength = inside / float(samples);
        PyramidLevel level = getPyramidLevel(shadowPyramid, 0);
        float sum = 0.0;
        for (int i = int(thread); i < samples; i += int(NodeThreads)) {
            sum += samplePyramidLevel(shadowGridSampler, shadowPyramid, level, start + direction * (enter + (float(i) + 0.5) * stepLength)).a;
        }
        depth += sum * stepLength;
    }
    if (clipToGrid(start, direction, pathLength, frame.gasGrid.xy, frame.gasGrid.z, frame.gasSize.xy, enter, exit)) {
        float inside = exit - enter;
        int steps = clamp(int(ceil(inside / (GasStepInNodes * frame.gasGrid.z))), 1, MaxGasSteps);
        float stepLength = inside / float(steps);
        float sum = 0.0;
        for (int i = int(thread); i < steps; i += int(NodeThreads)) {
            sum += sampleGasLayer(GasLayer_Clouds, start + direction * (enter + (float(i) + 0.5) * stepLength)).a;
        }
        depth += GasExtinction * sum * stepLength;
    }
    return exp(-subgroupClusteredAdd(depth, NodeThreads));
}

// All threads of the node trace one source at once.
vec3 getSourceTransmittance(vec2 position, vec2 center, vec2 closestPoint, float pointDistance, SourceLight light, vec3 shadedLight, uint thread)
{
    SourceBeams beams = getSourceBeams(position, closestPoint, pointDistance, light.extent.xy, light.centerRangeShape.w);
    vec3 weightedTransmittance = vec3(0.0);
    float weight = 0.0;
    if (int(thread) < beams.numRays) {
        SourceRay ray = getSourceRay(beams, int(thread), position, center, closestPoint, pointDistance, light.extent.xy, light.centerRangeShape.w);
        vec3 transmittance = ray.pathLength <= 0.001 ? vec3(1.0) : getObjectTransmittance(ray, beams.widths, shadedLight);
        weightedTransmittance = ray.weight * transmittance;
        weight = ray.weight;
    }
    weightedTransmittance = subgroupClusteredAdd(weightedTransmittance, NodeThreads);
    weight = subgroupClusteredAdd(weight, NodeThreads);
    return weightedTransmittance / max(weight, 1e-20) * getGasTransmittance(position, beams.direction, pointDistance, thread);
}

void addBatchSource(uint nodeInGroup, uint index, vec2 position, vec2 center, vec2 closestPoint, float pointDistance, SourceLight light, vec3 shadedLight, uint thread)
{
    SourceBeams beams = getSourceBeams(position, closestPoint, pointDistance, light.extent.xy, light.centerRangeShape.w);
    float weight = 0.0;
    if (int(thread) < beams.numRays) {
        SourceRay ray = getSourceRay(beams, int(thread), position, center, closestPoint, pointDistance, light.extent.xy, light.centerRangeShape.w);
        weight = ray.weight;
        vec3 depth = ray.pathLength > 0.001 ? getGridOpticalDepth(ray, beams.widths) : vec3(0.0);
        uint slot = (nodeInGroup * MaxBatchSources + index) * uint(MaxSourceRays) + thread;
        for (uint c = 0u; c < 3u; ++c) {
            rayValues[slot * 3u + c] = depth[c];
        }
    }
    float weightSum = subgroupClusteredAdd(weight, NodeThreads);
    float gasTransmittance = getGasTransmittance(position, beams.direction, pointDistance, thread);
    if (thread == 0u) {
        BatchSource source;
        source.center = center;
        source.closestPoint = closestPoint;
        source.extent = light.extent.xy;
        source.shape = light.centerRangeShape.w;
        source.distance = pointDistance;
        source.lightPerWeight = shadedLight * gasTransmittance / max(weightSum, 1e-20);
        source.beams = beams;
        batchSources[nodeInGroup * MaxBatchSources + index] = source;
    }
}

// Returns the light that needs no batch rays.
vec3 collectBatchSources(uint nodeInGroup, vec2 position, uint thread)
{
    vec3 light = vec3(0.0);
    uint count = 0u;
    for (int i = 0; i < frame.numSourceLights.x; ++i) {
        SourceLight source = frame.sourceLights[i];
        vec2 nearest = getNearestSourceCenter(source, position);
        // Along an axis that the area spans completely, its copies adjoin and form one light.
        ivec2 copies = ivec2(lessThan(2.0 * source.extent.xy, frame.world.xy));
        for (int y = -copies.y; y <= copies.y; ++y) {
            for (int x = -copies.x; x <= copies.x; ++x) {
                vec2 center = nearest + vec2(x, y) * frame.world.xy;
                vec2 closestPoint = getClosestSourcePoint(source, center, position);
                float pointDistance = distance(position, closestPoint);
                float range = source.centerRangeShape.z;
                if (pointDistance >= range) {
                    continue;
                }
                // Each source is limited by itself, so a brighter source never darkens the light of another one.
                float fade = 1.0 - pointDistance / range;
                float strength = SourceLightStrength * fade * fade;
                vec3 sourceLight = source.color.rgb * strength / (SourceLightKnee + strength);
                float shadowShare = source.color.w;
                // Inside the area the light comes from all sides and casts no shadows.
                if (pointDistance < 0.001 || shadowShare <= 0.0) {
                    light += sourceLight;
                    continue;
                }
                light += (1.0 - shadowShare) * sourceLight;
                vec3 shadedLight = shadowShare * sourceLight;
                if (count >= MaxBatchSources) {
                    light += shadedLight * getSourceTransmittance(position, center, closestPoint, pointDistance, source, shadedLight, thread);
                } else {
                    addBatchSource(nodeInGroup, count, position, center, closestPoint, pointDistance, source, shadedLight, thread);
                    ++count;
                }
            }
        }
    }
    if (thread == 0u) {
        numBatchSources[nodeInGroup] = count;
    }
    return light;
}

// The rays of the sources differ greatly in their cost: every thread takes the next ray as soon as its previous
// one is finished, and each node sums the light of its batch afterwards in a fixed order.
void traceBatchRays(int firstNodeY)
{
    float nodeDistance = getSourceLightNodeDistance();
    while (true) {
        uint slot = atomicAdd(nextRay, 1u);
        if (slot >= NodesPerGroup * RaysPerNode) {
            break;
        }
        uint nodeInGroup = slot / RaysPerNode;
        uint sourceIndex = (slot / uint(MaxSourceRays)) % MaxBatchSources;
        int k = int(slot % uint(MaxSourceRays));
        if (sourceIndex >= numBatchSources[nodeInGroup]) {
            continue;
        }
        BatchSource source = batchSources[nodeInGroup * MaxBatchSources + sourceIndex];
        if (k >= source.beams.numRays) {
            continue;
        }
        vec2 position = getNodePosition(ivec2(gl_WorkGroupID.x, firstNodeY + int(nodeInGroup)), nodeDistance);
        SourceRay ray = getSourceRay(source.beams, k, position, source.center, source.closestPoint, source.distance, source.extent, source.shape);
        vec3 depth = vec3(rayValues[slot * 3u], rayValues[slot * 3u + 1u], rayValues[slot * 3u + 2u]);
        vec3 maxDepth = getMaxDepth(source.lightPerWeight);
        vec3 value;
        if (ray.pathLength <= 0.001) {
            value = vec3(ray.weight);
        } else {
            if (!all(greaterThanEqual(depth, maxDepth))) {
                depth = traceObjects(ray, source.beams.widths, depth, maxDepth);
            }
            value = ray.weight * exp(-depth);
        }
        for (uint c = 0u; c < 3u; ++c) {
            rayValues[slot * 3u + c] = value[c];
        }
    }
}

void main()
{
    uint thread = gl_LocalInvocationID.x;
    uint nodeInGroup = gl_LocalInvocationID.y;
    int firstNodeY = int(gl_WorkGroupID.y * NodesPerGroup);
    ivec2 node = ivec2(gl_WorkGroupID.x, firstNodeY + int(nodeInGroup));
    ivec2 nodes = frame.numSourceLights.zw;
    float nodeDistance = getSourceLightNodeDistance();
    if (node.x >= nodes.x) {
        return;
    }
    ivec2 storeTexel = node + ivec2(GasIrradianceImageSize, 0);
    bool sampled = isSampled(node, nodeDistance, nodes);
    if (!sampled && node.y < nodes.y && thread == 0u) {
        imageStore(gasIrradianceImage, storeTexel, vec4(0.0));
    }
    // The barriers require that work groups return as a whole, the nodes of a work group that are not sampled
    // trace rays of the others.
    bool anySampled = false;
    for (uint i = 0u; i < NodesPerGroup; ++i) {
        anySampled = anySampled || isSampled(ivec2(node.x, firstNodeY + int(i)), nodeDistance, nodes);
    }
    if (!anySampled) {
        return;
    }

    vec3 light = vec3(0.0);
    if (sampled) {
        light = collectBatchSources(nodeInGroup, getNodePosition(node, nodeDistance), thread);
    } else if (thread == 0u) {
        numBatchSources[nodeInGroup] = 0u;
    }
    if (gl_LocalInvocationIndex == 0u) {
        nextRay = 0u;
    }
    memoryBarrierShared();
    barrier();
    traceBatchRays(firstNodeY);
    memoryBarrierShared();
    barrier();

    if (sampled) {
        vec3 batchLight = vec3(0.0);
        if (thread < numBatchSources[nodeInGroup]) {
            BatchSource source = batchSources[nodeInGroup * MaxBatchSources + thread];
            uint firstSlot = (nodeInGroup * MaxBatchSources + thread) * uint(MaxSourceRays);
            vec3 sum = vec3(0.0);
            for (int k = 0; k < source.beams.numRays; ++k) {
                uint slot = firstSlot + uint(k);
                sum += vec3(rayValues[slot * 3u], rayValues[slot * 3u + 1u], rayValues[slot * 3u + 2u]);
            }
            batchLight = sum * source.lightPerWeight;
        }
        batchLight = subgroupClusteredAdd(batchLight, NodeThreads);
        if (thread == 0u) {
            imageStore(gasIrradianceImage, storeTexel, vec4(light + batchLight, 1.0));
        }
    }
}

#endif
)";
