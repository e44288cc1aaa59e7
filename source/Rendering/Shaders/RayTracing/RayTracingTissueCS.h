#pragma once

// Per pixel: background, haze, gas and energy particles, and the tissue of cells, strands and filled
// triangles, shaded as under a fluorescence microscope. WITHOUT_TISSUE leaves the tissue out.
inline constexpr char const* RayTracingTissueCS = R"(
const float TwoPi = 6.2831853;
const float GroupBlending = 0.03;
const float MaterialBlending = 0.25;
const float PolygonDominance = 1.5;
const float ThicknessGain = 1.6;
const float SmoothSolidThicknessGain = 8.0;
const float Absorption = 2.2;
const float CytoplasmGlow = 1.0;
const float OutlineGlow = 1.0;
// A faint halo as in a dark field microscope.
const float HaloGlow = 0.15;
const float HaloWidth = 0.08;
const float WallGlow = 0.6;
const float FarGlowGain = 1.3;
const float CellColorSharpness = 0.7;
const float CytoplasmGrain = 1.8;
const int OrganellesPerCell = 4;
const float MinOrganelleSize = 0.09;
const float MaxOrganelleSize = 0.18;
const float MaxOrganelleDistance = 0.9;
const float OrganelleEdge = 0.45;
const float OrganelleShade = 0.4;
const float OrganelleDensity = 0.4;
const float WallWaveAmplitude = 0.09;
const float WallWaveFrequency = 2.5;
// Embossed as in a microscope with differential interference contrast.
const float ReliefStrength = 0.1;
const float MaxRelief = 0.2;
const vec2 ReliefDirection = vec2(-0.7071, -0.7071);
const int NeighborhoodSize = 3;
const float GroupAffinity = 2.0;
const float SomaRadius = 0.065;
const float DendriteHalfWidth = 0.014;
const float DendriteReach = 0.46;
const float SomaGlow = 0.06;
const float SomaActivityGlow = 0.9;
const float SomaHaloGlow = 0.3;
const float DendriteGlow = 0.04;
const float DendriteActivityGlow = 0.18;
const float NeuronClearing = 0.3;
const float NeuronDensity = 0.3;
const int MaxDendriteCells = 4;
const float VesicleRadius = 0.11;
const float VesicleDeparture = 0.12;
const float VesicleTravelTimesteps = 64.0;
const int VesiclesPerConnection = 2;
const float MaxVacuoleRadius = 0.27;
const float VacuoleTurnTimesteps = 1024.0;
const float FoodGlow = 0.45;
const float FoodAbsorption = 0.85;
const float FoodMembraneShade = 0.55;
const float DigestionTranslucency = 0.33;
const float DigestionOutlineFade = 0.24;
const float DigestionWallFade = 0.42;
const float DigestionCurdling = 0.6;
const float DigestionErosion = 0.6;
const float TissueSourceLight = 1.6;
const float SolidSourceLight = 1.2;

struct Tissue
{
    float density;
    vec2 gradient;
    float totalDensity;
    vec2 totalGradient;
    vec3 hue;
    float weight;
    float brightness;
    float solid;
    float digestion;
};

struct TissueBlend
{
    float highestDensity;
    float highestDominance;
    float weightSum;
    float materialWeightSum;
    Tissue weighted;
};

struct Neighborhood
{
    uint indices[NeighborhoodSize];
    float ranks[NeighborhoodSize];
};

struct Dendrites
{
    uint indices[MaxDendriteCells];
    float coverage[MaxDendriteCells];
    vec3 light[MaxDendriteCells];
};

struct FoodLayer
{
    vec3 light;
    float absorption;
};

struct CellDetails
{
    float wall;
    float grain;
    float organelle;
    vec3 cellColor;
    float cellColorWeight;
    float soma;
    vec3 somaLight;
    FoodLayer vacuole;
};

// As in the rasterized view, the background is added after the bloom and the tone mapping, so the light in
// front of it is passed on alone.
vec3 getForeground(vec3 color, vec3 background)
{
    vec3 foreground = color - background;
    float b = 1.0 / frame.parameters.x;
    vec3 darkening = toneMapping(background * b) - toneMapping(max(background * b + foreground * b, 0.0));
    vec3 absorbed = -inverseToneMapping(darkening) / b;
    return mix(absorbed, foreground, step(0.0, foreground));
}

#ifndef WITHOUT_TISSUE

Tissue createEmptyTissue()
{
    return Tissue(0.0, vec2(0.0), 0.0, vec2(0.0), vec3(0.0), 0.0, 0.0, 0.0, 0.0);
}

