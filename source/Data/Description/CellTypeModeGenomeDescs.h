/*
 * Plain settings records, one per mode, that the genome's cell types hold as variant alternatives.
 * The default member values make each record usable as it is constructed, and the defaulted
 * comparisons cover all members, so a new member takes part in equality at once. No ranges are
 * enforced here.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "DescriptionConstants.h"

// The modes of the cell types in a genome node: the settings of the built cell without its run-time state.
// Alternatives come in the same order as those of the cell-side modes.

struct DetectEnergyGenomeDesc
{
    float _minDensity = 0.05f;

    bool operator==(DetectEnergyGenomeDesc const&) const = default;
};

struct DetectSolidGenomeDesc
{
    bool operator==(DetectSolidGenomeDesc const&) const = default;
};

struct DetectFreeCellGenomeDesc
{
    float _minDensity = 0.05f;
    // One bit per colour: 1023 is binary 1111111111, while 9 (1 + 8) admits only the colours of
    // bits 0 and 3.
    int32_t _restrictToColors = 1023;

    bool operator==(DetectFreeCellGenomeDesc const&) const = default;
};

struct DetectCreatureGenomeDesc
{
    // Each bound can be absent on its own, and an absent bound does not compare equal to a bound
    // of 0.
    std::optional<int32_t> _minNumCells;
    std::optional<int32_t> _maxNumCells;
    int32_t _restrictToColors = 1023;
    int32_t _restrictToLineage = 0;

    bool operator==(DetectCreatureGenomeDesc const&) const = default;
};

struct SquareSignalGenomeDesc
{
    // With 100 the signal stays at the maximum for 50 time steps and at the minimum for the next
    // 50.
    int32_t _period = 100;

    bool operator==(SquareSignalGenomeDesc const&) const = default;
};

struct SawtoothSignalGenomeDesc
{
    int32_t _period = 100;

    bool operator==(SawtoothSignalGenomeDesc const&) const = default;
};

struct AttackFreeCellGenomeDesc
{
    int32_t _restrictToColors = 1023;

    bool operator==(AttackFreeCellGenomeDesc const&) const = default;
};

struct AttackCreatureGenomeDesc
{
    bool operator==(AttackCreatureGenomeDesc const&) const = default;
};

// The initial angle and the current direction are run-time state and exist only in
// AutoBendingDesc.
struct AutoBendingGenomeDesc
{
    float _maxAngleDeviation = 0.2f;
    float _forwardBackwardRatio = 0.8f;

    bool operator==(AutoBendingGenomeDesc const&) const = default;
};

struct ManualBendingGenomeDesc
{
    float _maxAngleDeviation = 0.2f;
    float _forwardBackwardRatio = 0.8f;

    bool operator==(ManualBendingGenomeDesc const&) const = default;
};

struct AngleBendingGenomeDesc
{
    float _maxAngleDeviation = 0.2f;
    float _attractionRepulsionRatio = 0.8f;

    bool operator==(AngleBendingGenomeDesc const&) const = default;
};

// Leaves out the initial and last distance and the direction, which only AutoCrawlingDesc keeps.
struct AutoCrawlingGenomeDesc
{
    float _maxDistanceDeviation = 0.8f;
    float _forwardBackwardRatio = 0.8f;

    bool operator==(AutoCrawlingGenomeDesc const&) const = default;
};

struct ManualCrawlingGenomeDesc
{
    float _maxDistanceDeviation = 0.8f;
    float _forwardBackwardRatio = 0.8f;

    bool operator==(ManualCrawlingGenomeDesc const&) const = default;
};

struct DirectMovementGenomeDesc
{
    bool operator==(DirectMovementGenomeDesc const&) const = default;
};

struct ReconnectSolidGenomeDesc
{
    bool operator==(ReconnectSolidGenomeDesc const&) const = default;
};

struct ReconnectFreeCellGenomeDesc
{
    int32_t _restrictToColors = 1023;

    bool operator==(ReconnectFreeCellGenomeDesc const&) const = default;
};

struct ReconnectCreatureGenomeDesc
{
    std::optional<int32_t> _minNumCells;
    std::optional<int32_t> _maxNumCells;
    int32_t _restrictToColors = 1023;
    int32_t _restrictToLineage = 0;

    bool operator==(ReconnectCreatureGenomeDesc const&) const = default;
};

struct SignalDelayGenomeDesc
{
    // Counted in cycles; on the cell side it is also the ring buffer size, whose fill level and
    // index are not part of the genome.
    int32_t _delay = 10;

    bool operator==(SignalDelayGenomeDesc const&) const = default;
};

struct SignalRecorderGenomeDesc
{
    bool _readOnly = true;
    // Kept here although the state and the read counter of SignalRecorderDesc are not: it belongs
    // to the preset entries of the node.
    int32_t _numWrittenSignalEntries = 0;

    bool operator==(SignalRecorderGenomeDesc const&) const = default;
};

struct SignalStorageGenomeDesc
{
    bool _readOnly = true;

    bool operator==(SignalStorageGenomeDesc const&) const = default;
};

struct SignalIntegratorGenomeDesc
{
    // At 0.5 a stored 0 and a constant signal of 1 give 0.5, then 0.75.
    float _newSignalWeight = 0.5f;

    bool operator==(SignalIntegratorGenomeDesc const&) const = default;
};

struct SenderGenomeDesc
{
    int32_t _range = 15;
    bool _oneway = true;

    bool operator==(SenderGenomeDesc const&) const = default;
};

struct ReceiverGenomeDesc
{
    int32_t _restrictToColors = 1023;
    int32_t _restrictToLineage = 0;

    bool operator==(ReceiverGenomeDesc const&) const = default;
};

// One preset buffer entry of a memory node.
struct SignalEntryGenomeDesc
{
    // Starts with one zero per neuron. The length is not fixed by the type, so code that changes
    // it has to keep it at STANDARD_NEURONS_PER_CELL if it indexes by channel.
    std::vector<float> _channels = std::vector<float>(STANDARD_NEURONS_PER_CELL, 0.0f);

    bool operator==(SignalEntryGenomeDesc const&) const = default;
};
