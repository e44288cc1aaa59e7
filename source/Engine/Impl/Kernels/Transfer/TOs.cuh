#pragma once

#include <cstdint>

#include "Data/Description/DescriptionConstants.h"
#include "Engine/Impl/Kernels/Construction/MutationRates.cuh"
#include "Engine/Impl/Kernels/Core/NotSetValues.cuh"
#include "GpuRuntime/DevicePrelude.h"

// Transfer objects: the only form in which world content crosses between host and device memory. Records
// hold no pointers; they refer to each other by index into the arrays of the same block and to variable
// data by byte offset into the block's heap, so a block can be copied array by array and stays valid.
// Host and device compile these declarations alike (natural alignment), so no field may change width.

// "none" for a 64-bit id or index in the records below.
constexpr uint64_t TO_VALUE_NOT_SET = 9223372036854775807ull;
// A seed whose spawning point no longer exists.
constexpr uint64_t TO_SPAWNING_POINT_LOST = TO_VALUE_NOT_SET - 1;

constexpr int NUM_MUTATION_RATES = 49;

struct Float2TO
{
    float x;
    float y;
};

struct ArraySizesForTOs
{
    uint64_t creatures;
    uint64_t genomes;
    uint64_t genes;
    uint64_t nodes;
    uint64_t objects;
    uint64_t energies;
    uint64_t heap;  // bytes
    uint64_t spawningPoints;
};

struct ConnectionTO
{
    uint64_t objectIndex;  // TO_VALUE_NOT_SET: the partner is not in the block
    float distance;
    float angleFromPrevious;
};

struct SolidTO
{
    float energy;
};

struct FluidTO
{
    float energy;
    float glow;
};

struct FreeCellTO
{
    float energy;
    uint32_t age;
};

// Cell-type data of a cell.

struct DepotTO
{
    float storageLimit;
    float storedUsableEnergy;
};

struct DetectEnergyTO
{
    float minDensity;
};

struct DetectFreeCellTO
{
    float minDensity;
    uint16_t restrictToColors;
};

struct DetectCreatureTO
{
    int32_t minNumCells;  // 0 = none
    int32_t maxNumCells;  // 0 = none
    uint16_t restrictToColors;
    uint32_t restrictToLineage;
};

union SensorModeTO
{
    DetectEnergyTO detectEnergy;
    DetectFreeCellTO detectFreeCell;
    DetectCreatureTO detectCreature;
};

struct alignas(8) SensorLastMatchTO
{
    uint16_t creatureIdPart;
    Float2TO pos;
};

struct SensorTO
{
    uint8_t autoTrigger;
    uint8_t tagForAttackers;
    uint32_t mode;
    SensorModeTO modeData;
    uint16_t minRange;
    uint16_t maxRange;
    uint8_t hasLastMatch;
    SensorLastMatchTO lastMatch;
};

struct GeneratorTO
{
    uint8_t additive;
    float minValue;
    float maxValue;
    uint32_t timeOffset;
    uint32_t mode;
    uint32_t period;
    uint32_t numPulses;
};

struct AttackerTO
{
    uint32_t mode;
    uint16_t restrictToColors;  // free-cell mode only
};

struct InjectorTO
{
    uint16_t geneIndex;
};

struct AutoBendingTO
{
    float maxAngleDeviation;
    float forwardBackwardRatio;
    float initialAngle;  // VALUE_NOT_SET_FLOAT = none
    uint8_t forward;
};

struct ManualBendingTO
{
    float maxAngleDeviation;
    float forwardBackwardRatio;
    float initialAngle;  // VALUE_NOT_SET_FLOAT = none
    float lastAngleDelta;
};

struct AngleBendingTO
{
    float maxAngleDeviation;
    float attractionRepulsionRatio;
    float initialAngle;  // VALUE_NOT_SET_FLOAT = none
};

struct AutoCrawlingTO
{
    float maxDistanceDeviation;
    float forwardBackwardRatio;
    float initialDistance;  // VALUE_NOT_SET_FLOAT = none
    float lastActualDistance;
    uint8_t forward;
};

struct ManualCrawlingTO
{
    float maxDistanceDeviation;
    float forwardBackwardRatio;
    float initialDistance;  // VALUE_NOT_SET_FLOAT = none
    float lastActualDistance;
    float lastDistanceDelta;
};