float getKernel(float q)
{
    return q < 1.0 ? (1.0 - q) * (1.0 - q) * (1.0 - q) : 0.0;
}

float getKernelDerivative(float q)
{
    return q < 1.0 ? -3.0 * (1.0 - q) * (1.0 - q) : 0.0;
}

vec2 getCenter(Sphere sphere)
{
    return sphere.centerRadius.xy;
}

float getSeed(Sphere sphere)
{
    return sphere.details.y;
}

bool isCellType(Sphere sphere, float cellType)
{
    return abs(sphere.neuron.z - cellType) < 0.5;
}

void addMaterial(inout Tissue tissue, Sphere sphere, float weight)
{
    tissue.hue += sphere.hueMaterial.rgb * weight;
    tissue.weight += weight;
    tissue.brightness += sphere.details.x * weight;
    tissue.solid += isSolid(sphere) ? weight : 0.0;
    tissue.digestion += sphere.details.w * weight;
}

void addCell(inout Tissue group, Sphere sphere, vec2 position, float share)
{
    if (share <= 0.0) {
        return;
    }
    float kernelRadius = getCellKernelRadius(sphere);
    vec2 offset = position - getCenter(sphere);
    float distanceSquared = dot(offset, offset);
    float maxRadius = kernelRadius * (1.0 + CellShapeVariation);
    if (distanceSquared >= maxRadius * maxRadius) {
        return;
    }
    // Living cells are not perfectly round.
    float angle = atan(offset.y, offset.x);
    float seed = getSeed(sphere);
    float variation = 0.6 * sin(2.0 * angle + 47.0 * seed) + 0.4 * sin(3.0 * angle + 91.0 * seed);
    float shape = mix(1.0 + CellShapeVariation * variation, 1.0, getSolidSmoothing(sphere));
    float rangeSquared = kernelRadius * shape * kernelRadius * shape;
    if (distanceSquared >= rangeSquared) {
        return;
    }
    float q = distanceSquared / rangeSquared;
    float weight = share * CellWeight * getKernel(q);
    group.density += weight;
    group.gradient += share * CellWeight * getKernelDerivative(q) * 2.0 * offset / rangeSquared;
    addMaterial(group, sphere, weight);
}

void addStrand(inout Tissue group, Sphere a, Sphere b, vec2 position)
{
    vec2 axis = getCenter(b) - getCenter(a);
    float t = clamp(dot(position - getCenter(a), axis) / max(dot(axis, axis), 1e-8), 0.0, 1.0);
    vec2 offset = position - (getCenter(a) + t * axis);
    float range = getStrandKernelRadius(getStrandSolidSmoothing(a, b));
    float q = dot(offset, offset) / (range * range);
    if (q >= 1.0) {
        return;
    }
    float weight = StrandWeight * getKernel(q);
    group.density += weight;
    group.gradient += StrandWeight * getKernelDerivative(q) * 2.0 * offset / (range * range);
    addMaterial(group, a, weight * (1.0 - t));
    addMaterial(group, b, weight * t);
}

vec2 getClosestPointOnSegment(vec2 p, vec2 a, vec2 b)
{
    vec2 axis = b - a;
    float t = clamp(dot(p - a, axis) / max(dot(axis, axis), 1e-8), 0.0, 1.0);
    return a + t * axis;
}

void addFill(inout Tissue group, Sphere a, Sphere b, Sphere c, vec2 position)
{
    vec2 pa = getCenter(a);
    vec2 pb = getCenter(b);
    vec2 pc = getCenter(c);
    vec2 closest = getClosestPointOnSegment(position, pa, pb);
    vec2 candidate = getClosestPointOnSegment(position, pb, pc);
    if (distance(position, candidate) < distance(position, closest)) {
        closest = candidate;
    }
    candidate = getClosestPointOnSegment(position, pc, pa);
    if (distance(position, candidate) < distance(position, closest)) {
        closest = candidate;
    }
    vec2 offset = position - closest;
    float edgeDistance = max(length(offset), 1e-6);
    float orientation = sign((pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x));
    float e0 = (pb.x - pa.x) * (position.y - pa.y) - (pb.y - pa.y) * (position.x - pa.x);
    float e1 = (pc.x - pb.x) * (position.y - pb.y) - (pc.y - pb.y) * (position.x - pb.x);
    float e2 = (pa.x - pc.x) * (position.y - pc.y) - (pa.y - pc.y) * (position.x - pc.x);
    bool inside = orientation != 0.0 && e0 * orientation >= 0.0 && e1 * orientation >= 0.0 && e2 * orientation >= 0.0;
    float outside = inside ? 0.0 : edgeDistance;
    float falloff = getFillFalloff();
    if (outside >= falloff) {
        return;
    }
    float q = (outside / falloff) * (outside / falloff);
    float weight = FillWeight * getKernel(q);
    group.density += weight;
    if (!inside) {
        group.gradient += FillWeight * getKernelDerivative(q) * 2.0 * outside / (falloff * falloff) * (offset / edgeDistance);
    }

    float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    vec3 barycentric = vec3(1.0 / 3.0);
    if (abs(area) > 1e-12) {
        barycentric = max(vec3(e1, e2, e0) / area, 0.0);
        float sum = barycentric.x + barycentric.y + barycentric.z;
        barycentric = sum > 0.0 ? barycentric / sum : vec3(1.0 / 3.0);
    }
    addMaterial(group, a, weight * barycentric.x);
    addMaterial(group, b, weight * barycentric.y);
    addMaterial(group, c, weight * barycentric.z);
}

