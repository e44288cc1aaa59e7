/*
 * Copies fields between a description and its transfer object: every pair is named once, and the
 * direction object decides which side is written. Overload resolution does the dispatch, as the
 * description type together with the transfer object type picks the list. Where a cell type has
 * modes with data of their own, its list hands the active mode to a generic lambda, which usually
 * calls transferFields again with that mode and the record's modeData. Helpers with names of their
 * own hold lists shared by several records, and the overload for a cell then adds what a node
 * lacks.
 */
#pragma once

#include "Data/Description/CellTypeDescs.h"
#include "Data/Description/CellTypeGenomeDescs.h"
#include "Engine/Impl/DescTOConversion.h"

// Field lists of the cell types of cells and genome nodes against their transfer objects, run in both
// directions (see DescTOConversion.h). Where a cell and a node hold the same record one list serves both; the
// cell's list adds the running state that only a living cell has. The signal entries of a memory lie on the
// heap and are left to the callers.

// Sensor modes

template <typename Direction, OneOf<DetectEnergyDesc, DetectEnergyGenomeDesc> Mode>
void transferFields(Direction dir, Mode& mode, SensorModeTO& to)
{
    // Only the detectEnergy part of the mode record is touched. Which part is valid follows from
    // the mode value stored beside the mode data, so that value has to be looked at first.
    dir.field(mode._minDensity, to.detectEnergy.minDensity);
}

// The constraint keeps these overloads apart: with an unconstrained Mode they would have the same
// signature and clash. The empty body is still needed, because the lambda in transferSensorFields
// calls transferFields for whichever mode is active and would not compile without a match.
template <typename Direction, OneOf<DetectSolidDesc, DetectSolidGenomeDesc> Mode>
void transferFields(Direction, Mode&, SensorModeTO&)
{}

template <typename Direction, OneOf<DetectFreeCellDesc, DetectFreeCellGenomeDesc> Mode>
void transferFields(Direction dir, Mode& mode, SensorModeTO& to)
{
    dir.field(mode._minDensity, to.detectFreeCell.minDensity);
    dir.field(mode._restrictToColors, to.detectFreeCell.restrictToColors);
}

// The creature restriction of sensors and reconnectors; a cell count of 0 stands for none.
template <typename Direction, typename Mode, typename ModeTO>
void transferCreatureRestriction(Direction dir, Mode& mode, ModeTO& to)
{
    // A minimum of 5 without a maximum travels as 5 and 0 and comes back as 5 and none. A limit
    // explicitly set to 0 looks the same as no limit, so the two cannot be told apart after a
    // round trip.
    dir.optional(mode._minNumCells, to.minNumCells, 0);
    dir.optional(mode._maxNumCells, to.maxNumCells, 0);
    dir.field(mode._restrictToColors, to.restrictToColors);
    dir.field(mode._restrictToLineage, to.restrictToLineage);
}

// The helper gets just the detectCreature part. Its ModeTO is a free template parameter, so the
// reconnector's record fits as well, provided the field names match.
template <typename Direction, OneOf<DetectCreatureDesc, DetectCreatureGenomeDesc> Mode>
void transferFields(Direction dir, Mode& mode, SensorModeTO& to)
{
    transferCreatureRestriction(dir, mode, to.detectCreature);
}

// Muscle modes of cells

template <typename Direction>
void transferFields(Direction dir, AutoBendingDesc& mode, MuscleModeTO& to)
{
    dir.field(mode._maxAngleDeviation, to.autoBending.maxAngleDeviation);
    dir.field(mode._forwardBackwardRatio, to.autoBending.forwardBackwardRatio);
    // The initial angle may be unset. It has a marker of its own instead of the 0 used for cell
    // counts, since 0 is also a possible angle.
    dir.optional(mode._initialAngle, to.autoBending.initialAngle, VALUE_NOT_SET_FLOAT);
    dir.field(mode._forward, to.autoBending.forward);
}

template <typename Direction>
void transferFields(Direction dir, ManualBendingDesc& mode, MuscleModeTO& to)
{
    dir.field(mode._maxAngleDeviation, to.manualBending.maxAngleDeviation);
    dir.field(mode._forwardBackwardRatio, to.manualBending.forwardBackwardRatio);
    dir.optional(mode._initialAngle, to.manualBending.initialAngle, VALUE_NOT_SET_FLOAT);
    // Manual bending keeps the last angle change where automatic bending keeps a forward flag. It
    // is a plain field, so it has no unset state.
    dir.field(mode._lastAngleDelta, to.manualBending.lastAngleDelta);
}

