#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Entities/EntityEnums.cuh"

// Properties of the cell types, one struct each, held in the union of a cell. Base and Void have none.

struct SignalEntry
{
    float channels[STANDARD_NEURONS_PER_CELL];
};

struct Depot
{
    float storageLimit;
    float storedUsableEnergy;
};

struct DetectEnergy
{
    float minDensity;
};

struct DetectFreeCell
{
    float minDensity;
    uint16_t restrictToColors;
};

struct DetectCreature
{
    uint16_t minNumCells;  // 0 = no limit
    uint16_t maxNumCells;  // 0 = no limit
    uint16_t restrictToColors;
    uint8_t restrictToLineage;  // 0 no, 1 same lineage, 2 other lineage
};

union SensorModeData
{
    DetectEnergy detectEnergy;
    DetectFreeCell detectFreeCell;
    DetectCreature detectCreature;
};

struct SensorLastMatch
{
    bool present;
    uint16_t creatureIdPart;
    float2 pos;
};

struct Sensor
{
    uint32_t mode;
    SensorModeData modeData;
    uint16_t minRange;
    uint16_t maxRange;
    SensorLastMatch lastMatch;
    bool autoTrigger;
    bool tagForAttackers;
};

struct Generator
{
    bool additive;
    float minValue;
    float maxValue;
    uint32_t timeOffset;
    uint32_t mode;
    int32_t period;
    uint32_t numPulses;
};

struct Attacker
{
    uint32_t mode;
    uint16_t restrictToColors;
};

struct Injector
{
    uint16_t geneIndex;
};

struct AutoBending
{
    float maxAngleDeviation;
    float forwardBackwardRatio;
    float initialAngle;
    bool forward;
};

struct ManualBending
{
    float maxAngleDeviation;
    float forwardBackwardRatio;
    float initialAngle;
    float lastAngleDelta;
};

struct AngleBending
{
    float maxAngleDeviation;
    float attractionRepulsionRatio;
    float initialAngle;
};

struct AutoCrawling
{
    float maxDistanceDeviation;
    float forwardBackwardRatio;
    float initialDistance;
    float lastActualDistance;
    bool forward;
};

struct ManualCrawling
{
    float maxDistanceDeviation;
    float forwardBackwardRatio;
    float initialDistance;
    float lastActualDistance;
    float lastDistanceDelta;
};

union MuscleModeData
{
    AutoBending autoBending;
    ManualBending manualBending;
    AngleBending angleBending;
    AutoCrawling autoCrawling;
    ManualCrawling manualCrawling;
};

struct Muscle
{
    uint32_t mode;
    MuscleModeData modeData;
    float lastMovementX;
    float lastMovementY;
};

struct Defender
{
    uint32_t mode;
};

struct ReconnectFreeCell
{
    uint16_t restrictToColors;
};

struct ReconnectCreature
{
    uint32_t minNumCells;  // 0 = no lower limit
    uint32_t maxNumCells;  // 0 = no upper limit
    uint16_t restrictToColors;
    uint32_t restrictToLineage;
};

union ReconnectorModeData
{
    ReconnectFreeCell reconnectFreeCell;
    ReconnectCreature reconnectCreature;
};

struct Reconnector
{
    uint32_t mode;
    ReconnectorModeData modeData;
};

struct Detonator
{
    uint32_t state;
    int32_t countdown;
};

struct Digestor
{
    float rawEnergyConductivity;
};

struct SignalDelay
{
    uint8_t delay;
    uint8_t numSignalEntriesInitialized;
    uint8_t ringBufferIndex;
};

struct SignalRecorder
{
    bool readOnly;
    uint8_t state;  // 0 idle, 1 recording, 2 playing back
    uint8_t numWrittenSignalEntries;
    uint8_t numReadSignalEntries;
};

struct SignalStorage
{
    bool readOnly;
};

struct SignalIntegrator
{
    float newSignalWeight;
};

union MemoryModeData
{
    SignalDelay signalDelay;
    SignalRecorder signalRecorder;
    SignalStorage signalStorage;
    SignalIntegrator signalIntegrator;
};

struct Memory
{
    uint32_t mode;
    MemoryModeData modeData;
    uint8_t numSignalEntries;
    uint16_t channelBitMask;
    SignalEntry* signalEntries;
};

struct Sender
{
    uint8_t range;
    bool oneway;
};

struct Receiver
{
    uint16_t restrictToColors;
    uint32_t restrictToLineage;
};

union CommunicatorModeData
{
    Sender sender;
    Receiver receiver;
};

struct Communicator
{
    uint32_t mode;
    CommunicatorModeData modeData;
};

union CellTypeProperties
{
    Depot depot;
    Sensor sensor;
    Generator generator;
    Attacker attacker;
    Injector injector;
    Muscle muscle;
    Defender defender;
    Reconnector reconnector;
    Detonator detonator;
    Digestor digestor;
    Memory memory;
    Communicator communicator;
};