TissueBlend createEmptyBlend()
{
    return TissueBlend(-1e20, -1e20, 0.0, 0.0, createEmptyTissue());
}

// A smooth maximum of the group densities as the logarithm of a sum of exponentials; the material follows
// the dominant groups.
void addGroup(inout TissueBlend blend, Tissue group, float dominance)
{
    if (group.weight <= 0.0) {
        return;
    }
    if (group.density > blend.highestDensity) {
        float scale = exp((blend.highestDensity - group.density) / GroupBlending);
        blend.weightSum *= scale;
        blend.weighted.gradient *= scale;
        blend.highestDensity = group.density;
    }
    if (dominance > blend.highestDominance) {
        float scale = exp((blend.highestDominance - dominance) / MaterialBlending);
        blend.materialWeightSum *= scale;
        blend.weighted.hue *= scale;
        blend.weighted.brightness *= scale;
        blend.weighted.solid *= scale;
        blend.weighted.digestion *= scale;
        blend.highestDominance = dominance;
    }
    float weight = exp((group.density - blend.highestDensity) / GroupBlending);
    float materialWeight = exp((dominance - blend.highestDominance) / MaterialBlending) * clamp(group.density / DensityThreshold, 0.0, 1.0);
    blend.weightSum += weight;
    blend.weighted.gradient += weight * group.gradient;
    float materialScale = materialWeight / group.weight;
    blend.materialWeightSum += materialWeight;
    blend.weighted.hue += group.hue * materialScale;
    blend.weighted.brightness += group.brightness * materialScale;
    blend.weighted.solid += group.solid * materialScale;
    blend.weighted.digestion += group.digestion * materialScale;
}

Tissue getBlendedTissue(TissueBlend blend)
{
    if (blend.weightSum <= 0.0) {
        return createEmptyTissue();
    }
    float materialWeight = max(blend.materialWeightSum, 1e-30);
    Tissue result = createEmptyTissue();
    result.density = blend.highestDensity + GroupBlending * log(blend.weightSum);
    result.gradient = blend.weighted.gradient / blend.weightSum;
    result.hue = blend.weighted.hue / materialWeight;
    result.brightness = blend.weighted.brightness / materialWeight;
    result.solid = blend.weighted.solid / materialWeight;
    result.digestion = blend.weighted.digestion / materialWeight;
    result.weight = 1.0;
    return result;
}

Neighborhood createEmptyNeighborhood()
{
    Neighborhood result;
    for (int i = 0; i < NeighborhoodSize; ++i) {
        result.indices[i] = NoEntry;
        result.ranks[i] = 1e20;
    }
    return result;
}

// The walls lie where the nearest and another cell have the same rank.
void addToNeighborhood(inout Neighborhood neighborhood, uint index, Sphere sphere, vec2 position, float dominance)
{
    vec2 offset = position - getCenter(sphere);
    float rank = dot(offset, offset) - GroupAffinity * dominance;
    for (int i = 0; i < NeighborhoodSize; ++i) {
        if (neighborhood.indices[i] != index) {
            continue;
        }
        if (neighborhood.ranks[i] <= rank) {
            return;
        }
        for (int j = i; j < NeighborhoodSize - 1; ++j) {
            neighborhood.indices[j] = neighborhood.indices[j + 1];
            neighborhood.ranks[j] = neighborhood.ranks[j + 1];
        }
        neighborhood.indices[NeighborhoodSize - 1] = NoEntry;
        neighborhood.ranks[NeighborhoodSize - 1] = 1e20;
        break;
    }
    uint movingIndex = index;
    float movingRank = rank;
    for (int i = 0; i < NeighborhoodSize; ++i) {
        if (neighborhood.ranks[i] > movingRank) {
            uint displacedIndex = neighborhood.indices[i];
            float displacedRank = neighborhood.ranks[i];
            neighborhood.indices[i] = movingIndex;
            neighborhood.ranks[i] = movingRank;
            movingIndex = displacedIndex;
            movingRank = displacedRank;
        }
    }
}

