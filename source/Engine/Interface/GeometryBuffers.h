#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Base/Vector2D.h"
#include "Engine/Interface/GeometryVertexData.h"

// The renderer's ten vertex and index buffers that geometry extraction fills once per frame. The renderer
// implements _GeometryBuffers and owns the memory; the engine sizes the buffers through ensureCapacity and
// either writes into them directly (imported memory) or uploads what its own device buffers hold.

using GeometryBufferType = uint32_t;
enum GeometryBufferType_ : uint32_t
{
    GeometryBufferType_Objects,
    GeometryBufferType_FluidParticles,
    GeometryBufferType_Locations,
    GeometryBufferType_SelectedObjects,
    GeometryBufferType_LineIndices,
    GeometryBufferType_TriangleIndices,
    GeometryBufferType_ConnectionArrows,
    GeometryBufferType_AttackEvents,
    GeometryBufferType_DetonationEvents,
    GeometryBufferType_ShadowGrid,
    GeometryBufferType_Count
};

// Element counts of one frame; the same 88-byte layout on the device, where the kernels count into it.
// The index buffers come before the selected objects here, unlike in the buffer types. The first
// energyParticles of the fluidParticles vertices are the energy particles, so that a layer of either kind
// draws only its own.
struct NumRenderObjects
{
    uint64_t objects = 0;
    uint64_t fluidParticles = 0;
    uint64_t locations = 0;
    uint64_t lineIndices = 0;
    uint64_t triangleIndices = 0;
    uint64_t selectedObjects = 0;
    uint64_t connectionArrows = 0;
    uint64_t attackEvents = 0;
    uint64_t detonationEvents = 0;
    uint64_t shadowGridNodes = 0;
    uint64_t energyParticles = 0;

    bool operator==(NumRenderObjects const&) const = default;
};
static_assert(sizeof(NumRenderObjects) == 88);

// Throws std::runtime_error "Invalid geometry buffer type." for a type outside the ten.
uint64_t getNumElements(NumRenderObjects const& numRenderObjects, GeometryBufferType type);
uint64_t getElementSize(GeometryBufferType type);
uint64_t getInitialCapacity(GeometryBufferType type);

struct ShadowGridDescription
{
    RealVector2D origin;  // world position of the first node
    float cellSize = 1.0f;
    int32_t width = 0;   // nodes per row
    int32_t height = 0;  // rows

    uint64_t getNumNodes() const;
    bool operator==(ShadowGridDescription const&) const = default;
};

// The part of the world that a frame shows.
struct GeometryView
{
    RealVector2D topLeft;
    RealVector2D bottomRight;
    ShadowGridDescription shadowGrid;
};

// How the GPU runtime reaches a buffer's memory. Here the renderer hands out the mapped address of a
// host-visible, host-coherent allocation; the file descriptor is unused.
struct ExternalMemoryHandle
{
    void* handle = nullptr;
    int fileDescriptor = -1;
    uint64_t sizeBytes = 0;
    bool dedicated = false;
};

class _GeometryBuffers
{
public:
    virtual ~_GeometryBuffers() = default;

    virtual bool isInteropEnabled() const = 0;
    virtual ExternalMemoryHandle getExternalMemoryHandle(GeometryBufferType type) = 0;
    virtual void upload(GeometryBufferType type, void const* data, uint64_t numBytes) = 0;
    virtual void download(GeometryBufferType type, void* data, uint64_t numBytes) const = 0;
    virtual void resize(GeometryBufferType type, uint64_t numBytes) = 0;  // contents are not kept

    // Grows every buffer whose count reaches its capacity to max(initial capacity, 2 x count) and stores the
    // counts, with the shadow grid count taken from the description.
    void ensureCapacity(NumRenderObjects const& numRenderObjects, ShadowGridDescription const& shadowGridDescription);

    NumRenderObjects getNumRenderObjects() const { return _numRenderObjects; }
    ShadowGridDescription getShadowGridDescription() const { return _shadowGridDescription; }
    uint64_t getGeneration(GeometryBufferType type) const;  // raised by every resize of that buffer
    uint64_t getCapacity(GeometryBufferType type) const;    // elements

    std::vector<DetonationEventVertexData> downloadDetonationEvents() const;

private:
    NumRenderObjects _numRenderObjects;
    ShadowGridDescription _shadowGridDescription;
    uint64_t _generation[GeometryBufferType_Count] = {};
    uint64_t _capacity[GeometryBufferType_Count] = {};
};
using GeometryBuffers = std::shared_ptr<_GeometryBuffers>;