template <typename Direction>
void transferFields(Direction dir, AngleBendingDesc& mode, MuscleModeTO& to)
{
    dir.field(mode._maxAngleDeviation, to.angleBending.maxAngleDeviation);
    // This ratio weighs attraction against repulsion, unlike the forward to backward ratio of the
    // other two bending modes, so the lists cannot be merged.
    dir.field(mode._attractionRepulsionRatio, to.angleBending.attractionRepulsionRatio);
    dir.optional(mode._initialAngle, to.angleBending.initialAngle, VALUE_NOT_SET_FLOAT);
}

template <typename Direction>
void transferFields(Direction dir, AutoCrawlingDesc& mode, MuscleModeTO& to)
{
    dir.field(mode._maxDistanceDeviation, to.autoCrawling.maxDistanceDeviation);
    dir.field(mode._forwardBackwardRatio, to.autoCrawling.forwardBackwardRatio);
    // An unset distance uses the same float marker as an unset angle. The last actual distance is
    // copied as it is and has no such marker.
    dir.optional(mode._initialDistance, to.autoCrawling.initialDistance, VALUE_NOT_SET_FLOAT);
    dir.field(mode._lastActualDistance, to.autoCrawling.lastActualDistance);
    dir.field(mode._forward, to.autoCrawling.forward);
}

template <typename Direction>
void transferFields(Direction dir, ManualCrawlingDesc& mode, MuscleModeTO& to)
{
    dir.field(mode._maxDistanceDeviation, to.manualCrawling.maxDistanceDeviation);
    dir.field(mode._forwardBackwardRatio, to.manualCrawling.forwardBackwardRatio);
    dir.optional(mode._initialDistance, to.manualCrawling.initialDistance, VALUE_NOT_SET_FLOAT);
    dir.field(mode._lastActualDistance, to.manualCrawling.lastActualDistance);
    dir.field(mode._lastDistanceDelta, to.manualCrawling.lastDistanceDelta);
}

// Direct movement has no data, but the muscle lambda for cells still needs an overload for it. The
// mode data of the record stays untouched.
template <typename Direction>
void transferFields(Direction, DirectMovementDesc&, MuscleModeTO&)
{}

// Muscle modes of nodes

template <typename Direction>
void transferFields(Direction dir, AutoBendingGenomeDesc& mode, MuscleGenomeModeTO& to)
{
    // A node stores just these two settings. The initial angle and the forward flag are in the
    // cell's list alone.
    dir.field(mode._maxAngleDeviation, to.autoBending.maxAngleDeviation);
    dir.field(mode._forwardBackwardRatio, to.autoBending.forwardBackwardRatio);
}

template <typename Direction>
void transferFields(Direction dir, ManualBendingGenomeDesc& mode, MuscleGenomeModeTO& to)
{
    dir.field(mode._maxAngleDeviation, to.manualBending.maxAngleDeviation);
    dir.field(mode._forwardBackwardRatio, to.manualBending.forwardBackwardRatio);
}

template <typename Direction>
void transferFields(Direction dir, AngleBendingGenomeDesc& mode, MuscleGenomeModeTO& to)
{
    dir.field(mode._maxAngleDeviation, to.angleBending.maxAngleDeviation);
    dir.field(mode._attractionRepulsionRatio, to.angleBending.attractionRepulsionRatio);
}

template <typename Direction>
void transferFields(Direction dir, AutoCrawlingGenomeDesc& mode, MuscleGenomeModeTO& to)
{
    dir.field(mode._maxDistanceDeviation, to.autoCrawling.maxDistanceDeviation);
    dir.field(mode._forwardBackwardRatio, to.autoCrawling.forwardBackwardRatio);
}

// Three values of the cell's list are absent here: the initial distance, the last actual distance
// and the last distance delta. A new setting belongs in both lists, a new running value in the
// cell's list only.
template <typename Direction>
void transferFields(Direction dir, ManualCrawlingGenomeDesc& mode, MuscleGenomeModeTO& to)
{
    dir.field(mode._maxDistanceDeviation, to.manualCrawling.maxDistanceDeviation);
    dir.field(mode._forwardBackwardRatio, to.manualCrawling.forwardBackwardRatio);
}

// MuscleGenomeModeTO is a different type from MuscleModeTO, so the empty overload for cells does
// not cover nodes.
template <typename Direction>
void transferFields(Direction, DirectMovementGenomeDesc&, MuscleGenomeModeTO&)
{}