bool isInNeighborhood(Neighborhood neighborhood, uint index)
{
    for (int i = 0; i < NeighborhoodSize; ++i) {
        if (neighborhood.indices[i] == index) {
            return true;
        }
    }
    return false;
}

Dendrites createEmptyDendrites()
{
    Dendrites result;
    for (int i = 0; i < MaxDendriteCells; ++i) {
        result.indices[i] = NoEntry;
        result.coverage[i] = 0.0;
        result.light[i] = vec3(0.0);
    }
    return result;
}

// Lines thinner than a pixel keep their brightness spread over a pixel.
float getBranchCoverage(vec2 p, vec2 from, vec2 to, float fromHalfWidth, float toHalfWidth)
{
    vec2 axis = to - from;
    float t = clamp(dot(p - from, axis) / max(dot(axis, axis), 1e-8), 0.0, 1.0);
    float lineDistance = distance(p, from + t * axis);
    float halfWidth = mix(fromHalfWidth, toHalfWidth, t);
    float px = getPixelSize();
    float spread = max(halfWidth, 0.55 * px);
    float edge = max(0.8 * px, 0.003);
    return clamp(0.5 - (lineDistance - spread) / edge, 0.0, 1.0) * halfWidth / spread;
}

vec3 getNeuronColor(Sphere sphere)
{
    return mix(getSaturatedHue(sphere.hueMaterial.rgb), vec3(1.0), 0.3);
}

void addDendrite(inout Dendrites dendrites, uint index, Sphere cell, Sphere neighbor, vec2 position)
{
    vec2 axis = getCenter(neighbor) - getCenter(cell);
    float cellDistance = length(axis);
    if (cellDistance < 1e-4) {
        return;
    }
    vec2 direction = axis / cellDistance;
    vec2 offset = position - getCenter(cell);
    vec2 local = vec2(dot(offset, direction), dot(offset, vec2(-direction.y, direction.x)));
    if (local.x < -SomaRadius || local.x > DendriteReach * cellDistance + 0.1 || abs(local.y) > 0.25) {
        return;
    }
    float seed = hash(vec2(getSeed(cell) * 13.0, getSeed(neighbor) * 7.0));
    float side = seed < 0.5 ? 1.0 : -1.0;
    float reach = DendriteReach * cellDistance;
    vec2 start = vec2(0.6 * SomaRadius, 0.0);
    vec2 bend = vec2(0.5 * reach, 0.03 * side);
    vec2 tip = vec2(reach, -0.02 * side);
    vec2 twig = bend + vec2(0.11, 0.12 * side * (0.8 + 0.4 * seed));
    float coverage = getBranchCoverage(local, start, bend, DendriteHalfWidth, 0.01);
    coverage = max(coverage, getBranchCoverage(local, bend, tip, 0.01, 0.006));
    coverage = max(coverage, getBranchCoverage(local, bend, twig, 0.007, 0.0035));
    coverage = max(coverage, getBranchCoverage(local, twig, twig + vec2(0.06, 0.03 * side), 0.0035, 0.002));
    coverage = max(coverage, getBranchCoverage(local, tip, tip + vec2(0.07, 0.05), 0.005, 0.0025));
    coverage = max(coverage, getBranchCoverage(local, tip, tip + vec2(0.07, -0.05), 0.005, 0.0025));
    coverage *= frame.tissue.y;
    if (coverage <= 0.0) {
        return;
    }
    vec3 light = getNeuronColor(cell) * coverage * (DendriteGlow + DendriteActivityGlow * cell.neuron.y);

    int weakest = 0;
    for (int i = 0; i < MaxDendriteCells; ++i) {
        if (dendrites.indices[i] == index) {
            dendrites.coverage[i] = max(dendrites.coverage[i], coverage);
            dendrites.light[i] = max(dendrites.light[i], light);
            return;
        }
        if (dendrites.coverage[i] < dendrites.coverage[weakest]) {
            weakest = i;
        }
    }
    if (coverage > dendrites.coverage[weakest]) {
        dendrites.indices[weakest] = index;
        dendrites.coverage[weakest] = coverage;
        dendrites.light[weakest] = light;
    }
}

