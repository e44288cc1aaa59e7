#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyCapacity.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "NeuronProcessor.cuh"

// Moves up to 2 units of usable energy per cycle into the store (positive trigger, above normal energy) or
// back out of it (negative trigger). Plain accesses: no other kernel touches these fields meanwhile.
class DepotProcessor
{
public:
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Depot];
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            processCell(operations.at(index).cell);
        }
    }

    __device__ __inline__ static void processCell(Object* object)
    {
        if (!NeuronProcessor::isManuallyTriggered(object)) {
            return;
        }
        auto& cell = object->getCell();
        auto& depot = cell.cellTypeData.depot;
        auto normalEnergy = cudaSimulationParameters.normalCellEnergy.baseValue.values[object->color];
        auto limit = fminf(depot.storageLimit, MaxStorage);
        auto signal = cell.neuralActivity[0];
        if (signal > 0 && cell.usableEnergy > normalEnergy) {
            auto amount = fminf(fmaxf(cell.usableEnergy - normalEnergy, 0.0f), MaxTransferPerCycle);
            if (amount + depot.storedUsableEnergy > limit) {
                amount = limit - depot.storedUsableEnergy;
            }
            cell.usableEnergy -= amount;
            depot.storedUsableEnergy += amount;
        }
        if (signal < 0 && depot.storedUsableEnergy > 0) {
            // Up to what the usable energy can hold; the rest stays stored.
            auto amount = fminf(fminf(depot.storedUsableEnergy, MaxTransferPerCycle), EnergyCapacity::getRoom(cell.usableEnergy));
            cell.usableEnergy += amount;
            depot.storedUsableEnergy -= amount;
        }
    }

private:
    static constexpr float MaxStorage = 500.0f;
    static constexpr float MaxTransferPerCycle = 2.0f;
};
