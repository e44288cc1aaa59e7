#pragma once

#include <cstring>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/CellTypes/CellTypeProperties.cuh"
#include "Engine/Impl/Kernels/Entities/EntityEnums.cuh"
#include "Engine/Impl/Kernels/CellTypes/NeuralNet.cuh"
#include "Engine/Impl/Kernels/Construction/NodeProperties.cuh"
#include "TOs.cuh"

// Field-by-field conversion of the fixed-size parts of transfer-object records into device records. Heap
// data (signal entries) is copied by the entity factory, which owns the heap.
class TOConversion
{
public:
    __device__ __inline__ static void setNeuralNetFromTO(NeuralNetTO const& source, NeuralNet& target)
    {
        static_assert(sizeof(source.weights) == sizeof(target.weights));
        memcpy(target.weights, source.weights, sizeof(target.weights));
        memcpy(target.biases, source.biases, sizeof(target.biases));
        memcpy(target.activationFunctions, source.activationFunctions, sizeof(target.activationFunctions));
        memcpy(target.connectionWeights, source.connectionWeights, sizeof(target.connectionWeights));
    }

    // Memory signal entries are left to the caller.
    __device__ __inline__ static void setCellTypePropertiesFromTO(uint32_t cellType, CellTypeTO const& source, CellTypeProperties& target)
    {
        switch (cellType) {
        case CellType_Depot:
            target.depot = {source.depot.storageLimit, source.depot.storedUsableEnergy};
            break;
        case CellType_Sensor:
            setSensorFromTO(source.sensor, target.sensor);
            break;
        case CellType_Generator: {
            auto const& generator = source.generator;
            target.generator = {
                generator.additive != 0,
                generator.minValue,
                generator.maxValue,
                generator.timeOffset,
                generator.mode,
                static_cast<int32_t>(generator.period),
                generator.numPulses};
            break;
        }
        case CellType_Attacker:
            target.attacker = {source.attacker.mode, source.attacker.restrictToColors};
            break;
        case CellType_Injector:
            target.injector = {source.injector.geneIndex};
            break;
        case CellType_Muscle:
            setMuscleFromTO(source.muscle, target.muscle);
            break;
        case CellType_Defender:
            target.defender = {source.defender.mode};
            break;
        case CellType_Reconnector:
            setReconnectorFromTO(source.reconnector, target.reconnector);
            break;
        case CellType_Detonator:
            target.detonator = {source.detonator.state, static_cast<int32_t>(source.detonator.countdown)};
            break;
        case CellType_Digestor:
            target.digestor = {source.digestor.rawEnergyConductivity};
            break;
        case CellType_Memory:
            setMemoryFromTO(source.memory, target.memory);
            break;
        case CellType_Communicator:
            setCommunicatorFromTO(source.communicator, target.communicator);
            break;
        default:
            break;
        }
    }