// Nearer droplets cover farther ones partially.
void addFoodDroplet(inout FoodLayer layer, vec2 position, vec2 center, float radius, vec3 hue, float angle, float seed, float opacity)
{
    float px = getPixelSize();
    float radiusInPixels = radius / px;
    opacity *= smoothstep(1.0, 2.5, radiusInPixels);
    if (opacity <= 0.0 || radius <= 0.0) {
        return;
    }
    vec2 offset = position - center;
    float dropletDistance = length(offset);
    vec2 direction = dropletDistance > 0.0 ? offset / dropletDistance : vec2(1.0, 0.0);
    float outline = radius * (1.0 + 0.14 * (valueNoise(direction * 1.3 + 17.0 * seed) - 0.5));
    float inside = clamp(0.5 - (dropletDistance - outline) / max(0.8 * px, 0.004), 0.0, 1.0);
    if (inside <= 0.0) {
        return;
    }
    float membraneOffset = (dropletDistance - 0.86 * outline) / max(0.012, 0.6 * px);
    float membrane = exp(-membraneOffset * membraneOffset) * smoothstep(1.5, 4.0, radiusInPixels);
    vec2 turned = vec2(cos(angle) * offset.x + sin(angle) * offset.y, -sin(angle) * offset.x + cos(angle) * offset.y);
    float grain = valueNoise(turned / radius * 3.2 + 11.0 * seed);
    float swirl = 0.5 + 0.5 * sin(3.0 * atan(turned.y, turned.x) + 7.0 * length(turned) / radius);
    vec3 light = hue * FoodGlow * (0.9 + 0.55 * grain + 0.35 * swirl) * (1.0 - FoodMembraneShade * membrane);
    float alpha = inside * opacity;
    layer.light = layer.light * (1.0 - FoodAbsorption * alpha) + light * alpha;
    layer.absorption = max(layer.absorption, FoodAbsorption * alpha);
}

void addVesicles(inout FoodLayer layer, Sphere attacker, Sphere digestor, vec2 position)
{
    float feeding = attacker.food.w;
    if (!isCellType(attacker, CellType_Attacker) || feeding <= 0.0 || !isCellType(digestor, CellType_Digestor)) {
        return;
    }
    vec2 axis = getCenter(digestor) - getCenter(attacker);
    float axisLength = length(axis);
    if (axisLength < 1e-6) {
        return;
    }
    vec2 mouth = getCenter(attacker) - axis / axisLength * VesicleDeparture;
    float seed = hash(vec2(getSeed(attacker) * 13.0, getSeed(digestor) * 7.0));
    for (int i = 0; i < VesiclesPerConnection; ++i) {
        float progress = fract(frame.world.w / VesicleTravelTimesteps + seed + float(i) / float(VesiclesPerConnection));
        vec2 center = mix(mouth, getCenter(digestor), smoothstep(0.35, 1.0, progress));
        float radius = VesicleRadius * smoothstep(0.0, 0.35, progress);
        float opacity = feeding * (1.0 - smoothstep(0.8, 1.0, progress));
        addFoodDroplet(layer, position, center, radius, attacker.food.rgb, 0.0, fract(seed * 7.0 + 0.37 * float(i)), opacity);
    }
}

