#pragma once

#include <cstddef>
#include <cstdint>

// The element records of the geometry buffers. The renderer's shaders read them field by field, so every
// record is a tightly packed run of 32-bit fields (the detonation id is one 64-bit field) and the sizes and
// offsets below must never change.

struct ObjectVertexData
{
    float pos[3];  // x, y and the depth of the object
    float color[3];
    int32_t state;  // bits 0-7 cell type, bits 8-15 object type, bit 16 fewer than two connections
    float highlightIntensity;
    float activity;
    float digestion;
    uint32_t food;  // bytes R, G, B, A; 0 = no food shown
};
static_assert(sizeof(ObjectVertexData) == 44);
static_assert(offsetof(ObjectVertexData, color) == 12 && offsetof(ObjectVertexData, state) == 24);
static_assert(offsetof(ObjectVertexData, highlightIntensity) == 28 && offsetof(ObjectVertexData, food) == 40);

constexpr int32_t ObjectVertexState_FewConnections = 1 << 16;

struct FluidParticleVertexData
{
    float pos[3];  // third component: 0 energy particle, 1 fluid
    float color[3];
    float glow;
    float vel[2];
};
static_assert(sizeof(FluidParticleVertexData) == 36);
static_assert(offsetof(FluidParticleVertexData, color) == 12 && offsetof(FluidParticleVertexData, glow) == 24);
static_assert(offsetof(FluidParticleVertexData, vel) == 28);

struct LocationVertexData
{
    float pos[2];
    float color[3];
    int32_t shapeType;  // 0 circular, 1 rectangular
    float dimension1;   // radius or width
    float dimension2;   // 0 or height
    float fadeoutRadius;
    float opacity;
    int32_t fieldType;  // shown force field: 0 none, 1 radial, 2 central, 3 linear, 4 Perlin noise
    float fieldParam1;
    float fieldParam2;
    int32_t colored;
};
static_assert(sizeof(LocationVertexData) == 56);
static_assert(offsetof(LocationVertexData, shapeType) == 20 && offsetof(LocationVertexData, fadeoutRadius) == 32);
static_assert(offsetof(LocationVertexData, fieldType) == 40 && offsetof(LocationVertexData, colored) == 52);

struct SelectedObjectVertexData
{
    float pos[2];
};
static_assert(sizeof(SelectedObjectVertexData) == 8);

struct ConnectionArrowVertexData
{
    float pos[2];
    float color[3];
    float connectionWeightToObject1;
    float connectionWeightToObject2;
};
static_assert(sizeof(ConnectionArrowVertexData) == 28);
static_assert(offsetof(ConnectionArrowVertexData, connectionWeightToObject1) == 20);

struct AttackEventVertexData
{
    float pos[2];
    float color[3];
    float intensity;
    float seed;
};
static_assert(sizeof(AttackEventVertexData) == 28);
static_assert(offsetof(AttackEventVertexData, intensity) == 20 && offsetof(AttackEventVertexData, seed) == 24);

struct DetonationEventVertexData
{
    uint64_t id;
    float pos[2];
    float radius;
    uint32_t padding;

    bool operator==(DetonationEventVertexData const&) const = default;
};
static_assert(sizeof(DetonationEventVertexData) == 24);
static_assert(offsetof(DetonationEventVertexData, pos) == 8 && offsetof(DetonationEventVertexData, radius) == 16);

// Fixed-point sums in units of 1/1024.
struct ShadowGridNodeData
{
    uint32_t numFluids;
    uint32_t tissueArea;
    uint32_t tissueHueArea[3];
    uint32_t solidArea;
};
static_assert(sizeof(ShadowGridNodeData) == 24);
static_assert(offsetof(ShadowGridNodeData, tissueHueArea) == 8 && offsetof(ShadowGridNodeData, solidArea) == 20);