union MuscleModeTO
{
    AutoBendingTO autoBending;
    ManualBendingTO manualBending;
    AngleBendingTO angleBending;
    AutoCrawlingTO autoCrawling;
    ManualCrawlingTO manualCrawling;
};

struct MuscleTO
{
    uint32_t mode;
    MuscleModeTO modeData;
    float lastMovementX;
    float lastMovementY;
};

struct DefenderTO
{
    uint32_t mode;
};

struct ReconnectFreeCellTO
{
    uint16_t restrictToColors;
};

struct ReconnectCreatureTO
{
    int32_t minNumCells;  // 0 = none
    int32_t maxNumCells;  // 0 = none
    uint16_t restrictToColors;
    uint32_t restrictToLineage;
};

union ReconnectorModeTO
{
    ReconnectFreeCellTO reconnectFreeCell;
    ReconnectCreatureTO reconnectCreature;
};

struct ReconnectorTO
{
    uint32_t mode;
    ReconnectorModeTO modeData;
};

struct DetonatorTO
{
    uint32_t state;
    uint32_t countdown;
};

struct DigestorTO
{
    float rawEnergyConductivity;
};

struct SignalDelayTO
{
    uint8_t delay;
    uint8_t numSignalEntriesInitialized;
    uint8_t ringBufferIndex;
};

struct SignalRecorderTO
{
    uint8_t readOnly;
    uint8_t state;
    uint8_t numWrittenSignalEntries;
    uint8_t numReadSignalEntries;
};

struct SignalStorageTO
{
    uint8_t readOnly;
};

struct SignalIntegratorTO
{
    float newSignalWeight;
};

union MemoryModeTO
{
    SignalDelayTO signalDelay;
    SignalRecorderTO signalRecorder;
    SignalStorageTO signalStorage;
    SignalIntegratorTO signalIntegrator;
};

struct MemoryTO
{
    uint32_t mode;
    MemoryModeTO modeData;
    uint8_t numSignalEntries;
    uint16_t channelBitMask;
    uint64_t signalEntriesOffset;  // numSignalEntries entries of STANDARD_NEURONS_PER_CELL floats
};

struct SenderTO
{
    uint8_t range;
    uint8_t oneway;
};

struct ReceiverTO
{
    uint16_t restrictToColors;
    uint32_t restrictToLineage;
};

union CommunicatorModeTO
{
    SenderTO sender;
    ReceiverTO receiver;
};

struct CommunicatorTO
{
    uint32_t mode;
    CommunicatorModeTO modeData;
};

union alignas(8) CellTypeTO
{
    DepotTO depot;
    SensorTO sensor;
    GeneratorTO generator;
    AttackerTO attacker;
    InjectorTO injector;
    MuscleTO muscle;
    DefenderTO defender;
    ReconnectorTO reconnector;
    DetonatorTO detonator;
    DigestorTO digestor;
    MemoryTO memory;
    CommunicatorTO communicator;
};

struct ConstructorTO
{
    uint32_t autoTriggerInterval;  // 0 = none
    float constructionAngle;
    uint8_t provideEnergy;
    float reservedEnergy;
    uint8_t separation;
    uint8_t numBranches;
    uint32_t numConcatenations;
    uint64_t spawningPointId;     // TO_VALUE_NOT_SET = none, TO_SPAWNING_POINT_LOST = point no longer exists
    uint64_t spawningPointIndex;  // TO_VALUE_NOT_SET = not in the block
    uint16_t geneIndex;
    uint64_t lastConstructedCellId;  // TO_VALUE_NOT_SET = none
    uint16_t currentOffspring;
};

struct NeuralNetTO
{
    int8_t weights[NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS];  // raw weights, one row per output
    float biases[NEURAL_NET_OUTPUTS];
    uint8_t activationFunctions[NEURAL_NET_OUTPUTS];
    float connectionWeights[MAX_OBJECT_CONNECTIONS];
};

