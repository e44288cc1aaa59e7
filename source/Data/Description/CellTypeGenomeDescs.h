/*
 * Value types for the cell that a genome node describes. The choice is nested: the outer variant
 * selects the cell type, and types with configurable modes hold a second variant whose alternative
 * carries the settings of that mode. Assigning another alternative discards the settings of the
 * previous one. Equality runs memberwise through both levels, so records differ as soon as the
 * alternative or one setting differs.
 */
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "CellTypeModeGenomeDescs.h"
#include "DescriptionEnums.h"

// The cell types of a genome node, the alternatives of NodeDesc::_cellType in CellType order. The getMode
// accessors return the index of the alternative held by _mode, with the mode enumerations of the cell side.

struct BaseGenomeDesc
{
    bool operator==(BaseGenomeDesc const&) const = default;
};

// Carries only the capacity; the stored amount exists only in DepotDesc.
struct DepotGenomeDesc
{
    float _storageLimit = 200.0f;

    bool operator==(DepotGenomeDesc const&) const = default;
};

using SensorModeGenomeDesc = std::variant<DetectEnergyGenomeDesc, DetectSolidGenomeDesc, DetectFreeCellGenomeDesc, DetectCreatureGenomeDesc>;
struct SensorGenomeDesc
{
    bool _autoTrigger = true;
    bool _tagForAttackers = true;
    // Starts with the last alternative, so getMode of a new sensor returns 3, not 0 as for a
    // default-constructed variant.
    SensorModeGenomeDesc _mode = DetectCreatureGenomeDesc();
    int32_t _minRange = 0;
    int32_t _maxRange = 255;

    SensorMode getMode() const;

    bool operator==(SensorGenomeDesc const&) const = default;
};

using GeneratorModeGenomeDesc = std::variant<SquareSignalGenomeDesc, SawtoothSignalGenomeDesc>;
struct GeneratorGenomeDesc
{
    bool _additive = false;
    float _minValue = -1.0f;
    float _maxValue = 1.0f;
    int32_t _timeOffset = 0;
    GeneratorModeGenomeDesc _mode = SquareSignalGenomeDesc();

    GeneratorMode getMode() const;

    bool operator==(GeneratorGenomeDesc const&) const = default;
};

using AttackerModeGenomeDesc = std::variant<AttackFreeCellGenomeDesc, AttackCreatureGenomeDesc>;
struct AttackerGenomeDesc
{
    AttackerModeGenomeDesc _mode = AttackFreeCellGenomeDesc();

    AttackerMode getMode() const;

    bool operator==(AttackerGenomeDesc const&) const = default;
};

struct InjectorGenomeDesc
{
    // Refers to a gene by position, like _geneIndex of ConstructorGenomeDesc, so it has to follow
    // when genes are inserted, removed or reordered.
    int32_t _geneIndex = 0;

    bool operator==(InjectorGenomeDesc const&) const = default;
};

using MuscleModeGenomeDesc = std::
    variant<AutoBendingGenomeDesc, ManualBendingGenomeDesc, AngleBendingGenomeDesc, AutoCrawlingGenomeDesc, ManualCrawlingGenomeDesc, DirectMovementGenomeDesc>;
struct MuscleGenomeDesc
{
    MuscleModeGenomeDesc _mode = AutoBendingGenomeDesc();

    MuscleMode getMode() const;

    bool operator==(MuscleGenomeDesc const&) const = default;
};

struct DefenderGenomeDesc
{
    // A plain enumeration value instead of a variant, since the modes have no settings of their
    // own; hence there is no getMode.
    DefenderMode _mode = DefenderMode_AntiAttacker;

    bool operator==(DefenderGenomeDesc const&) const = default;
};

using ReconnectorModeGenomeDesc = std::variant<ReconnectSolidGenomeDesc, ReconnectFreeCellGenomeDesc, ReconnectCreatureGenomeDesc>;
struct ReconnectorGenomeDesc
{
    ReconnectorModeGenomeDesc _mode = ReconnectSolidGenomeDesc();

    ReconnectorMode getMode() const;

    bool operator==(ReconnectorGenomeDesc const&) const = default;
};

struct DetonatorGenomeDesc
{
    // The default differs from the 60 of DetonatorDesc, so a default node and a default cell
    // record do not carry the same countdown.
    int32_t _countdown = 10;

    bool operator==(DetonatorGenomeDesc const&) const = default;
};

struct DigestorGenomeDesc
{
    float _rawEnergyConductivity = 0.5f;

    bool operator==(DigestorGenomeDesc const&) const = default;
};

using MemoryModeGenomeDesc = std::variant<SignalDelayGenomeDesc, SignalRecorderGenomeDesc, SignalStorageGenomeDesc, SignalIntegratorGenomeDesc>;
struct MemoryGenomeDesc
{
    MemoryModeGenomeDesc _mode = SignalDelayGenomeDesc();
    // May be empty, and this record does not tie its length to the mode, such as to _delay of
    // SignalDelayGenomeDesc. Equality compares length, order and values.
    std::vector<SignalEntryGenomeDesc> _signalEntries;
    // One bit per channel: 65535 sets all sixteen, 65534 leaves out channel #0.
    uint16_t _channelBitMask = 65535;

    MemoryMode getMode() const;

    bool operator==(MemoryGenomeDesc const&) const = default;
};

using CommunicatorModeGenomeDesc = std::variant<SenderGenomeDesc, ReceiverGenomeDesc>;
struct CommunicatorGenomeDesc
{
    CommunicatorModeGenomeDesc _mode = SenderGenomeDesc();

    CommunicatorMode getMode() const;

    bool operator==(CommunicatorGenomeDesc const&) const = default;
};

// Has no members, so two of them are always equal; only the alternative held by CellTypeGenomeDesc
// tells it from BaseGenomeDesc.
struct VoidGenomeDesc
{
    bool operator==(VoidGenomeDesc const&) const = default;
};

using CellTypeGenomeDesc = std::variant<
    BaseGenomeDesc,
    DepotGenomeDesc,
    SensorGenomeDesc,
    GeneratorGenomeDesc,
    AttackerGenomeDesc,
    InjectorGenomeDesc,
    MuscleGenomeDesc,
    DefenderGenomeDesc,
    ReconnectorGenomeDesc,
    DetonatorGenomeDesc,
    DigestorGenomeDesc,
    MemoryGenomeDesc,
    CommunicatorGenomeDesc,
    VoidGenomeDesc>;
