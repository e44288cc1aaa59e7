#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/WarpForm.cuh"

// The neural networks of the cells: each cell computes its next 12 channel values from the signals of its
// connected cells, its memory channels and four telemetry values; a separate kernel then switches all cells
// at once, so the order in which cells are computed does not matter.
class NeuronProcessor
{
public:
    // Needs blocks of exactly 32 threads: thread i computes input i and output i of the block's current cell.
    // In the single-thread form thread 0 computes all of them, all inputs before the outputs.
    template <WarpForm Form = DefaultWarpForm>
    __device__ __inline__ static void calcSignal(SimulationData& data)
    {
        CUDA_CHECK(blockDim.x == 32);
        if constexpr (Form == WarpForm::SingleThread) {
            if (threadIdx.x != 0) {
                return;
            }
        }
        __shared__ float inputs[NEURAL_NET_INPUTS];

        auto& objects = data.entities.objects;
        auto cells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        auto partition = calcBlockPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            if constexpr (Form == WarpForm::SingleThread) {
                cells.prefetchForLaterStep(objects, index, partition.endIndex, ObjectRecordPart::Kind);
            }
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell) {
                continue;
            }
            auto& cell = object->getCell();
            if (cell.cellState == CellState_UnderConstruction || !cell.neuralNetwork) {
                continue;
            }
            if constexpr (Form == WarpForm::Lanes) {
                calcInput(object, inputs, static_cast<int>(threadIdx.x));
                __syncthreads();
                calcOutput(object, inputs, static_cast<int>(threadIdx.x));
                __syncthreads();
            } else {
                for (int lane = 0; lane < 32; ++lane) {
                    calcInput(object, inputs, lane);
                }
                for (int lane = 0; lane < 32; ++lane) {
                    calcOutput(object, inputs, lane);
                }
            }
        }
    }

    __device__ __inline__ static void setSignal(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto cells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            cells.prefetchForLaterThread(objects, index, partition.endIndex, {0, 0});
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell) {
                continue;
            }
            auto& cell = object->getCell();
            if (cell.cellState == CellState_UnderConstruction) {
                cell.highlightIntensity = 0;
                continue;
            }
            auto attacked = isBeingAttacked(cell) ? 1.0f : 0.0f;
            auto change = fabsf(cell.neuralActivity[0] - cell.nextNeuralActivity[0]) + attacked;
            cell.highlightIntensity = static_cast<uint8_t>(fminf(255.0f, change * 255 / 2));
            for (int i = 0; i < NEURONS_PER_CELL; ++i) {
                cell.neuralActivity[i] = cell.nextNeuralActivity[i];
            }
        }
    }

    __device__ __inline__ static bool isManuallyTriggered(Object const* object) { return fabsf(object->getCell().neuralActivity[0]) >= 0.1f; }

    // Cells of one creature fire together, creatures at staggered times unless plainTimestep is set.
    __device__ __inline__ static bool isAutoTriggered(SimulationData& data, Object const* object, uint32_t interval, bool plainTimestep)
    {
        CUDA_CHECK(object->type == ObjectType_Cell);
        auto effectiveInterval = static_cast<uint64_t>(max(interval, 6u));
        auto timestep = *data.timestep;
        if (!plainTimestep) {
            timestep += object->getCell().creature->id;
        }
        return timestep % effectiveInterval < 6;
    }

    __device__ __inline__ static bool isAutoOrManuallyTriggered(SimulationData& data, Object const* object, uint32_t interval, bool plainTimestep)
    {
        return interval == 0 ? isManuallyTriggered(object) : isAutoTriggered(data, object, interval, plainTimestep);
    }

    __device__ __inline__ static bool isAutoOrManuallyTriggered(SimulationData& data, Object const* object, bool autoTriggered)
    {
        return autoTriggered || isManuallyTriggered(object);
    }

    __device__ __inline__ static float applyActivationFunction(uint8_t activationFunction, float x)
    {
        switch (activationFunction) {
        case ActivationFunction_Tanh:
            return tanhf(x);
        case ActivationFunction_BinaryStep:
            return x >= 0.0001f ? 1.0f : 0.0f;
        case ActivationFunction_Identity:
            return x;
        case ActivationFunction_AbsoluteValue:
            return fabsf(x);
        case ActivationFunction_Gaussian:
            return expf(-2 * x * x);
        case ActivationFunction_Mod:
            return fmodf(fmodf(x + 1, 2.0f) + 2, 2.0f) - 1;
        default:
            return 0;
        }
    }

private:
    static constexpr int TelemetryEnergy = 12;
    static constexpr int TelemetryAttacked = 13;
    static constexpr int TelemetryAge = 14;
    static constexpr int TelemetrySpeed = 15;

    // Memory channels are gated by input 0: they change only while it exceeds this.
    static constexpr float MemoryGateThreshold = 0.1f;

    __device__ __inline__ static bool isBeingAttacked(Cell const& cell) { return cell.event == CellEvent_Attacked && cell.eventCounter != 0; }

    __device__ __inline__ static void calcInput(Object* object, float* inputs, int i)
    {
        auto const& cell = object->getCell();
        if (i < STANDARD_NEURONS_PER_CELL) {
            float sum = 0;
            for (int k = 0; k < object->numConnections; ++k) {
                auto connected = object->connections[k].object;
                if (connected->type != ObjectType_Cell || connected->getCell().cellState == CellState_UnderConstruction) {
                    continue;
                }
                sum += cell.neuralNetwork->connectionWeights[k] * connected->getCell().neuralActivity[i];
            }
            inputs[i] = sum;
        } else if (i < NEURONS_PER_CELL) {
            inputs[i] = cell.neuralActivity[i];
        } else if (i == TelemetryEnergy) {
            auto normalEnergy = cudaSimulationParameters.normalCellEnergy.baseValue.values[object->color];
            inputs[i] = fminf(2.0f, cell.usableEnergy / fmaxf(0.0001f, normalEnergy));
        } else if (i == TelemetryAttacked) {
            inputs[i] = isBeingAttacked(cell) ? 1.0f : 0.0f;
        } else if (i == TelemetryAge) {
            inputs[i] = fminf(1.0f, static_cast<float>(cell.age) / 100000);
        } else if (i == TelemetrySpeed) {
            inputs[i] = fminf(2.0f, 20 * CudaMath::length(object->vel));
        }
    }

    __device__ __inline__ static void calcOutput(Object* object, float const* inputs, int i)
    {
        if (i >= NEURONS_PER_CELL) {
            return;
        }
        auto& cell = object->getCell();
        auto const& network = *cell.neuralNetwork;
        auto isMemory = i >= STANDARD_NEURONS_PER_CELL;
        if (isMemory && inputs[0] <= MemoryGateThreshold) {
            cell.nextNeuralActivity[i] = cell.neuralActivity[i];
            return;
        }
        float sum = 0;
        for (int j = isMemory ? 1 : 0; j < NEURAL_NET_INPUTS; ++j) {
            sum += network.weights[i * NEURAL_NET_INPUTS + j].getValue() * inputs[j];
        }
        sum += network.biases[i];
        sum = applyActivationFunction(network.activationFunctions[i], sum);
        cell.nextNeuralActivity[i] = fminf(2.0f, fmaxf(-2.0f, sum));
    }
};
