#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

// Writes a square or sawtooth wave into channel #0; numPulses counts time steps, 6 per cycle.
class GeneratorProcessor
{
public:
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Generator];
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            processCell(operations.at(index).cell);
        }
    }

private:
    __device__ __inline__ static void processCell(Object* object)
    {
        auto& cell = object->getCell();
        auto& generator = cell.cellTypeData.generator;
        if (generator.period < 1) {
            return;
        }
        auto period = static_cast<uint32_t>(generator.period);
        auto phase = (generator.timeOffset + generator.numPulses) % period;
        float value = 0;
        if (generator.mode == GeneratorMode_SquareSignal) {
            value = phase < period / 2 ? generator.maxValue : generator.minValue;
        } else if (generator.mode == GeneratorMode_SawtoothSignal) {
            value = generator.minValue + (generator.maxValue - generator.minValue) * static_cast<float>(phase) / static_cast<float>(period);
        }
        if (generator.additive) {
            value += cell.neuralActivity[0];
        }
        cell.neuralActivity[0] = fminf(fmaxf(value, -2.0f), 2.0f);
        generator.numPulses += 6;
        if (generator.numPulses >= period) {
            generator.numPulses -= period;
        }
    }
};
