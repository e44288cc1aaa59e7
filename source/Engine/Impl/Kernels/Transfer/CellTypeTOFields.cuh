#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/CellTypes/CellTypeProperties.cuh"
#include "Engine/Impl/Kernels/Construction/NodeProperties.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Entities/EntityEnums.cuh"
#include "TOConversion.cuh"
#include "TOs.cuh"

// Field lists of the cell types of cells and genome nodes against their transfer objects, run in both
// directions (see TOConversion.cuh). Where a cell and a node hold the same record one list serves both; the
// cell's list adds the running state that only a living cell has. Signal entries of a memory lie on a heap
// and are left to the caller.

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Depot& depot, DepotTO& to)
{
    dir.field(depot.storageLimit, to.storageLimit);
    dir.field(depot.storedUsableEnergy, to.storedUsableEnergy);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, DepotGenome& depot, DepotGenomeTO& to)
{
    dir.field(depot.storageLimit, to.storageLimit);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, DetectEnergy& mode, DetectEnergyTO& to)
{
    dir.field(mode.minDensity, to.minDensity);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, DetectFreeCell& mode, DetectFreeCellTO& to)
{
    dir.field(mode.minDensity, to.minDensity);
    dir.field(mode.restrictToColors, to.restrictToColors);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, DetectCreature& mode, DetectCreatureTO& to)
{
    // A cell keeps its cell counts in 16 bits; a record may hold any count, so it is clamped on the way in.
    if constexpr (Direction::intoDevice) {
        mode.minNumCells = static_cast<uint16_t>(min(max(to.minNumCells, 0), 65535));
        mode.maxNumCells = static_cast<uint16_t>(min(max(to.maxNumCells, 0), 65535));
    } else {
        dir.field(mode.minNumCells, to.minNumCells);
        dir.field(mode.maxNumCells, to.maxNumCells);
    }
    dir.field(mode.restrictToColors, to.restrictToColors);
    dir.field(mode.restrictToLineage, to.restrictToLineage);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, DetectCreatureGenome& mode, DetectCreatureTO& to)
{
    dir.field(mode.minNumCells, to.minNumCells);
    dir.field(mode.maxNumCells, to.maxNumCells);
    dir.field(mode.restrictToColors, to.restrictToColors);
    dir.field(mode.restrictToLineage, to.restrictToLineage);
}

// The fields that the cell and node forms of a sensor share.
template <typename Direction, typename SensorRecord, typename SensorRecordTO>
__device__ __inline__ void transferSensorFields(Direction dir, SensorRecord& sensor, SensorRecordTO& to)
{
    dir.field(sensor.autoTrigger, to.autoTrigger);
    dir.field(sensor.tagForAttackers, to.tagForAttackers);
    dir.field(sensor.mode, to.mode);
    if (sensor.mode == SensorMode_DetectEnergy) {
        transferFields(dir, sensor.modeData.detectEnergy, to.modeData.detectEnergy);
    } else if (sensor.mode == SensorMode_DetectFreeCell) {
        transferFields(dir, sensor.modeData.detectFreeCell, to.modeData.detectFreeCell);
    } else if (sensor.mode == SensorMode_DetectCreature) {
        transferFields(dir, sensor.modeData.detectCreature, to.modeData.detectCreature);
    }
    dir.field(sensor.minRange, to.minRange);
    dir.field(sensor.maxRange, to.maxRange);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Sensor& sensor, SensorTO& to)
{
    transferSensorFields(dir, sensor, to);
    dir.field(sensor.lastMatch.present, to.hasLastMatch);
    dir.field(sensor.lastMatch.creatureIdPart, to.lastMatch.creatureIdPart);
    dir.field(sensor.lastMatch.pos, to.lastMatch.pos);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, SensorGenome& sensor, SensorGenomeTO& to)
{
    transferSensorFields(dir, sensor, to);
}

