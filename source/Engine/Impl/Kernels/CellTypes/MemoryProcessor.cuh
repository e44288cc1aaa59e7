#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

// Delays, records, stores or smooths the eight signal channels with entries on the world heap; only the
// channels of channelBitMask are overwritten. Touches only the cell's own fields and buffer.
class MemoryProcessor
{
public:
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Memory];
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            processCell(data, operations.at(index).cell);
        }
    }

private:
    static constexpr float RecorderTriggerThreshold = 0.1f;

    __device__ __inline__ static void processCell(SimulationData& data, Object* object)
    {
        switch (object->getCell().cellTypeData.memory.mode) {
        case MemoryMode_SignalDelay:
            processDelay(data, object);
            break;
        case MemoryMode_SignalRecorder:
            processSignalRecorder(object);
            break;
        case MemoryMode_SignalStorage:
            processSignalStorage(object);
            break;
        case MemoryMode_SignalIntegrator:
            processIntegrator(data, object);
            break;
        default:
            break;
        }
    }

    __device__ __inline__ static void copyChannels(float* destination, float const* source)
    {
        for (int i = 0; i < STANDARD_NEURONS_PER_CELL; ++i) {
            destination[i] = source[i];
        }
    }

    __device__ __inline__ static void writeMaskedChannels(Cell& cell, Memory const& memory, SignalEntry const& entry)
    {
        for (int i = 0; i < STANDARD_NEURONS_PER_CELL; ++i) {
            if ((memory.channelBitMask >> i) & 1) {
                cell.neuralActivity[i] = entry.channels[i];
            }
        }
    }

    __device__ __inline__ static void processDelay(SimulationData& data, Object* object)
    {
        auto& cell = object->getCell();
        auto& memory = cell.cellTypeData.memory;
        auto& delay = memory.modeData.signalDelay;
        if (delay.delay == 0) {
            return;
        }
        if (memory.numSignalEntries != delay.delay) {
            // Without heap room the old delay goes on until a later step finds some.
            auto entries = data.entities.heap.tryGetTypedSubArray<SignalEntry>(delay.delay);
            if (!entries) {
                return;
            }
            // The entries not yet written are saved with the cell, so they start at 0 and not with what the
            // heap held before.
            for (int i = 0; i < delay.delay; ++i) {
                entries[i] = SignalEntry{};
            }
            memory.numSignalEntries = delay.delay;
            memory.signalEntries = entries;
            delay.numSignalEntriesInitialized = 0;
            delay.ringBufferIndex = 0;
        }
        auto full = delay.numSignalEntriesInitialized == memory.numSignalEntries;
        SignalEntry oldest{};
        if (full) {
            oldest = memory.signalEntries[delay.ringBufferIndex];
        }
        copyChannels(memory.signalEntries[delay.ringBufferIndex].channels, cell.neuralActivity);
        if (full) {
            writeMaskedChannels(cell, memory, oldest);
        }
        delay.ringBufferIndex = static_cast<uint8_t>((delay.ringBufferIndex + 1) % memory.numSignalEntries);
        if (delay.numSignalEntriesInitialized < memory.numSignalEntries) {
            ++delay.numSignalEntriesInitialized;
        }
    }

    __device__ __inline__ static void processSignalRecorder(Object* object)
    {
        auto& cell = object->getCell();
        auto& memory = cell.cellTypeData.memory;
        auto& recorder = memory.modeData.signalRecorder;
        auto n = memory.numSignalEntries;
        if (n == 0) {
            return;
        }
        if (recorder.numWrittenSignalEntries > n) {
            recorder.numWrittenSignalEntries = 0;
        }
        if (recorder.numReadSignalEntries >= recorder.numWrittenSignalEntries || recorder.numReadSignalEntries >= n) {
            recorder.numReadSignalEntries = 0;
        }
        if (recorder.state == SignalRecorderState_Idle) {
            auto signal = cell.neuralActivity[0];
            if (signal > RecorderTriggerThreshold && !recorder.readOnly) {
                recorder.numWrittenSignalEntries = 0;
                recorder.state = SignalRecorderState_Recording;
            } else if (signal < -RecorderTriggerThreshold || (recorder.readOnly && fabsf(signal) > RecorderTriggerThreshold)) {
                recorder.numReadSignalEntries = 0;
                recorder.state = SignalRecorderState_PlayingBack;
            } else {
                return;
            }
        }
        if (recorder.state == SignalRecorderState_Recording) {
            if (recorder.numWrittenSignalEntries < n) {
                copyChannels(memory.signalEntries[recorder.numWrittenSignalEntries].channels, cell.neuralActivity);
                ++recorder.numWrittenSignalEntries;
            }
            if (recorder.numWrittenSignalEntries >= n) {
                recorder.state = SignalRecorderState_Idle;
            }
        } else if (recorder.state == SignalRecorderState_PlayingBack) {
            if (recorder.numReadSignalEntries < recorder.numWrittenSignalEntries) {
                writeMaskedChannels(cell, memory, memory.signalEntries[recorder.numReadSignalEntries]);
                ++recorder.numReadSignalEntries;
            }
            if (recorder.numReadSignalEntries >= recorder.numWrittenSignalEntries) {
                recorder.numReadSignalEntries = 0;
                recorder.state = SignalRecorderState_Idle;
            }
        }
    }

    __device__ __inline__ static void processSignalStorage(Object* object)
    {
        auto& cell = object->getCell();
        auto& memory = cell.cellTypeData.memory;
        auto n = memory.numSignalEntries;
        if (n == 0) {
            return;
        }
        auto signal = cell.neuralActivity[0];
        auto index = static_cast<int>(fabsf(signal) * (n - 1) + 0.5f);
        index = index < 0 ? 0 : (index > n - 1 ? n - 1 : index);
        if (memory.modeData.signalStorage.readOnly || signal >= 0) {
            writeMaskedChannels(cell, memory, memory.signalEntries[index]);
        } else {
            copyChannels(memory.signalEntries[index].channels, cell.neuralActivity);
        }
    }

    __device__ __inline__ static void processIntegrator(SimulationData& data, Object* object)
    {
        auto& cell = object->getCell();
        auto& memory = cell.cellTypeData.memory;
        if (memory.numSignalEntries != 1) {
            auto entry = data.entities.heap.tryGetTypedSubArray<SignalEntry>(1);
            if (!entry) {
                return;
            }
            memory.numSignalEntries = 1;
            memory.signalEntries = entry;
            copyChannels(memory.signalEntries[0].channels, cell.neuralActivity);
            return;
        }
        auto weight = memory.modeData.signalIntegrator.newSignalWeight;
        auto& average = memory.signalEntries[0];
        for (int i = 0; i < STANDARD_NEURONS_PER_CELL; ++i) {
            average.channels[i] = (1 - weight) * average.channels[i] + weight * cell.neuralActivity[i];
            if ((memory.channelBitMask >> i) & 1) {
                cell.neuralActivity[i] = average.channels[i];
            }
        }
    }

    enum SignalRecorderState_ : uint8_t
    {
        SignalRecorderState_Idle = 0,
        SignalRecorderState_Recording = 1,
        SignalRecorderState_PlayingBack = 2,
    };
};