// Each candidate whose box covers the pixel forms a group; each group reaches zero density at the border of its
// box, so that the tissue stays continuous.
Tissue gatherTissue(vec2 position, inout Neighborhood neighborhood, inout Dendrites dendrites, inout FoodLayer vesicles)
{
    TissueBlend blend = createEmptyBlend();
    Tissue total = createEmptyTissue();
    rayQueryEXT query;
    rayQueryInitializeEXT(query, scene, gl_RayFlagsNoneEXT, 0xFF, vec3(position, CameraHeight), 0.0, vec3(0.0, 0.0, -1.0), 2.0 * CameraHeight);
    while (rayQueryProceedEXT(query)) {
        if (rayQueryGetIntersectionTypeEXT(query, false) != gl_RayQueryCandidateIntersectionAABBEXT) {
            continue;
        }
        uint kind = uint(rayQueryGetIntersectionGeometryIndexEXT(query, false)) + 1u;
        uint primitive = uint(rayQueryGetIntersectionPrimitiveIndexEXT(query, false));
        Tissue group = createEmptyTissue();
        float dominance = 0.0;
        if (kind == Kind_Sphere) {
            Sphere sphere = spheres[primitive];
            addCell(group, sphere, position, 1.0);
            total.density += group.density;
            total.gradient += group.gradient;
            if (distance(position, getCenter(sphere)) < getMaxCellKernelRadius(sphere)) {
                addToNeighborhood(neighborhood, primitive, sphere, position, group.density);
            }
            dominance = group.density;
        } else if (kind == Kind_Capsule) {
            uvec2 ids = getCapsuleSpheres(primitive);
            Sphere a = spheres[ids.x];
            Sphere b = spheres[ids.y];
            addStrand(group, a, b, position);
            total.density += group.density;
            total.gradient += group.gradient;
            float strandDensity = group.density;
            addCell(group, a, position, 1.0 - getSolidSmoothing(a));
            addCell(group, b, position, 1.0 - getSolidSmoothing(b));
            if (strandDensity > 0.0) {
                addToNeighborhood(neighborhood, ids.x, a, position, group.density);
                addToNeighborhood(neighborhood, ids.y, b, position, group.density);
            }
            if (a.neuron.x > 0.5 && b.neuron.x > 0.5 && frame.tissue.y > 0.0) {
                addDendrite(dendrites, ids.x, a, b, position);
                addDendrite(dendrites, ids.y, b, a, position);
            }
            addVesicles(vesicles, a, b, position);
            addVesicles(vesicles, b, a, position);
            dominance = group.density;
        } else {
            uvec3 ids = getTriangleSpheres(primitive);
            Sphere a = spheres[ids.x];
            Sphere b = spheres[ids.y];
            Sphere c = spheres[ids.z];
            addFill(group, a, b, c, position);
            total.density += group.density;
            total.gradient += group.gradient;
            float fillDensity = group.density;
            bool allTissue = !isSolid(a) && !isSolid(b) && !isSolid(c) && !isInactive(a) && !isInactive(b) && !isInactive(c);
            float bonus = allTissue ? PolygonDominance * fillDensity / FillWeight : 0.0;
            addCell(group, a, position, 1.0 - getSolidSmoothing(a));
            addCell(group, b, position, 1.0 - getSolidSmoothing(b));
            addCell(group, c, position, 1.0 - getSolidSmoothing(c));
            if (fillDensity > 0.0) {
                addToNeighborhood(neighborhood, ids.x, a, position, group.density + bonus);
                addToNeighborhood(neighborhood, ids.y, b, position, group.density + bonus);
                addToNeighborhood(neighborhood, ids.z, c, position, group.density + bonus);
            }
            dominance = group.density + bonus;
        }
        addGroup(blend, group, dominance);
    }
    Tissue result = getBlendedTissue(blend);
    result.totalDensity = total.density;
    result.totalGradient = total.gradient;
    return result;
}

// Both cells have to see the same wall.
float getWall(Neighborhood neighborhood, Sphere cell, vec2 position, float wallVisibility)
{
    float wallWidth = max(0.035, 0.7 * getPixelSize());
    float wall = 0.0;
    for (int i = 1; i < NeighborhoodSize; ++i) {
        if (neighborhood.indices[i] == NoEntry) {
            continue;
        }
        Sphere other = spheres[neighborhood.indices[i]];
        vec2 axis = getCenter(other) - getCenter(cell);
        float centerDistance = length(axis);
        if (centerDistance < 1e-6) {
            continue;
        }
        vec2 direction = axis / centerDistance;
        float orientation = getSeed(cell) < getSeed(other) ? 1.0 : -1.0;
        float seedSum = getSeed(cell) + getSeed(other);
        vec2 fromMiddle = position - 0.5 * (getCenter(cell) + getCenter(other));
        float along = dot(fromMiddle, vec2(-direction.y, direction.x));
        float wave = (valueNoise(vec2(along * WallWaveFrequency + 53.0 * seedSum, 31.0 * seedSum)) - 0.5) * WallWaveAmplitude;
        float rankDifference = neighborhood.ranks[i] - neighborhood.ranks[0];
        float wallDistance = max(
            abs(rankDifference / (2.0 * centerDistance) * orientation - wave), abs(dot(fromMiddle, direction) * orientation - wave));
        float ratio = wallDistance / wallWidth;
        wall = max(wall, exp(-ratio * ratio) * wallVisibility);
    }
    return wall;
}