// Reconnector modes

template <typename Direction, OneOf<ReconnectSolidDesc, ReconnectSolidGenomeDesc> Mode>
void transferFields(Direction, Mode&, ReconnectorModeTO&)
{}

template <typename Direction, OneOf<ReconnectFreeCellDesc, ReconnectFreeCellGenomeDesc> Mode>
void transferFields(Direction dir, Mode& mode, ReconnectorModeTO& to)
{
    // Colors are the sole restriction for free cells; cell counts and lineage apply to creatures.
    dir.field(mode._restrictToColors, to.reconnectFreeCell.restrictToColors);
}

template <typename Direction, OneOf<ReconnectCreatureDesc, ReconnectCreatureGenomeDesc> Mode>
void transferFields(Direction dir, Mode& mode, ReconnectorModeTO& to)
{
    // Shares its list with the creature mode of the sensor, so a field added to the helper must
    // exist in both transfer records.
    transferCreatureRestriction(dir, mode, to.reconnectCreature);
}

// Memory modes of cells

template <typename Direction>
void transferFields(Direction dir, SignalDelayDesc& mode, MemoryModeTO& to)
{
    dir.field(mode._delay, to.signalDelay.delay);
    dir.field(mode._numSignalEntriesInitialized, to.signalDelay.numSignalEntriesInitialized);
    // The ring buffer index and the number of initialized entries refer to the signal entries that
    // the caller moves separately. They keep their meaning only if those entries stay in the same
    // order.
    dir.field(mode._ringBufferIndex, to.signalDelay.ringBufferIndex);
}

template <typename Direction>
void transferFields(Direction dir, SignalRecorderDesc& mode, MemoryModeTO& to)
{
    dir.field(mode._readOnly, to.signalRecorder.readOnly);
    dir.field(mode._state, to.signalRecorder.state);
    dir.field(mode._numWrittenSignalEntries, to.signalRecorder.numWrittenSignalEntries);
    dir.field(mode._numReadSignalEntries, to.signalRecorder.numReadSignalEntries);
}

// Memory modes of nodes

template <typename Direction>
void transferFields(Direction dir, SignalDelayGenomeDesc& mode, MemoryGenomeModeTO& to)
{
    dir.field(mode._delay, to.signalDelay.delay);
}

template <typename Direction>
void transferFields(Direction dir, SignalRecorderGenomeDesc& mode, MemoryGenomeModeTO& to)
{
    dir.field(mode._readOnly, to.signalRecorder.readOnly);
    // Unlike the state and the read count, the written count is also kept in a node, because a
    // node carries signal entries of its own.
    dir.field(mode._numWrittenSignalEntries, to.signalRecorder.numWrittenSignalEntries);
}

// Storage and integrator have the same record in cells and nodes.

template <typename Direction, OneOf<SignalStorageDesc, SignalStorageGenomeDesc> Mode, OneOf<MemoryModeTO, MemoryGenomeModeTO> ModeTO>
void transferFields(Direction dir, Mode& mode, ModeTO& to)
{
    // The two constraints are independent, so a cell mode with a node record would compile too.
    // The matching pair comes from the caller, which takes the mode and the record from the same
    // side.
    dir.field(mode._readOnly, to.signalStorage.readOnly);
}

template <typename Direction, OneOf<SignalIntegratorDesc, SignalIntegratorGenomeDesc> Mode, OneOf<MemoryModeTO, MemoryGenomeModeTO> ModeTO>
void transferFields(Direction dir, Mode& mode, ModeTO& to)
{
    dir.field(mode._newSignalWeight, to.signalIntegrator.newSignalWeight);
}

// Communicator modes

template <typename Direction, OneOf<SenderDesc, SenderGenomeDesc> Mode>
void transferFields(Direction dir, Mode& mode, CommunicatorModeTO& to)
{
    dir.field(mode._range, to.sender.range);
    dir.field(mode._oneway, to.sender.oneway);
}

template <typename Direction, OneOf<ReceiverDesc, ReceiverGenomeDesc> Mode>
void transferFields(Direction dir, Mode& mode, CommunicatorModeTO& to)
{
    // These are the last two fields of the creature restriction, but a receiver has no cell
    // counts, so transferCreatureRestriction would not compile for it.
    dir.field(mode._restrictToColors, to.receiver.restrictToColors);
    dir.field(mode._restrictToLineage, to.receiver.restrictToLineage);
}

// Cell types, shared by cells and nodes where their records agree

