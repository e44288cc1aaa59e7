#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "CellTypeModeDescs.h"
#include "DescriptionEnums.h"

// The cell types in the world, the alternatives of CellDesc::_cellType in CellType order. The getMode
// accessors return the index of the alternative held by _mode.

struct BaseDesc
{
    bool operator==(BaseDesc const&) const = default;
};

struct DepotDesc
{
    float _storageLimit = 200.0f;  // maximum usable energy the depot can store
    float _storedUsableEnergy = 0;

    bool operator==(DepotDesc const&) const = default;
};

using SensorModeDesc = std::variant<DetectEnergyDesc, DetectSolidDesc, DetectFreeCellDesc, DetectCreatureDesc>;
struct SensorDesc
{
    bool _autoTrigger = true;  // scan every cycle instead of only when channel #0 exceeds the trigger threshold
    // Attackers of the same creature may attack the creatures detected in this cycle's creature scan.
    bool _tagForAttackers = true;
    SensorModeDesc _mode = DetectCreatureDesc();
    int32_t _minRange = 0;
    int32_t _maxRange = 255;
    std::optional<SensorLastMatchDesc> _lastMatch;

    SensorMode getMode() const;

    bool operator==(SensorDesc const&) const = default;
};

using GeneratorModeDesc = std::variant<SquareSignalDesc, SawtoothSignalDesc>;
struct GeneratorDesc
{
    bool _additive = false;  // adds the generated value to channel #0 instead of overwriting it
    float _minValue = -1.0f;
    float _maxValue = 1.0f;
    int32_t _timeOffset = 0;  // phase shift in time steps
    GeneratorModeDesc _mode = SquareSignalDesc();
    int32_t _numPulses = 0;

    GeneratorMode getMode() const;

    bool operator==(GeneratorDesc const&) const = default;
};

using AttackerModeDesc = std::variant<AttackFreeCellDesc, AttackCreatureDesc>;
struct AttackerDesc
{
    AttackerModeDesc _mode = AttackFreeCellDesc();

    AttackerMode getMode() const;

    bool operator==(AttackerDesc const&) const = default;
};

struct InjectorDesc
{
    int32_t _geneIndex = 0;  // set in the constructor of the injected cell

    bool operator==(InjectorDesc const&) const = default;
};

using MuscleModeDesc = std::variant<AutoBendingDesc, ManualBendingDesc, AngleBendingDesc, AutoCrawlingDesc, ManualCrawlingDesc, DirectMovementDesc>;
struct MuscleDesc
{
    MuscleModeDesc _mode = AutoBendingDesc();
    float _lastMovementX = 0;
    float _lastMovementY = 0;

    MuscleMode getMode() const;

    bool operator==(MuscleDesc const&) const = default;
};

struct DefenderDesc
{
    DefenderMode _mode = DefenderMode_AntiAttacker;

    bool operator==(DefenderDesc const&) const = default;
};

using ReconnectorModeDesc = std::variant<ReconnectSolidDesc, ReconnectFreeCellDesc, ReconnectCreatureDesc>;
struct ReconnectorDesc
{
    ReconnectorModeDesc _mode = ReconnectSolidDesc();

    ReconnectorMode getMode() const;

    bool operator==(ReconnectorDesc const&) const = default;
};

struct DetonatorDesc
{
    DetonatorState _state = DetonatorState_Ready;
    int32_t _countdown = 60;  // cycles from the trigger to the explosion; one cycle is 6 time steps

    bool operator==(DetonatorDesc const&) const = default;
};

struct DigestorDesc
{
    // Share of raw energy taken from connected cells and passed on to connected digestors instead of converted.
    float _rawEnergyConductivity = 0.5f;

    bool operator==(DigestorDesc const&) const = default;
};

using MemoryModeDesc = std::variant<SignalDelayDesc, SignalRecorderDesc, SignalStorageDesc, SignalIntegratorDesc>;
struct MemoryDesc
{
    MemoryModeDesc _mode = SignalDelayDesc();
    std::vector<SignalEntryDesc> _signalEntries;
    uint16_t _channelBitMask = 65535;  // channels overwritten with stored values; the others pass through

    MemoryMode getMode() const;

    bool operator==(MemoryDesc const&) const = default;
};

using CommunicatorModeDesc = std::variant<SenderDesc, ReceiverDesc>;
struct CommunicatorDesc
{
    CommunicatorModeDesc _mode = SenderDesc();

    CommunicatorMode getMode() const;

    bool operator==(CommunicatorDesc const&) const = default;
};

struct VoidDesc
{
    bool operator==(VoidDesc const&) const = default;
};

using CellTypeDesc = std::variant<
    BaseDesc,
    DepotDesc,
    SensorDesc,
    GeneratorDesc,
    AttackerDesc,
    InjectorDesc,
    MuscleDesc,
    DefenderDesc,
    ReconnectorDesc,
    DetonatorDesc,
    DigestorDesc,
    MemoryDesc,
    CommunicatorDesc,
    VoidDesc>;