CellDetails getCellDetails(Neighborhood neighborhood, vec2 position)
{
    CellDetails details = CellDetails(0.0, 0.0, 0.0, vec3(0.0), 0.0, 0.0, vec3(0.0), FoodLayer(vec3(0.0), 0.0));
    if (neighborhood.indices[0] == NoEntry) {
        return details;
    }
    Sphere cell = spheres[neighborhood.indices[0]];
    float px = getPixelSize();
    float digestion = cell.details.w;
    float wallVisibility = isSolid(cell) ? getSolidDetailVisibility() : frame.tissue.w * (1.0 - DigestionWallFade * digestion);
    details.wall = getWall(neighborhood, cell, position, wallVisibility);
    if (isSolid(cell)) {
        return details;
    }

    float seed = getSeed(cell);
    float detailVisibility = frame.tissue.y;
    details.cellColor = getSaturatedHue(cell.hueMaterial.rgb);
    details.cellColorWeight = CellColorSharpness * (1.0 - detailVisibility);
    float radius = cell.centerRadius.w;
    vec2 local = position - getCenter(cell);
    if (detailVisibility > 0.0) {
        details.grain = (valueNoise(local / radius * CytoplasmGrain + 29.0 * seed) - 0.5) * detailVisibility;
        if (digestion > 0.0) {
            float curdled = (valueNoise(local / radius * 4.5 + 13.0 * seed) - 0.5) * 2.0 * detailVisibility;
            details.grain = mix(details.grain, curdled, DigestionCurdling * digestion);
        }
    }

    float organelleVisibility = detailVisibility * (1.0 - 0.6 * digestion);
    for (int i = 0; i < OrganellesPerCell; ++i) {
        float index = float(i);
        float angle = TwoPi * (seed + (index + 0.6 * hash(vec2(seed, index + 0.5))) / float(OrganellesPerCell));
        float centerDistance = radius * MaxOrganelleDistance * sqrt(hash(vec2(seed, index + 1.5)));
        float size = radius * mix(MinOrganelleSize, MaxOrganelleSize, hash(vec2(seed, index + 2.5)));
        float visibility = organelleVisibility * smoothstep(1.5, 3.5, size / px);
        float edge = max(OrganelleEdge * size, px);
        vec2 center = getCenter(cell) + centerDistance * vec2(cos(angle), sin(angle));
        details.organelle = max(details.organelle, (1.0 - smoothstep(size - edge, size, distance(position, center))) * visibility);
    }

    if (cell.neuron.x > 0.5) {
        float somaVisibility = smoothstep(0.8, 2.0, SomaRadius / px) * detailVisibility;
        float somaDistance = length(local);
        details.soma = clamp(0.5 - (somaDistance - SomaRadius) / max(0.8 * px, 0.004), 0.0, 1.0) * somaVisibility;
        float intensity = pow(max(cell.neuron.y, 0.0), 1.5);
        float haloRatio = somaDistance / (2.0 * SomaRadius);
        float halo = exp(-haloRatio * haloRatio) * somaVisibility;
        details.somaLight = getNeuronColor(cell) * (details.soma * (SomaGlow + SomaActivityGlow * intensity) + SomaHaloGlow * intensity * halo);
    }

    float filling = cell.food.w;
    if (isCellType(cell, CellType_Digestor) && filling > 0.0) {
        float angle = TwoPi * frame.world.w / VacuoleTurnTimesteps + 6.0 * seed;
        addFoodDroplet(details.vacuole, position, getCenter(cell), MaxVacuoleRadius * sqrt(filling), cell.food.rgb, angle, seed, 1.0);
    }
    return details;
}

vec3 getHalo(Tissue tissue)
{
    float outsideDistance = max(DensityThreshold - tissue.density, 0.0) / max(length(tissue.gradient), 1e-4);
    return getSaturatedHue(tissue.hue) * tissue.brightness * HaloGlow * getCloseUpWeight() * exp(-outsideDistance / HaloWidth)
        * (1.0 - tissue.solid);
}

// The lace stays with the cells.
float getErosion(Tissue tissue, Sphere cell, vec2 position)
{
    float d = tissue.digestion * DigestionErosion;
    if (d <= 0.0) {
        return 0.0;
    }
    float depth = max(tissue.density - DensityThreshold, 0.0) / max(length(tissue.gradient), 1e-4);
    float nearOutline = 1.0 - smoothstep(0.0, 0.06 + 0.2 * d, depth);
    float frequency = min(8.0, 0.3 * frame.view.w);
    vec2 l = (position - getCenter(cell)) * frequency + 37.0 * getSeed(cell);
    float lace = 0.65 * valueNoise(l) + 0.35 * valueNoise(2.3 * l + 17.0);
    return nearOutline * smoothstep(0.78 - 0.38 * d, 0.9 - 0.3 * d, lace) * smoothstep(0.0, 0.25, d);
}

