#pragma once

#include <cstddef>
#include <cstdint>

#include "Creature.cuh"
#include "Engine/Impl/Kernels/CellTypes/CellTypeProperties.cuh"
#include "Engine/Impl/Kernels/CellTypes/NeuralNet.cuh"
#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "EntityEnums.cuh"

// Signal channels followed by memory values.
constexpr int NEURONS_PER_CELL = STANDARD_NEURONS_PER_CELL + MEMORY_NEURONS_PER_CELL;

// Constructor spawning-point index: the cell is no spawned seed / its spawning point no longer exists.
constexpr uint32_t SPAWNING_POINT_INDEX_NONE = 4294967295u;
constexpr uint32_t SPAWNING_POINT_INDEX_LOST = 4294967294u;

struct Object;

struct Connection
{
    Object* object;
    float distance;           // rest length of the spring
    float angleFromPrevious;  // reference angle to the previous connection, degrees
};

struct Solid
{
    float energy;

    // Scratch of the rigid-cluster kernels, valid only while they run; the sums live on the representative.
    uint32_t clusterIndex;
    uint32_t clusterBoundaryFlags;
    float2 clusterPositionSum;
    float2 clusterVelocitySum;
    float clusterAngularMomentum;
    float clusterMomentOfInertia;
    uint32_t clusterSize;
};

struct Fluid
{
    float energy;
    float glow;
};

struct FreeCell
{
    float energy;
    uint32_t age;
    uint8_t event;
    uint8_t eventCounter;
    float2 eventPos;
};

constexpr int32_t INFINITE_CONCATENATIONS = 2147483647;

struct Constructor
{
    uint32_t autoTriggerInterval;  // 0: triggered by signal channel #0
    float constructionAngle;
    uint8_t provideEnergy;
    float reservedEnergy;
    bool separation;
    uint8_t numBranches;
    int32_t numConcatenations;  // INFINITE_CONCATENATIONS = no end
    uint32_t spawningPointIndex;
    uint16_t geneIndex;
    uint64_t lastConstructedCellId;  // VALUE_NOT_SET_UINT64 = none
    uint16_t currentOffspring;
    Creature* offspringCreature;
    bool needsExternalEnergy;
    bool readyToConstruct;

    __device__ __inline__ bool isSpawnedSeed() const { return spawningPointIndex != SPAWNING_POINT_INDEX_NONE; }
    __device__ __inline__ bool hasSpawningPoint() const
    {
        return spawningPointIndex != SPAWNING_POINT_INDEX_NONE && spawningPointIndex != SPAWNING_POINT_INDEX_LOST;
    }
    __device__ __inline__ bool diesAfterOffspring() const { return isSpawnedSeed() && separation; }
    __device__ __inline__ bool isBoundToSpawningPoint() const { return isSpawnedSeed() && !separation; }
};

enum CellEvent_ : uint8_t
{
    CellEvent_None = 0,
    CellEvent_Attacking = 1,
    CellEvent_Attacked = 2,
    CellEvent_Detonating = 3,
};

constexpr uint8_t NO_FOOD_COLOR = 15;

struct Cell
{
    float usableEnergy;
    float rawEnergy;
    float frontAngle;  // relative to the first connection; VALUE_NOT_SET_FLOAT = none
    uint32_t age;
    uint32_t cellState;
    uint32_t activationTime;
    uint32_t headUpdateId;
    uint32_t concatenationIndex;
    uint16_t nodeIndex;
    uint16_t geneIndex;
    uint16_t constructionId;
    uint8_t branchIndex;
    uint8_t lastUpdate;
    bool headCell;
    bool hasConstructor;
    uint8_t foodColorAndShare;  // low 4 bits food colour (NO_FOOD_COLOR = none), high 4 bits its share
    uint8_t foodShare;          // fraction of rawEnergy that is food, in 255ths
    uint32_t cellType;
    Creature* creature;
    NeuralNet* neuralNetwork;  // null = none
    float neuralActivity[NEURONS_PER_CELL];
    float nextNeuralActivity[NEURONS_PER_CELL];
    uint8_t event;
    uint8_t eventCounter;
    uint8_t highlightIntensity;
    uint8_t activityGlow;
    uint16_t glowUpdateTimestep;
    uint8_t digestionGlow;
    uint8_t fillingGlow;
    float2 eventPos;
    CellTypeProperties cellTypeData;
    Constructor constructor;

    // Written by the first cell-state substep, consumed and cleared by the second; nothing between steps.
    uint32_t futureCellState;
    uint32_t futureHeadUpdateId;
    float futureFrontAngle;

    static __device__ __inline__ bool isSameCreature(Cell const& a, Cell const& b) { return a.creature == b.creature; }

    __device__ __inline__ uint8_t getFoodColor() const { return foodColorAndShare & 0xf; }
    __device__ __inline__ uint8_t getFoodColorShare() const { return foodColorAndShare >> 4; }

    __device__ __inline__ float getEnergy() const
    {
        auto result = usableEnergy + rawEnergy;
        if (cellType == CellType_Depot) {
            result += cellTypeData.depot.storedUsableEnergy;
        }
        if (hasConstructor) {
            result += constructor.reservedEnergy;
        }
        return result;
    }