// The fields that the cell and node forms of a generator share.
template <typename Direction, typename GeneratorRecord, typename GeneratorRecordTO>
__device__ __inline__ void transferGeneratorFields(Direction dir, GeneratorRecord& generator, GeneratorRecordTO& to)
{
    dir.field(generator.additive, to.additive);
    dir.field(generator.minValue, to.minValue);
    dir.field(generator.maxValue, to.maxValue);
    dir.field(generator.timeOffset, to.timeOffset);
    dir.field(generator.mode, to.mode);
    dir.field(generator.period, to.period);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Generator& generator, GeneratorTO& to)
{
    transferGeneratorFields(dir, generator, to);
    dir.field(generator.numPulses, to.numPulses);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, GeneratorGenome& generator, GeneratorGenomeTO& to)
{
    transferGeneratorFields(dir, generator, to);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Attacker& attacker, AttackerTO& to)
{
    dir.field(attacker.mode, to.mode);
    dir.field(attacker.restrictToColors, to.restrictToColors);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Injector& injector, InjectorTO& to)
{
    dir.field(injector.geneIndex, to.geneIndex);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, AutoBending& mode, AutoBendingTO& to)
{
    dir.field(mode.maxAngleDeviation, to.maxAngleDeviation);
    dir.field(mode.forwardBackwardRatio, to.forwardBackwardRatio);
    dir.field(mode.initialAngle, to.initialAngle);
    dir.field(mode.forward, to.forward);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, ManualBending& mode, ManualBendingTO& to)
{
    dir.field(mode.maxAngleDeviation, to.maxAngleDeviation);
    dir.field(mode.forwardBackwardRatio, to.forwardBackwardRatio);
    dir.field(mode.initialAngle, to.initialAngle);
    dir.field(mode.lastAngleDelta, to.lastAngleDelta);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, AngleBending& mode, AngleBendingTO& to)
{
    dir.field(mode.maxAngleDeviation, to.maxAngleDeviation);
    dir.field(mode.attractionRepulsionRatio, to.attractionRepulsionRatio);
    dir.field(mode.initialAngle, to.initialAngle);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, AutoCrawling& mode, AutoCrawlingTO& to)
{
    dir.field(mode.maxDistanceDeviation, to.maxDistanceDeviation);
    dir.field(mode.forwardBackwardRatio, to.forwardBackwardRatio);
    dir.field(mode.initialDistance, to.initialDistance);
    dir.field(mode.lastActualDistance, to.lastActualDistance);
    dir.field(mode.forward, to.forward);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, ManualCrawling& mode, ManualCrawlingTO& to)
{
    dir.field(mode.maxDistanceDeviation, to.maxDistanceDeviation);
    dir.field(mode.forwardBackwardRatio, to.forwardBackwardRatio);
    dir.field(mode.initialDistance, to.initialDistance);
    dir.field(mode.lastActualDistance, to.lastActualDistance);
    dir.field(mode.lastDistanceDelta, to.lastDistanceDelta);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Muscle& muscle, MuscleTO& to)
{
    dir.field(muscle.mode, to.mode);
    switch (muscle.mode) {
    case MuscleMode_AutoBending:
        transferFields(dir, muscle.modeData.autoBending, to.modeData.autoBending);
        break;
    case MuscleMode_ManualBending:
        transferFields(dir, muscle.modeData.manualBending, to.modeData.manualBending);
        break;
    case MuscleMode_AngleBending:
        transferFields(dir, muscle.modeData.angleBending, to.modeData.angleBending);
        break;
    case MuscleMode_AutoCrawling:
        transferFields(dir, muscle.modeData.autoCrawling, to.modeData.autoCrawling);
        break;
    case MuscleMode_ManualCrawling:
        transferFields(dir, muscle.modeData.manualCrawling, to.modeData.manualCrawling);
        break;
    default:
        break;
    }
    dir.field(muscle.lastMovementX, to.lastMovementX);
    dir.field(muscle.lastMovementY, to.lastMovementY);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, MuscleGenome& muscle, MuscleGenomeTO& to)
{
    dir.field(muscle.mode, to.mode);
    // All bending and crawling alternatives hold the same two floats.
    dir.bytes(muscle.modeData, to.modeData);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Defender& defender, DefenderTO& to)
{
    dir.field(defender.mode, to.mode);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, ReconnectFreeCell& mode, ReconnectFreeCellTO& to)
{
    dir.field(mode.restrictToColors, to.restrictToColors);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, ReconnectCreature& mode, ReconnectCreatureTO& to)
{
    // The device counts are unsigned; a negative count of a record is read as 0, no limit.
    if constexpr (Direction::intoDevice) {
        mode.minNumCells = static_cast<uint32_t>(max(to.minNumCells, 0));
        mode.maxNumCells = static_cast<uint32_t>(max(to.maxNumCells, 0));
    } else {
        dir.field(mode.minNumCells, to.minNumCells);
        dir.field(mode.maxNumCells, to.maxNumCells);
    }
    dir.field(mode.restrictToColors, to.restrictToColors);
    dir.field(mode.restrictToLineage, to.restrictToLineage);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Reconnector& reconnector, ReconnectorTO& to)
{
    dir.field(reconnector.mode, to.mode);
    if (reconnector.mode == ReconnectorMode_ReconnectFreeCell) {
        transferFields(dir, reconnector.modeData.reconnectFreeCell, to.modeData.reconnectFreeCell);
    } else if (reconnector.mode == ReconnectorMode_ReconnectCreature) {
        transferFields(dir, reconnector.modeData.reconnectCreature, to.modeData.reconnectCreature);
    }
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Detonator& detonator, DetonatorTO& to)
{
    dir.field(detonator.state, to.state);
    dir.field(detonator.countdown, to.countdown);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, DetonatorGenome& detonator, DetonatorGenomeTO& to)
{
    dir.field(detonator.countdown, to.countdown);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Digestor& digestor, DigestorTO& to)
{
    dir.field(digestor.rawEnergyConductivity, to.rawEnergyConductivity);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, SignalDelay& mode, SignalDelayTO& to)
{
    dir.field(mode.delay, to.delay);
    dir.field(mode.numSignalEntriesInitialized, to.numSignalEntriesInitialized);
    dir.field(mode.ringBufferIndex, to.ringBufferIndex);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, SignalDelayGenome& mode, SignalDelayGenomeTO& to)
{
    dir.field(mode.delay, to.delay);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, SignalRecorder& mode, SignalRecorderTO& to)
{
    dir.field(mode.readOnly, to.readOnly);
    dir.field(mode.state, to.state);
    dir.field(mode.numWrittenSignalEntries, to.numWrittenSignalEntries);
    dir.field(mode.numReadSignalEntries, to.numReadSignalEntries);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, SignalRecorderGenome& mode, SignalRecorderGenomeTO& to)
{
    dir.field(mode.readOnly, to.readOnly);
    dir.field(mode.numWrittenSignalEntries, to.numWrittenSignalEntries);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, SignalStorage& mode, SignalStorageTO& to)
{
    dir.field(mode.readOnly, to.readOnly);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, SignalIntegrator& mode, SignalIntegratorTO& to)
{
    dir.field(mode.newSignalWeight, to.newSignalWeight);
}