struct alignas(8) CellTO
{
    float usableEnergy;
    float rawEnergy;
    float frontAngle;  // VALUE_NOT_SET_FLOAT = none
    uint32_t age;
    uint32_t cellState;
    uint64_t creatureIndex;
    uint16_t nodeIndex;
    uint16_t geneIndex;
    uint16_t constructionId;
    uint32_t concatenationIndex;
    uint8_t branchIndex;
    uint64_t neuralNetworkOffset;
    float signals[STANDARD_NEURONS_PER_CELL];
    float memory[MEMORY_NEURONS_PER_CELL];
    uint32_t cellType;
    CellTypeTO cellTypeData;
    uint8_t hasConstructor;
    ConstructorTO constructor;
    uint32_t activationTime;
    uint8_t lastUpdate;
    uint32_t headUpdateId;
    uint8_t headCell;
    uint8_t event;
    uint8_t eventCounter;
    Float2TO eventPos;
    uint8_t highlightIntensity;
};

union alignas(8) ObjectTypeTO
{
    SolidTO solid;
    FluidTO fluid;
    FreeCellTO freeCell;
    CellTO cell;
};

enum ObjectTOFlags_ : uint8_t
{
    ObjectTOFlags_Static = 1 << 0,
    ObjectTOFlags_Sticky = 1 << 2,
};

struct ObjectTO
{
    uint64_t id;
    uint8_t numConnections;
    ConnectionTO connections[MAX_OBJECT_CONNECTIONS];
    Float2TO pos;
    Float2TO vel;
    float stiffness;
    uint8_t color;
    uint8_t flags;
    uint32_t objectType;
    ObjectTypeTO typeData;
    uint8_t selected;  // written only by the overlay read

    __host__ __device__ bool isStatic() const { return (flags & ObjectTOFlags_Static) != 0; }
    __host__ __device__ void setStatic(bool value) { setFlag(ObjectTOFlags_Static, value); }
    __host__ __device__ bool isSticky() const { return (flags & ObjectTOFlags_Sticky) != 0; }
    __host__ __device__ void setSticky(bool value) { setFlag(ObjectTOFlags_Sticky, value); }

private:
    __host__ __device__ void setFlag(uint8_t flag, bool value) { flags = value ? (flags | flag) : (flags & ~flag); }
};

struct EnergyTO
{
    uint64_t id;
    float energy;
    alignas(8) Float2TO pos;
    Float2TO vel;
    uint8_t color;
    uint8_t selected;  // written only by the overlay read
};

struct CreatureTO
{
    uint64_t id;
    uint64_t ancestorId;  // TO_VALUE_NOT_SET = none
    uint32_t generation;
    uint32_t numCells;
    uint64_t genomeIndex;
    uint32_t mutationState;
    uint32_t lineageId;
    float accumulatedMutations;
    float accumulatedMutationsInLineage;
    uint32_t headUpdateId;
    uint32_t nextConstructionId;
    uint64_t deviceCreatureOffset;  // written by the GPU while creatures are created from the block
};

struct GenomeTO
{
    uint64_t id;
    char name[64];  // zero-terminated unless all 64 bytes are used
    int32_t numGenes;
    uint64_t geneArrayIndex;
    float frontAngle;
    uint8_t resistanceToInjection;
    uint8_t applyMetaMutations;
    MutationRates mutationRates;
    uint64_t deviceGenomeOffset;  // written by the GPU while genomes are created from the block
};

struct GeneTO
{
    char name[64];  // zero-terminated unless all 64 bytes are used
    uint32_t shape;
    float stiffness;
    float connectionDistance;
    uint8_t homogeneousCellType;
    int32_t numNodes;
    uint64_t nodeArrayIndex;
};

// Cell-type data of a genome node: the genome's variant of each cell type.

struct DepotGenomeTO
{
    float storageLimit;
};

struct SensorGenomeTO
{
    uint8_t autoTrigger;
    uint8_t tagForAttackers;
    uint32_t mode;
    SensorModeTO modeData;
    uint16_t minRange;
    uint16_t maxRange;
};

struct GeneratorGenomeTO
{
    uint8_t additive;
    float minValue;
    float maxValue;
    uint32_t timeOffset;
    uint32_t mode;
    uint32_t period;
};

struct BendingGenomeTO
{
    float maxAngleDeviation;
    float forwardBackwardRatio;
};