    __device__ __inline__ uint8_t getRenderedActivityTarget() const
    {
        if (event == CellEvent_Attacked && eventCounter != 0) {
            return 255;
        }
        auto value = neuralActivity[0] / 2;
        value = value < 0 ? 0.0f : (value > 1 ? 1.0f : value);
        return static_cast<uint8_t>(value * 255 + 0.5f);
    }

    __device__ __inline__ uint8_t getRenderedDigestionTarget() const
    {
        if (event != CellEvent_Attacked) {
            return 0;
        }
        auto value = static_cast<int>(eventCounter) * 255 / 10;
        return static_cast<uint8_t>(value < 255 ? value : 255);
    }

    __device__ __inline__ void initRenderingData()
    {
        activityGlow = getRenderedActivityTarget();
        digestionGlow = getRenderedDigestionTarget();
        glowUpdateTimestep = 0;
        fillingGlow = 0;
        foodColorAndShare = NO_FOOD_COLOR;
        foodShare = 0;
    }
};

union ObjectTypeData
{
    Solid solid;
    Fluid fluid;
    FreeCell freeCell;
    Cell cell;
};

enum ObjectFlags_ : uint8_t
{
    ObjectFlags_Static = 1 << 0,
    ObjectFlags_Detached = 1 << 1,
    ObjectFlags_Sticky = 1 << 2,
};

// A solid particle, fluid particle, free cell or cell of a creature.
struct Object
{
    float2 pos;  // inside [0, width) x [0, height)
    float2 vel;
    float density;
    uint32_t type;
    float stiffness;
    uint8_t numConnections;
    uint8_t color;
    uint8_t selected;  // 0 no, 1 selected, 2 selected through its connections
    uint8_t flags;
    uint64_t tag;  // scratch words: their meaning belongs to the kernel sequence that initialised them
    uint64_t scratch;
    uint32_t lock;  // 0 free, 1 taken
    uint64_t id;
    Connection connections[MAX_OBJECT_CONNECTIONS];
    ObjectTypeData typeData;

    __device__ __inline__ bool isStatic() const { return (flags & ObjectFlags_Static) != 0; }
    __device__ __inline__ void setStatic(bool value) { setFlag(ObjectFlags_Static, value); }
    __device__ __inline__ bool detached() const { return (flags & ObjectFlags_Detached) != 0; }
    __device__ __inline__ void setDetached(bool value) { setFlag(ObjectFlags_Detached, value); }
    __device__ __inline__ bool isSticky() const { return (flags & ObjectFlags_Sticky) != 0; }
    __device__ __inline__ void setSticky(bool value) { setFlag(ObjectFlags_Sticky, value); }

    __device__ __inline__ bool tryLock() { return atomicExch(&lock, 1u) == 0; }

    __device__ __inline__ void getLock()
    {
        while (!tryLock()) {
            __nanosleep(32);
        }
    }

    __device__ __inline__ void releaseLock()
    {
        __threadfence();
        atomicExch(&lock, 0u);
    }

    __device__ __inline__ int getConnectionIndex(Object const* other) const
    {
        for (int i = 0; i < numConnections; ++i) {
            if (connections[i].object == other) {
                return i;
            }
        }
        return -1;
    }

    __device__ __inline__ Connection& getConnection(int index) { return connections[index]; }
    __device__ __inline__ Object* getConnectedObject(int index) const { return connections[index].object; }

    __device__ __inline__ float getEnergy() const
    {
        switch (type) {
        case ObjectType_Solid:
            return typeData.solid.energy;
        case ObjectType_Fluid:
            return typeData.fluid.energy;
        case ObjectType_FreeCell:
            return typeData.freeCell.energy;
        default:
            return typeData.cell.getEnergy();
        }
    }

    __device__ __inline__ Cell& getCell() { return typeData.cell; }
    __device__ __inline__ Cell const& getCell() const { return typeData.cell; }

private:
    __device__ __inline__ void setFlag(uint8_t flag, bool value) { flags = value ? (flags | flag) : (flags & ~flag); }
};

// The parts of an object's record that per-object loops read, for Array::prefetchForLaterThread.
namespace ObjectRecordPart
{
    // pos ... flags: what the grids copy of an object.
    constexpr PrefetchedBytes Light{offsetof(Object, pos), offsetof(Object, flags)};
    // type ... flags: what a loop reads to skip an object by its type, connections or flags.
    constexpr PrefetchedBytes Kind{offsetof(Object, type), offsetof(Object, flags)};
    // pos ... scratch: what the motion integration reads and writes.
    constexpr PrefetchedBytes Motion{offsetof(Object, pos), offsetof(Object, scratch) + sizeof(uint64_t) - 1};
    constexpr PrefetchedBytes Tag{offsetof(Object, tag), offsetof(Object, tag) + sizeof(uint64_t) - 1};
    constexpr PrefetchedBytes Scratch{offsetof(Object, scratch), offsetof(Object, scratch) + sizeof(uint64_t) - 1};
}