template <typename Direction, typename Sensor, typename SensorTO>
void transferSensorFields(Direction dir, Sensor& sensor, SensorTO& to)
{
    dir.field(sensor._autoTrigger, to.autoTrigger);
    dir.field(sensor._tagForAttackers, to.tagForAttackers);
    // The lambda is compiled once for each mode type of the variant, so a new sensor mode needs
    // its own transferFields overload for SensorModeTO, even an empty one.
    dir.alternative(sensor._mode, to.mode, [&](auto& mode) { transferFields(dir, mode, to.modeData); });
    dir.field(sensor._minRange, to.minRange);
    dir.field(sensor._maxRange, to.maxRange);
}

template <typename Direction, typename Generator, typename GeneratorTO>
void transferGeneratorFields(Direction dir, Generator& generator, GeneratorTO& to)
{
    dir.field(generator._additive, to.additive);
    dir.field(generator._minValue, to.minValue);
    dir.field(generator._maxValue, to.maxValue);
    dir.field(generator._timeOffset, to.timeOffset);
    // All generator modes share the one period field of the record, and the mode value tells whose
    // period it is. A mode without _period would not compile here.
    dir.alternative(generator._mode, to.mode, [&](auto& mode) { dir.field(mode._period, to.period); });
}

template <typename Direction, OneOf<AttackerDesc, AttackerGenomeDesc> Attacker, OneOf<CellTypeTO, NodeCellTypeTO> CellTypeData>
void transferFields(Direction dir, Attacker& attacker, CellTypeData& to)
{
    dir.alternative(attacker._mode, to.attacker.mode, [&](auto& mode) {
        // The test is made at compile time for each mode type. A mode without color restriction
        // leaves the record's field untouched, so that field means something only together with
        // the mode. Renaming _restrictToColors in a mode would silently end its transfer instead
        // of causing a compile error.
        if constexpr (requires { mode._restrictToColors; }) {
            dir.field(mode._restrictToColors, to.attacker.restrictToColors);
        }
    });
}

template <typename Direction, OneOf<InjectorDesc, InjectorGenomeDesc> Injector, OneOf<CellTypeTO, NodeCellTypeTO> CellTypeData>
void transferFields(Direction dir, Injector& injector, CellTypeData& to)
{
    // The index is copied unchanged, so it stays right only while the genes keep their order.
    dir.field(injector._geneIndex, to.injector.geneIndex);
}

template <typename Direction, OneOf<DefenderDesc, DefenderGenomeDesc> Defender, OneOf<CellTypeTO, NodeCellTypeTO> CellTypeData>
void transferFields(Direction dir, Defender& defender, CellTypeData& to)
{
    // The defender's mode is a plain value, not a variant, so it needs neither a lambda nor mode
    // data.
    dir.field(defender._mode, to.defender.mode);
}

template <typename Direction, OneOf<ReconnectorDesc, ReconnectorGenomeDesc> Reconnector, OneOf<CellTypeTO, NodeCellTypeTO> CellTypeData>
void transferFields(Direction dir, Reconnector& reconnector, CellTypeData& to)
{
    // The mode overloads accept only ReconnectorModeTO, so the cell record and the node record
    // must both use that type for modeData.
    dir.alternative(reconnector._mode, to.reconnector.mode, [&](auto& mode) { transferFields(dir, mode, to.reconnector.modeData); });
}

template <typename Direction, OneOf<DigestorDesc, DigestorGenomeDesc> Digestor, OneOf<CellTypeTO, NodeCellTypeTO> CellTypeData>
void transferFields(Direction dir, Digestor& digestor, CellTypeData& to)
{
    dir.field(digestor._rawEnergyConductivity, to.digestor.rawEnergyConductivity);
}

template <typename Direction, OneOf<CommunicatorDesc, CommunicatorGenomeDesc> Communicator, OneOf<CellTypeTO, NodeCellTypeTO> CellTypeData>
void transferFields(Direction dir, Communicator& communicator, CellTypeData& to)
{
    dir.alternative(communicator._mode, to.communicator.mode, [&](auto& mode) { transferFields(dir, mode, to.communicator.modeData); });
}

template <typename Direction, typename Memory, typename MemoryTO>
void transferMemoryFields(Direction dir, Memory& memory, MemoryTO& to)
{
    // Delay and recorder have separate overloads for MemoryModeTO and MemoryGenomeModeTO. Memory
    // and MemoryTO must therefore both come from a cell or both from a node, or no overload is
    // found.
    dir.alternative(memory._mode, to.mode, [&](auto& mode) { transferFields(dir, mode, to.modeData); });
    dir.field(memory._channelBitMask, to.channelBitMask);
}

