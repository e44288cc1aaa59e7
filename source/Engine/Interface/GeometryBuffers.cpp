/*
 * Sizes the renderer's buffers to the element counts of a frame and answers what a buffer type's
 * elements and capacity are. ensureCapacity compares each count with the current capacity and lets
 * the implementing class reallocate through resize. It also stores the counts, from which
 * downloadDetonationEvents takes how much to read, so it has to run for a frame before that
 * frame's events are fetched.
 */
#include "Engine/Interface/GeometryBuffers.h"

#include <algorithm>
#include <stdexcept>

namespace
{
    struct BufferTypeInfo
    {
        uint64_t elementSize;
        uint64_t initialCapacity;
    };

    // Indexed by the buffer type, so the rows must follow the order of the enum. A type added
    // without a row would get a zero-filled one, and its resize would ask for 0 bytes.
    constexpr BufferTypeInfo BufferTypeInfos[GeometryBufferType_Count] = {
        {sizeof(ObjectVertexData), 100000},
        {sizeof(FluidParticleVertexData), 100000},
        {sizeof(LocationVertexData), 1000},
        {sizeof(SelectedObjectVertexData), 10000},
        {sizeof(uint32_t), 100000},
        {sizeof(uint32_t), 100000},
        {sizeof(ConnectionArrowVertexData), 100000},
        {sizeof(AttackEventVertexData), 10000},
        {sizeof(DetonationEventVertexData), 10000},
        {sizeof(ShadowGridNodeData), 10000},
    };

    void checkType(GeometryBufferType type)
    {
        // The type is a plain uint32_t, so the compiler accepts any number. The check keeps the
        // table and the member arrays from being read past their end; GeometryBufferType_Count
        // itself is refused too.
        if (type >= GeometryBufferType_Count) {
            throw std::runtime_error("Invalid geometry buffer type.");
        }
    }
}

uint64_t getNumElements(NumRenderObjects const& numRenderObjects, GeometryBufferType type)
{
    // Matched by name because the counts are ordered differently from the types. energyParticles
    // has no case: it is a part of fluidParticles and has no buffer of its own.
    switch (type) {
    case GeometryBufferType_Objects:
        return numRenderObjects.objects;
    case GeometryBufferType_FluidParticles:
        return numRenderObjects.fluidParticles;
    case GeometryBufferType_Locations:
        return numRenderObjects.locations;
    case GeometryBufferType_SelectedObjects:
        return numRenderObjects.selectedObjects;
    case GeometryBufferType_LineIndices:
        return numRenderObjects.lineIndices;
    case GeometryBufferType_TriangleIndices:
        return numRenderObjects.triangleIndices;
    case GeometryBufferType_ConnectionArrows:
        return numRenderObjects.connectionArrows;
    case GeometryBufferType_AttackEvents:
        return numRenderObjects.attackEvents;
    case GeometryBufferType_DetonationEvents:
        return numRenderObjects.detonationEvents;
    case GeometryBufferType_ShadowGrid:
        return numRenderObjects.shadowGridNodes;
    default:
        throw std::runtime_error("Invalid geometry buffer type.");
    }
}

uint64_t getElementSize(GeometryBufferType type)
{
    checkType(type);
    return BufferTypeInfos[type].elementSize;
}

uint64_t getInitialCapacity(GeometryBufferType type)
{
    checkType(type);
    return BufferTypeInfos[type].initialCapacity;
}

uint64_t ShadowGridDescription::getNumNodes() const
{
    // Negative sides are clamped before the cast, which would otherwise turn -1 into a huge
    // number. Widening each factor first keeps 70000 x 70000 = 4.9 billion from overflowing 32
    // bits.
    return static_cast<uint64_t>(std::max(0, width)) * static_cast<uint64_t>(std::max(0, height));
}

void _GeometryBuffers::ensureCapacity(NumRenderObjects const& numRenderObjects, ShadowGridDescription const& shadowGridDescription)
{
    auto counts = numRenderObjects;
    counts.shadowGridNodes = shadowGridDescription.getNumNodes();
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        auto count = getNumElements(counts, type);
        // Reaching the capacity is enough to grow: 100000 objects at capacity 100000 lead to
        // 200000. It also means that the first call creates every buffer, even for a count of 0,
        // since capacities start at 0.
        if (count >= _capacity[type]) {
            auto newCapacity = std::max(getInitialCapacity(type), 2 * count);
            resize(type, newCapacity * getElementSize(type));
            // Recorded only after resize has returned, so a resize that throws leaves the old
            // capacity and generation in place. Capacities never shrink.
            _capacity[type] = newCapacity;
            ++_generation[type];
        }
    }
    _numRenderObjects = counts;
    _shadowGridDescription = shadowGridDescription;
}

uint64_t _GeometryBuffers::getGeneration(GeometryBufferType type) const
{
    checkType(type);
    return _generation[type];
}

uint64_t _GeometryBuffers::getCapacity(GeometryBufferType type) const
{
    checkType(type);
    return _capacity[type];
}

std::vector<DetonationEventVertexData> _GeometryBuffers::downloadDetonationEvents() const
{
    std::vector<DetonationEventVertexData> result(getNumElements(_numRenderObjects, GeometryBufferType_DetonationEvents));
    // With no events, as before the first ensureCapacity, the buffer is not touched at all.
    if (!result.empty()) {
        download(GeometryBufferType_DetonationEvents, result.data(), result.size() * sizeof(DetonationEventVertexData));
    }
    return result;
}