// The fields that the cell and node forms of a memory share; their signal entries are left to the caller.
template <typename Direction, typename MemoryRecord, typename MemoryRecordTO>
__device__ __inline__ void transferMemoryFields(Direction dir, MemoryRecord& memory, MemoryRecordTO& to)
{
    dir.field(memory.mode, to.mode);
    switch (memory.mode) {
    case MemoryMode_SignalDelay:
        transferFields(dir, memory.modeData.signalDelay, to.modeData.signalDelay);
        break;
    case MemoryMode_SignalRecorder:
        transferFields(dir, memory.modeData.signalRecorder, to.modeData.signalRecorder);
        break;
    case MemoryMode_SignalStorage:
        transferFields(dir, memory.modeData.signalStorage, to.modeData.signalStorage);
        break;
    default:
        transferFields(dir, memory.modeData.signalIntegrator, to.modeData.signalIntegrator);
        break;
    }
    dir.field(memory.numSignalEntries, to.numSignalEntries);
    dir.field(memory.channelBitMask, to.channelBitMask);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Memory& memory, MemoryTO& to)
{
    transferMemoryFields(dir, memory, to);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, MemoryGenome& memory, MemoryGenomeTO& to)
{
    transferMemoryFields(dir, memory, to);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Sender& mode, SenderTO& to)
{
    dir.field(mode.range, to.range);
    dir.field(mode.oneway, to.oneway);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Receiver& mode, ReceiverTO& to)
{
    dir.field(mode.restrictToColors, to.restrictToColors);
    dir.field(mode.restrictToLineage, to.restrictToLineage);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Communicator& communicator, CommunicatorTO& to)
{
    dir.field(communicator.mode, to.mode);
    if (communicator.mode == CommunicatorMode_Sender) {
        transferFields(dir, communicator.modeData.sender, to.modeData.sender);
    } else {
        transferFields(dir, communicator.modeData.receiver, to.modeData.receiver);
    }
}

// Only the alternative of the given cell type is transferred. Serves the properties of a cell
// (CellTypeProperties, CellTypeTO) and of a genome node (NodeProperties, NodeCellTypeTO).
template <typename Direction, typename Properties, typename PropertiesTO>
__device__ __inline__ void transferCellTypeFields(Direction dir, uint32_t cellType, Properties& properties, PropertiesTO& to)
{
    switch (cellType) {
    case CellType_Depot:
        transferFields(dir, properties.depot, to.depot);
        break;
    case CellType_Sensor:
        transferFields(dir, properties.sensor, to.sensor);
        break;
    case CellType_Generator:
        transferFields(dir, properties.generator, to.generator);
        break;
    case CellType_Attacker:
        transferFields(dir, properties.attacker, to.attacker);
        break;
    case CellType_Injector:
        transferFields(dir, properties.injector, to.injector);
        break;
    case CellType_Muscle:
        transferFields(dir, properties.muscle, to.muscle);
        break;
    case CellType_Defender:
        transferFields(dir, properties.defender, to.defender);
        break;
    case CellType_Reconnector:
        transferFields(dir, properties.reconnector, to.reconnector);
        break;
    case CellType_Detonator:
        transferFields(dir, properties.detonator, to.detonator);
        break;
    case CellType_Digestor:
        transferFields(dir, properties.digestor, to.digestor);
        break;
    case CellType_Memory:
        transferFields(dir, properties.memory, to.memory);
        break;
    case CellType_Communicator:
        transferFields(dir, properties.communicator, to.communicator);
        break;
    default:
        break;
    }
}