    // Memory signal entries are left to the caller.
    __device__ __inline__ static void setNodePropertiesFromTO(uint32_t cellType, NodeCellTypeTO const& source, NodeProperties& target)
    {
        switch (cellType) {
        case CellType_Depot:
            target.depot = {source.depot.storageLimit};
            break;
        case CellType_Sensor: {
            auto const& sensorTO = source.sensor;
            auto& sensor = target.sensor;
            sensor.autoTrigger = sensorTO.autoTrigger != 0;
            sensor.tagForAttackers = sensorTO.tagForAttackers != 0;
            sensor.mode = sensorTO.mode;
            setSensorModeFromTO(sensorTO.mode, sensorTO.modeData, sensor.modeData.detectEnergy, sensor.modeData.detectFreeCell);
            if (sensorTO.mode == SensorMode_DetectCreature) {
                auto const& modeTO = sensorTO.modeData.detectCreature;
                sensor.modeData.detectCreature = {modeTO.minNumCells, modeTO.maxNumCells, modeTO.restrictToColors, modeTO.restrictToLineage};
            }
            sensor.minRange = sensorTO.minRange;
            sensor.maxRange = sensorTO.maxRange;
            break;
        }
        case CellType_Generator: {
            auto const& generator = source.generator;
            target.generator = {
                generator.additive != 0, generator.minValue, generator.maxValue, generator.timeOffset, generator.mode, static_cast<int32_t>(generator.period)};
            break;
        }
        case CellType_Attacker:
            target.attacker = {source.attacker.mode, source.attacker.restrictToColors};
            break;
        case CellType_Injector:
            target.injector = {source.injector.geneIndex};
            break;
        case CellType_Muscle:
            // All bending and crawling alternatives hold the same two floats.
            static_assert(sizeof(MuscleGenomeModeData) == sizeof(MuscleGenomeModeTO));
            target.muscle.mode = source.muscle.mode;
            memcpy(&target.muscle.modeData, &source.muscle.modeData, sizeof(MuscleGenomeModeData));
            break;
        case CellType_Defender:
            target.defender = {source.defender.mode};
            break;
        case CellType_Reconnector:
            setReconnectorFromTO(source.reconnector, target.reconnector);
            break;
        case CellType_Detonator:
            target.detonator = {static_cast<int32_t>(source.detonator.countdown)};
            break;
        case CellType_Digestor:
            target.digestor = {source.digestor.rawEnergyConductivity};
            break;
        case CellType_Memory: {
            auto const& memoryTO = source.memory;
            auto& memory = target.memory;
            memory.mode = memoryTO.mode;
            auto const& data = memoryTO.modeData;
            switch (memoryTO.mode) {
            case MemoryMode_SignalDelay:
                memory.modeData.signalDelay = {data.signalDelay.delay};
                break;
            case MemoryMode_SignalRecorder:
                memory.modeData.signalRecorder = {data.signalRecorder.readOnly != 0, data.signalRecorder.numWrittenSignalEntries};
                break;
            case MemoryMode_SignalStorage:
                memory.modeData.signalStorage = {data.signalStorage.readOnly != 0};
                break;
            default:
                memory.modeData.signalIntegrator = {data.signalIntegrator.newSignalWeight};
                break;
            }
            memory.numSignalEntries = memoryTO.numSignalEntries;
            memory.channelBitMask = memoryTO.channelBitMask;
            memory.signalEntries = nullptr;
            break;
        }
        case CellType_Communicator:
            setCommunicatorFromTO(source.communicator, target.communicator);
            break;
        default:
            break;
        }
    }

private:
    __device__ __inline__ static void
    setSensorModeFromTO(uint32_t mode, SensorModeTO const& source, DetectEnergy& detectEnergy, DetectFreeCell& detectFreeCell)
    {
        if (mode == SensorMode_DetectEnergy) {
            detectEnergy = {source.detectEnergy.minDensity};
        } else if (mode == SensorMode_DetectFreeCell) {
            detectFreeCell = {source.detectFreeCell.minDensity, source.detectFreeCell.restrictToColors};
        }
    }

    __device__ __inline__ static void setSensorFromTO(SensorTO const& source, Sensor& sensor)
    {
        sensor.mode = source.mode;
        setSensorModeFromTO(source.mode, source.modeData, sensor.modeData.detectEnergy, sensor.modeData.detectFreeCell);
        if (source.mode == SensorMode_DetectCreature) {
            auto const& modeTO = source.modeData.detectCreature;
            sensor.modeData.detectCreature = {
                static_cast<uint16_t>(min(max(modeTO.minNumCells, 0), 65535)),
                static_cast<uint16_t>(min(max(modeTO.maxNumCells, 0), 65535)),
                modeTO.restrictToColors,
                static_cast<uint8_t>(modeTO.restrictToLineage)};
        }
        sensor.minRange = source.minRange;
        sensor.maxRange = source.maxRange;
        sensor.lastMatch.present = source.hasLastMatch != 0;
        sensor.lastMatch.creatureIdPart = source.lastMatch.creatureIdPart;
        sensor.lastMatch.pos = {source.lastMatch.pos.x, source.lastMatch.pos.y};
        sensor.autoTrigger = source.autoTrigger != 0;
        sensor.tagForAttackers = source.tagForAttackers != 0;
    }

