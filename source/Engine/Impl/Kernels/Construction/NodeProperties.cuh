#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/CellTypes/CellTypeProperties.cuh"

// The genome form of the cell-type properties: what a node tells the constructor to put into a new cell.
// Fields that only a living cell has (stored energy, last match, pulse counters, stroke state) are absent.

struct SignalEntryGenome
{
    float channels[STANDARD_NEURONS_PER_CELL];
};

struct DepotGenome
{
    float storageLimit;
};

struct DetectCreatureGenome
{
    int32_t minNumCells;  // 0 = no limit
    int32_t maxNumCells;  // 0 = no limit
    uint16_t restrictToColors;
    uint32_t restrictToLineage;
};

union SensorGenomeModeData
{
    DetectEnergy detectEnergy;
    DetectFreeCell detectFreeCell;
    DetectCreatureGenome detectCreature;
};

struct SensorGenome
{
    bool autoTrigger;
    bool tagForAttackers;
    uint32_t mode;
    SensorGenomeModeData modeData;
    uint16_t minRange;
    uint16_t maxRange;
};

struct GeneratorGenome
{
    bool additive;
    float minValue;
    float maxValue;
    uint32_t timeOffset;
    uint32_t mode;
    int32_t period;
};

struct BendingGenome
{
    float maxAngleDeviation;
    float forwardBackwardRatio;
};

struct AngleBendingGenome
{
    float maxAngleDeviation;
    float attractionRepulsionRatio;
};

struct CrawlingGenome
{
    float maxDistanceDeviation;
    float forwardBackwardRatio;
};

union MuscleGenomeModeData
{
    BendingGenome autoBending;
    BendingGenome manualBending;
    AngleBendingGenome angleBending;
    CrawlingGenome autoCrawling;
    CrawlingGenome manualCrawling;
};

struct MuscleGenome
{
    uint32_t mode;
    MuscleGenomeModeData modeData;
};

struct DetonatorGenome
{
    int32_t countdown;
};

struct SignalDelayGenome
{
    uint8_t delay;
};

struct SignalRecorderGenome
{
    bool readOnly;
    uint8_t numWrittenSignalEntries;
};

union MemoryGenomeModeData
{
    SignalDelayGenome signalDelay;
    SignalRecorderGenome signalRecorder;
    SignalStorage signalStorage;
    SignalIntegrator signalIntegrator;
};

struct MemoryGenome
{
    uint32_t mode;
    MemoryGenomeModeData modeData;
    uint8_t numSignalEntries;
    uint16_t channelBitMask;
    SignalEntryGenome* signalEntries;
};

union NodeProperties
{
    DepotGenome depot;
    SensorGenome sensor;
    GeneratorGenome generator;
    Attacker attacker;
    Injector injector;
    MuscleGenome muscle;
    Defender defender;
    Reconnector reconnector;
    DetonatorGenome detonator;
    Digestor digestor;
    MemoryGenome memory;
    Communicator communicator;
};