// These types have nothing to transfer. The overload exists so that generic code can call
// transferFields for them like for the other cell types.
template <typename Direction, OneOf<BaseDesc, BaseGenomeDesc, VoidDesc, VoidGenomeDesc> NoData, OneOf<CellTypeTO, NodeCellTypeTO> CellTypeData>
void transferFields(Direction, NoData&, CellTypeData&)
{}

// Cell types of cells

template <typename Direction>
void transferFields(Direction dir, DepotDesc& depot, CellTypeTO& to)
{
    dir.field(depot._storageLimit, to.depot.storageLimit);
    // The stored energy is running state; a node knows just the limit.
    dir.field(depot._storedUsableEnergy, to.depot.storedUsableEnergy);
}

template <typename Direction>
void transferFields(Direction dir, SensorDesc& sensor, CellTypeTO& to)
{
    transferSensorFields(dir, sensor, to.sensor);
    // The flag hasLastMatch says whether a match exists, so no id or position has to serve as a
    // marker. The two fields below are meaningful only while it is set.
    dir.optionalRecord(sensor._lastMatch, to.sensor.hasLastMatch, [&](SensorLastMatchDesc& lastMatch) {
        dir.field(lastMatch._creatureIdPart, to.sensor.lastMatch.creatureIdPart);
        dir.field(lastMatch._pos, to.sensor.lastMatch.pos);
    });
}

template <typename Direction>
void transferFields(Direction dir, GeneratorDesc& generator, CellTypeTO& to)
{
    transferGeneratorFields(dir, generator, to.generator);
    // The pulse count is added here and not in the helper, because GeneratorGenomeDesc shares the
    // helper and its own list has no such count.
    dir.field(generator._numPulses, to.generator.numPulses);
}

template <typename Direction>
void transferFields(Direction dir, MuscleDesc& muscle, CellTypeTO& to)
{
    dir.alternative(muscle._mode, to.muscle.mode, [&](auto& mode) { transferFields(dir, mode, to.muscle.modeData); });
    // The last movement belongs to the muscle itself and is transferred whatever the mode, so it
    // stays outside the lambda.
    dir.field(muscle._lastMovementX, to.muscle.lastMovementX);
    dir.field(muscle._lastMovementY, to.muscle.lastMovementY);
}

template <typename Direction>
void transferFields(Direction dir, DetonatorDesc& detonator, CellTypeTO& to)
{
    // The state exists in cells only, while the countdown is in both lists.
    dir.field(detonator._state, to.detonator.state);
    dir.field(detonator._countdown, to.detonator.countdown);
}

template <typename Direction>
void transferFields(Direction dir, MemoryDesc& memory, CellTypeTO& to)
{
    // Nothing is added for the cell here, as its running state lies in the mode overloads.
    transferMemoryFields(dir, memory, to.memory);
}

// Cell types of nodes

template <typename Direction>
void transferFields(Direction dir, DepotGenomeDesc& depot, NodeCellTypeTO& to)
{
    dir.field(depot._storageLimit, to.depot.storageLimit);
}

template <typename Direction>
void transferFields(Direction dir, SensorGenomeDesc& sensor, NodeCellTypeTO& to)
{
    // A node's sensor has no last match, so the shared list is complete.
    transferSensorFields(dir, sensor, to.sensor);
}

template <typename Direction>
void transferFields(Direction dir, GeneratorGenomeDesc& generator, NodeCellTypeTO& to)
{
    transferGeneratorFields(dir, generator, to.generator);
}

template <typename Direction>
void transferFields(Direction dir, MuscleGenomeDesc& muscle, NodeCellTypeTO& to)
{
    // The same lambda as for cells, but modeData is a MuscleGenomeModeTO here, which selects the
    // shorter lists.
    dir.alternative(muscle._mode, to.muscle.mode, [&](auto& mode) { transferFields(dir, mode, to.muscle.modeData); });
}

template <typename Direction>
void transferFields(Direction dir, DetonatorGenomeDesc& detonator, NodeCellTypeTO& to)
{
    dir.field(detonator._countdown, to.detonator.countdown);
}

template <typename Direction>
void transferFields(Direction dir, MemoryGenomeDesc& memory, NodeCellTypeTO& to)
{
    transferMemoryFields(dir, memory, to.memory);
}