struct AngleBendingGenomeTO
{
    float maxAngleDeviation;
    float attractionRepulsionRatio;
};

struct CrawlingGenomeTO
{
    float maxDistanceDeviation;
    float forwardBackwardRatio;
};

union MuscleGenomeModeTO
{
    BendingGenomeTO autoBending;
    BendingGenomeTO manualBending;
    AngleBendingGenomeTO angleBending;
    CrawlingGenomeTO autoCrawling;
    CrawlingGenomeTO manualCrawling;
};

struct MuscleGenomeTO
{
    uint32_t mode;
    MuscleGenomeModeTO modeData;
};

struct DetonatorGenomeTO
{
    uint32_t countdown;
};

struct SignalDelayGenomeTO
{
    uint8_t delay;
};

struct SignalRecorderGenomeTO
{
    uint8_t readOnly;
    uint8_t numWrittenSignalEntries;
};

union MemoryGenomeModeTO
{
    SignalDelayGenomeTO signalDelay;
    SignalRecorderGenomeTO signalRecorder;
    SignalStorageTO signalStorage;
    SignalIntegratorTO signalIntegrator;
};

struct MemoryGenomeTO
{
    uint32_t mode;
    MemoryGenomeModeTO modeData;
    uint8_t numSignalEntries;
    uint16_t channelBitMask;
    uint64_t signalEntriesOffset;  // numSignalEntries entries of STANDARD_NEURONS_PER_CELL floats
};

union alignas(8) NodeCellTypeTO
{
    DepotGenomeTO depot;
    SensorGenomeTO sensor;
    GeneratorGenomeTO generator;
    AttackerTO attacker;
    InjectorTO injector;
    MuscleGenomeTO muscle;
    DefenderTO defender;
    ReconnectorTO reconnector;
    DetonatorGenomeTO detonator;
    DigestorTO digestor;
    MemoryGenomeTO memory;
    CommunicatorTO communicator;
};

struct ConstructorGenomeTO
{
    uint32_t autoTriggerInterval;  // 0 = none
    uint16_t geneIndex;
    float constructionAngle;
    uint8_t provideEnergy;
    uint8_t separation;
    uint8_t numBranches;
    uint32_t numConcatenations;
};

struct NodeTO
{
    float referenceAngle;
    uint32_t color;
    uint8_t restartConstruction;
    NeuralNetTO neuralNetwork;
    uint32_t cellType;
    NodeCellTypeTO cellTypeData;
    uint8_t hasConstructor;
    ConstructorGenomeTO constructor;
};

struct SpawningPointTO
{
    uint64_t id;
    Float2TO pos;
    Float2TO vel;
    uint32_t color;
    uint32_t mode;
    uint8_t separation;
    uint32_t interval;
    uint32_t numConcatenations;
    uint32_t autoTriggerInterval;
    uint16_t restrictToColors;
    uint32_t maxNumGenomes;
    uint32_t numGenomes;
    uint64_t genomesOffset;  // numGenomes SpawningPointGenomeTO entries; 0 when there are none
    float radius;
    uint32_t timestepsSinceSpawn;
    uint8_t selected;
    uint64_t deviceSpawningPointIndex;  // written by the GPU while spawning points are created from the block
};

// A list of these starts at a heap offset that is a multiple of 8.
struct SpawningPointGenomeTO
{
    uint64_t genomeIndex;
    uint32_t lineageId;
    uint32_t generation;
};

// One block of transfer objects. Each count lives in its own 64-bit cell in the same memory as its array,
// so device kernels can reserve records with an atomic add on it.
struct TOs
{
    ArraySizesForTOs capacities;
    uint64_t* numObjects;
    ObjectTO* objects;
    uint64_t* numEnergies;
    EnergyTO* energies;
    uint64_t* numSpawningPoints;
    SpawningPointTO* spawningPoints;
    uint64_t* numCreatures;
    CreatureTO* creatures;
    uint64_t* numGenomes;
    GenomeTO* genomes;
    uint64_t* numGenes;
    GeneTO* genes;
    uint64_t* numNodes;
    NodeTO* nodes;
    uint64_t* heapSize;
    uint8_t* heap;
};

// A block whose arrays lie in host memory.
using DataTO = TOs;
