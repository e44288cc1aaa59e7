#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Base/Vector2D.h"
#include "DescriptionConstants.h"

// The modes of the cell types in the world: the alternatives of the _mode variants of the cell-type records.
// A colour set is a bit set over the ten colours (1023: all); a lineage restriction is 0 none, 1 same
// lineage only, 2 other lineages only.

struct DetectEnergyDesc
{
    float _minDensity = 0.05f;  // minimum density of energy particles for a match, 0 ... 1

    bool operator==(DetectEnergyDesc const&) const = default;
};

struct DetectSolidDesc
{
    bool operator==(DetectSolidDesc const&) const = default;
};

struct DetectFreeCellDesc
{
    float _minDensity = 0.05f;
    int32_t _restrictToColors = 1023;

    bool operator==(DetectFreeCellDesc const&) const = default;
};

struct DetectCreatureDesc
{
    std::optional<int32_t> _minNumCells;
    std::optional<int32_t> _maxNumCells;
    int32_t _restrictToColors = 1023;
    int32_t _restrictToLineage = 0;

    bool operator==(DetectCreatureDesc const&) const = default;
};

struct SquareSignalDesc
{
    int32_t _period = 100;  // time steps; maximum in the first half, minimum in the second

    bool operator==(SquareSignalDesc const&) const = default;
};

struct SawtoothSignalDesc
{
    int32_t _period = 100;  // time steps; rises linearly from minimum to maximum

    bool operator==(SawtoothSignalDesc const&) const = default;
};

struct AttackFreeCellDesc
{
    int32_t _restrictToColors = 1023;

    bool operator==(AttackFreeCellDesc const&) const = default;
};

struct AttackCreatureDesc
{
    bool operator==(AttackCreatureDesc const&) const = default;
};

// Deviations are fractions of the available range; a forward/backward ratio of 0.5 makes both strokes cancel.
struct AutoBendingDesc
{
    float _maxAngleDeviation = 0.2f;
    float _forwardBackwardRatio = 0.8f;
    std::optional<float> _initialAngle;
    bool _forward = true;

    bool operator==(AutoBendingDesc const&) const = default;
};

struct ManualBendingDesc
{
    float _maxAngleDeviation = 0.2f;
    float _forwardBackwardRatio = 0.8f;
    std::optional<float> _initialAngle;
    float _lastAngleDelta = 0;

    bool operator==(ManualBendingDesc const&) const = default;
};

struct AngleBendingDesc
{
    float _maxAngleDeviation = 0.2f;
    float _attractionRepulsionRatio = 0.8f;
    std::optional<float> _initialAngle;

    bool operator==(AngleBendingDesc const&) const = default;
};

struct AutoCrawlingDesc
{
    float _maxDistanceDeviation = 0.8f;
    float _forwardBackwardRatio = 0.8f;
    std::optional<float> _initialDistance;
    float _lastActualDistance = 0;
    bool _forward = true;

    bool operator==(AutoCrawlingDesc const&) const = default;
};

struct ManualCrawlingDesc
{
    float _maxDistanceDeviation = 0.8f;
    float _forwardBackwardRatio = 0.8f;
    std::optional<float> _initialDistance;
    float _lastActualDistance = 0;
    float _lastDistanceDelta = 0;

    bool operator==(ManualCrawlingDesc const&) const = default;
};

struct DirectMovementDesc
{
    bool operator==(DirectMovementDesc const&) const = default;
};

struct ReconnectSolidDesc
{
    bool operator==(ReconnectSolidDesc const&) const = default;
};

struct ReconnectFreeCellDesc
{
    int32_t _restrictToColors = 1023;

    bool operator==(ReconnectFreeCellDesc const&) const = default;
};

struct ReconnectCreatureDesc
{
    std::optional<int32_t> _minNumCells;
    std::optional<int32_t> _maxNumCells;
    int32_t _restrictToColors = 1023;
    int32_t _restrictToLineage = 0;

    bool operator==(ReconnectCreatureDesc const&) const = default;
};

struct SignalDelayDesc
{
    int32_t _delay = 10;  // cycles of delay, also the size of the ring buffer
    int32_t _numSignalEntriesInitialized = 0;
    int32_t _ringBufferIndex = 0;

    bool operator==(SignalDelayDesc const&) const = default;
};

struct SignalRecorderDesc
{
    bool _readOnly = true;  // only reads from the buffer, never overwrites it
    uint8_t _state = 0;
    int32_t _numWrittenSignalEntries = 0;
    int32_t _numReadSignalEntries = 0;

    bool operator==(SignalRecorderDesc const&) const = default;
};

struct SignalStorageDesc
{
    bool _readOnly = true;

    bool operator==(SignalStorageDesc const&) const = default;
};

struct SignalIntegratorDesc
{
    // Weight of the current signal in the running average: 0 freezes the stored value, 1 means no smoothing.
    float _newSignalWeight = 0.5f;

    bool operator==(SignalIntegratorDesc const&) const = default;
};

struct SenderDesc
{
    int32_t _range = 15;
    // Only receivers deviating by more than 100 degrees from the direction encoded in channel #1.
    bool _oneway = true;

    bool operator==(SenderDesc const&) const = default;
};

struct ReceiverDesc
{
    int32_t _restrictToColors = 1023;
    int32_t _restrictToLineage = 0;

    bool operator==(ReceiverDesc const&) const = default;
};

// The latest match of a sensor.
struct SensorLastMatchDesc
{
    uint16_t _creatureIdPart = 0;  // part of the matched creature's id
    RealVector2D _pos;

    bool operator==(SensorLastMatchDesc const&) const = default;
};

// One buffer entry of a memory cell.
struct SignalEntryDesc
{
    std::vector<float> _channels = std::vector<float>(STANDARD_NEURONS_PER_CELL, 0.0f);

    bool operator==(SignalEntryDesc const&) const = default;
};