vec3 shadeTissue(Tissue tissue, CellDetails details, float dendriteCoverage, vec3 dendriteLight, FoodLayer vesicles, vec3 medium, vec3 sourceLight)
{
    float closeUp = getCloseUpWeight();
    float px = getPixelSize();
    vec3 tissueColor = getSaturatedHue(tissue.hue);
    float edgeDistance = max(tissue.density - DensityThreshold, 0.0) / max(length(tissue.gradient), 1e-4);
    float edgeRatio = edgeDistance / max(0.05, 0.8 * px);
    float outline = exp(-edgeRatio * edgeRatio) * closeUp * (1.0 - DigestionOutlineFade * tissue.digestion);

    float gain = mix(ThicknessGain, SmoothSolidThicknessGain, tissue.solid * (1.0 - getSolidDetailVisibility()));
    float excess = max(tissue.totalDensity - DensityThreshold, 0.0);
    float thickness = mix(1.0, 1.0 - exp(-excess * gain), closeUp) * (1.0 - DigestionTranslucency * tissue.digestion);
    vec2 thicknessGradient = closeUp * gain * exp(-excess * gain) * tissue.totalGradient;

    vec3 color = mix(tissueColor, details.cellColor, details.cellColorWeight);
    float neuron = max(details.soma, dendriteCoverage);
    float cytoplasm = thickness * (1.0 + 0.35 * details.grain) * (1.0 - OrganelleShade * details.organelle) * (1.0 - NeuronClearing * neuron);
    float opticalDensity = cytoplasm + 0.8 * outline + WallGlow * details.wall + OrganelleDensity * details.organelle + NeuronDensity * neuron;
    vec3 transmittance = exp(-Absorption * opticalDensity * getAbsorbedShare(color));
    vec3 fluorescence = color * tissue.brightness * (CytoplasmGlow * cytoplasm + OutlineGlow * outline + WallGlow * details.wall);
    vec3 glow = max(details.somaLight, dendriteLight) + sourceLight * TissueSourceLight * thickness * color;
    float relief = 1.0 + MaxRelief * tanh(ReliefStrength * dot(thicknessGradient, ReliefDirection) / MaxRelief);

    vec3 result = (medium * transmittance + (fluorescence + glow) * mix(FarGlowGain, 1.0, closeUp)) * relief;
    result = result * (1.0 - details.vacuole.absorption) + details.vacuole.light;
    result = result * (1.0 - vesicles.absorption) + vesicles.light;

    vec3 solidColor = (medium * exp(-6.0 * opticalDensity) + color * tissue.brightness * (0.3 + 0.5 * thickness)
                       + sourceLight * SolidSourceLight * color)
        * relief;
    return mix(result, solidColor, tissue.solid);
}

vec3 traceTissue(vec2 position, vec3 medium, vec3 sourceLight)
{
    Neighborhood neighborhood = createEmptyNeighborhood();
    Dendrites dendrites = createEmptyDendrites();
    FoodLayer vesicles = FoodLayer(vec3(0.0), 0.0);
    Tissue tissue = gatherTissue(position, neighborhood, dendrites, vesicles);
    if (tissue.weight <= 0.0) {
        return medium;
    }
    float dendriteCoverage = 0.0;
    vec3 dendriteLight = vec3(0.0);
    for (int i = 0; i < MaxDendriteCells; ++i) {
        if (dendrites.indices[i] != NoEntry && isInNeighborhood(neighborhood, dendrites.indices[i])) {
            dendriteCoverage = max(dendriteCoverage, dendrites.coverage[i]);
            dendriteLight = max(dendriteLight, dendrites.light[i]);
        }
    }
    CellDetails details = getCellDetails(neighborhood, position);
    float coverage = clamp((tissue.density - DensityThreshold) / max(length(tissue.gradient) * getPixelSize(), 1e-5) + 0.5, 0.0, 1.0);
    if (neighborhood.indices[0] != NoEntry) {
        coverage *= 1.0 - getErosion(tissue, spheres[neighborhood.indices[0]], position);
    }
    vec3 shaded = shadeTissue(tissue, details, dendriteCoverage, dendriteLight, vesicles, medium, sourceLight);
    return mix(medium + getHalo(tissue), shaded, coverage);
}

#endif

void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    vec2 pixelCenter = vec2(pixel) + 0.5;
    if (!isInView(pixelCenter)) {
        return;
    }
    vec2 position = pixelToWorld(pixelCenter + frame.rect.zw);
    vec3 background = getBackgroundRadiance(position);
    vec3 sourceLight = isSourceLightActive() ? getSourceLight(position) : vec3(0.0);
    // The energy particles and the cores of glowing fluids keep the look of the rasterized view.
    vec3 medium = shadeGas(position, background, sourceLight) + getEnergyParticleRadiance(position);
    vec3 color = medium;
#ifndef WITHOUT_TISSUE
    if (frame.tissue.w > 0.0) {
        color = mix(medium, traceTissue(position, medium, sourceLight), frame.tissue.w);
    }
#endif
    imageStore(sceneColor, pixel, vec4(getForeground(color, background), luminance(sourceLight) * TissueSourceLight));
}
)";