    __device__ __inline__ static void setMuscleFromTO(MuscleTO const& source, Muscle& muscle)
    {
        muscle.mode = source.mode;
        auto const& data = source.modeData;
        switch (source.mode) {
        case MuscleMode_AutoBending:
            muscle.modeData.autoBending = {
                data.autoBending.maxAngleDeviation, data.autoBending.forwardBackwardRatio, data.autoBending.initialAngle, data.autoBending.forward != 0};
            break;
        case MuscleMode_ManualBending:
            muscle.modeData.manualBending = {
                data.manualBending.maxAngleDeviation,
                data.manualBending.forwardBackwardRatio,
                data.manualBending.initialAngle,
                data.manualBending.lastAngleDelta};
            break;
        case MuscleMode_AngleBending:
            muscle.modeData.angleBending = {
                data.angleBending.maxAngleDeviation, data.angleBending.attractionRepulsionRatio, data.angleBending.initialAngle};
            break;
        case MuscleMode_AutoCrawling:
            muscle.modeData.autoCrawling = {
                data.autoCrawling.maxDistanceDeviation,
                data.autoCrawling.forwardBackwardRatio,
                data.autoCrawling.initialDistance,
                data.autoCrawling.lastActualDistance,
                data.autoCrawling.forward != 0};
            break;
        case MuscleMode_ManualCrawling:
            muscle.modeData.manualCrawling = {
                data.manualCrawling.maxDistanceDeviation,
                data.manualCrawling.forwardBackwardRatio,
                data.manualCrawling.initialDistance,
                data.manualCrawling.lastActualDistance,
                data.manualCrawling.lastDistanceDelta};
            break;
        default:
            break;
        }
        muscle.lastMovementX = source.lastMovementX;
        muscle.lastMovementY = source.lastMovementY;
    }

    __device__ __inline__ static void setReconnectorFromTO(ReconnectorTO const& source, Reconnector& reconnector)
    {
        reconnector.mode = source.mode;
        if (source.mode == ReconnectorMode_ReconnectFreeCell) {
            reconnector.modeData.reconnectFreeCell = {source.modeData.reconnectFreeCell.restrictToColors};
        } else if (source.mode == ReconnectorMode_ReconnectCreature) {
            auto const& modeTO = source.modeData.reconnectCreature;
            reconnector.modeData.reconnectCreature = {
                static_cast<uint32_t>(max(modeTO.minNumCells, 0)),
                static_cast<uint32_t>(max(modeTO.maxNumCells, 0)),
                modeTO.restrictToColors,
                modeTO.restrictToLineage};
        }
    }

    __device__ __inline__ static void setMemoryFromTO(MemoryTO const& source, Memory& memory)
    {
        memory.mode = source.mode;
        auto const& data = source.modeData;
        switch (source.mode) {
        case MemoryMode_SignalDelay:
            memory.modeData.signalDelay = {data.signalDelay.delay, data.signalDelay.numSignalEntriesInitialized, data.signalDelay.ringBufferIndex};
            break;
        case MemoryMode_SignalRecorder:
            memory.modeData.signalRecorder = {
                data.signalRecorder.readOnly != 0,
                data.signalRecorder.state,
                data.signalRecorder.numWrittenSignalEntries,
                data.signalRecorder.numReadSignalEntries};
            break;
        case MemoryMode_SignalStorage:
            memory.modeData.signalStorage = {data.signalStorage.readOnly != 0};
            break;
        default:
            memory.modeData.signalIntegrator = {data.signalIntegrator.newSignalWeight};
            break;
        }
        memory.numSignalEntries = source.numSignalEntries;
        memory.channelBitMask = source.channelBitMask;
        memory.signalEntries = nullptr;
    }

    __device__ __inline__ static void setCommunicatorFromTO(CommunicatorTO const& source, Communicator& communicator)
    {
        communicator.mode = source.mode;
        if (source.mode == CommunicatorMode_Sender) {
            communicator.modeData.sender = {source.modeData.sender.range, source.modeData.sender.oneway != 0};
        } else {
            communicator.modeData.receiver = {source.modeData.receiver.restrictToColors, source.modeData.receiver.restrictToLineage};
        }
    }
};
