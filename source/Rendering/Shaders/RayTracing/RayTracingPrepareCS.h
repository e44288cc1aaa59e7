#pragma once

// Spheres, bounding boxes, occlusion and shadow casters of the objects, connections and triangles.
inline constexpr char const* RayTracingPrepareCS = R"(
// A cell being digested by an attacker pales and loses brightness.
const float DigestionPaling = 0.35;
const float DigestionDimming = 0.15;

Sphere createSphere(uint index)
{
    ObjectVertex object = objects[index];
    int objectType = getObjectType(object);
    vec3 color = vec3(object.color[0], object.color[1], object.color[2]);
    vec3 hue = getHue(color);
    hue = mix(hue, vec3(luminance(hue)), DigestionPaling * object.digestion);

    float radius = CellRadius;
    float material = Material_Tissue;
    if (objectType == ObjectType_Solid) {
        radius = SolidRadius;
        material = Material_Solid;
    } else if (objectType == ObjectType_FreeCell) {
        radius = FreeCellRadius;
    } else if (objectType == ObjectType_Fluid) {
        material = Material_Inactive;
    }
    // The height of an object derives from its id and the id of its creature and therefore stays the same over time.
    float seed = fract(object.pos[2] * 997.13 + 0.31);

    Sphere sphere;
    sphere.centerRadius = vec4(object.pos[0], object.pos[1], 0.0, radius);
    sphere.hueMaterial = vec4(hue, material);
    sphere.details = vec4(
        getBrightness(color) * (1.0 - DigestionDimming * object.digestion), seed, (object.state & 0x10000) != 0 ? 1.0 : 0.0, object.digestion);
    sphere.neuron = vec4(objectType == ObjectType_Cell ? 1.0 : 0.0, object.activity, float(object.state & 0xff), 0.0);
    sphere.food = unpackUnorm4x8(object.food);
    return sphere;
}

// Without visible tissue the scene only serves the shadows of the radiation sources.
bool isSceneForShadowsOnly()
{
    return frame.tissue.w <= 0.0;
}

// The rays to a source start at most about one source-light node beyond its range around its area; sources
// without shadows trace no rays.
bool isInShadowRange(vec2 center, float halfDiagonal)
{
    for (int i = 0; i < frame.numSourceLights.x; ++i) {
        SourceLight light = frame.sourceLights[i];
        if (light.color.w <= 0.0) {
            continue;
        }
        vec2 sourceCenter = getNearestSourceCenter(light, center);
        vec2 closest = getClosestSourcePoint(light, sourceCenter, center);
        if (distance(center, closest) <= light.centerRangeShape.z + halfDiagonal + getSourceLightNodeDistance()) {
            return true;
        }
    }
    return false;
}

// Boxes span the heights -1 to 2, since the rays run in the plane at height 0.5 or vertically.
Aabb createAabb(vec2 lower, vec2 upper, bool enabled)
{
    if (enabled && isSceneForShadowsOnly()) {
        enabled = isInShadowRange(0.5 * (lower + upper), 0.5 * distance(lower, upper));
    }
    Aabb box = Aabb(lower.x, lower.y, -1.0, upper.x, upper.y, 2.0);
    if (!enabled) {
        box.minX = uintBitsToFloat(0x7fc00000u);
    }
    return box;
}

bool isEnabled(Aabb box)
{
    return !isnan(box.minX);
}

float getCellExtent(Sphere sphere)
{
    float extent = sphere.centerRadius.w + getShadowBeamMargin();
    return isSceneForShadowsOnly() ? extent : max(extent, getMaxCellKernelRadius(sphere));
}

float getStrandExtent(Sphere a, Sphere b)
{
    float extent = StrandHalfWidth + getShadowBeamMargin();
    return isSceneForShadowsOnly() ? extent : max(extent, getStrandKernelRadius(getStrandSolidSmoothing(a, b)));
}

float getFillExtent()
{
    return isSceneForShadowsOnly() ? 0.0 : getFillFalloff();
}

void addOcclusion(vec2 position, vec3 occlusion)
{
    GasSplat splat = getGasSplat(position);
    for (int i = 0; i < 4; ++i) {
        if (splat.nodes[i] == NoEntry) {
            continue;
        }
        float weight = splat.weights[i] * OcclusionFixedPointScale;
        uint entry = splat.nodes[i] * OcclusionStride;
        for (uint c = 0u; c < 3u; ++c) {
            atomicAdd(occlusionAccumulation[entry + c], uint(occlusion[c] * weight + 0.5));
        }
    }
}

void prepareObject(uint index)
{
    Sphere sphere = createSphere(index);
    spheres[index] = sphere;
    vec2 center = sphere.centerRadius.xy;
    float extent = getCellExtent(sphere);
    Aabb box = createAabb(center - extent, center + extent, !isInactive(sphere));
    sphereAabbs[index] = box;
    if (isSourceLightActive() && isEnabled(box)) {
        float radius = sphere.centerRadius.w;
        addOcclusion(center, getOcclusion(2.0 * Pi * radius, Pi * radius * radius, getAbsorption(sphere)));
    }
}

void prepareConnection(uint index)
{
    uvec2 ids = getCapsuleSpheres(index);
    Sphere a = createSphere(ids.x);
    Sphere b = createSphere(ids.y);
    float extent = max(getStrandExtent(a, b), max(getCellExtent(a), getCellExtent(b)));
    vec2 lower = min(a.centerRadius.xy, b.centerRadius.xy) - extent;
    vec2 upper = max(a.centerRadius.xy, b.centerRadius.xy) + extent;
    capsuleAabbs[index] = createAabb(lower, upper, !isInactive(a) && !isInactive(b));
    if (isSourceLightActive()) {
        uint entry = getCapsuleShadowEntry(index);
        shadowCasters[entry] = vec4(a.centerRadius.xy, b.centerRadius.xy);
        shadowCasters[entry + 1u] = vec4(getAbsorption(a) + getAbsorption(b), 0.0);
    }
}

void prepareTriangle(uint index)
{
    uvec3 ids = getTriangleSpheres(index);
    Sphere a = createSphere(ids.x);
    Sphere b = createSphere(ids.y);
    Sphere c = createSphere(ids.z);
    float extent = max(getFillExtent(), max(getCellExtent(a), max(getCellExtent(b), getCellExtent(c))));
    vec2 lower = min(a.centerRadius.xy, min(b.centerRadius.xy, c.centerRadius.xy)) - extent;
    vec2 upper = max(a.centerRadius.xy, max(b.centerRadius.xy, c.centerRadius.xy)) + extent;
    triangleAabbs[index] = createAabb(lower, upper, !isInactive(a) && !isInactive(b) && !isInactive(c));
    if (isSourceLightActive()) {
        uint entry = getTriangleShadowEntry(index);
        shadowCasters[entry] = vec4(a.centerRadius.xy, b.centerRadius.xy);
        shadowCasters[entry + 1u] = vec4(c.centerRadius.xy, 0.0, 0.0);
        shadowCasters[entry + 2u] = vec4(getAbsorption(a) + getAbsorption(b) + getAbsorption(c), 0.0);
    }
}

void main()
{
    uint index = gl_GlobalInvocationID.x;
    if (index < frame.counts.x) {
        prepareObject(index);
    }
    if (index < frame.counts.y) {
        prepareConnection(index);
    }
    if (index < frame.counts.z) {
        prepareTriangle(index);
    }
}
)";
