#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyCapacity.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

// Converts raw into usable energy; the share kept for conduction to other digestors is not converted.
class DigestorProcessor
{
public:
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Digestor];
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            processCell(operations.at(index).cell);
        }
    }

private:
    __device__ __inline__ static void processCell(Object* object)
    {
        auto& cell = object->getCell();
        auto capacity = (1.0f - cell.cellTypeData.digestor.rawEnergyConductivity)
            * cudaSimulationParameters.digestorMaxRawEnergyConversion.baseValue.values[object->color] * 6;
        // Up to what the usable energy can hold; the rest stays raw.
        auto converted = fminf(fminf(cell.rawEnergy, capacity), EnergyCapacity::getRoom(cell.usableEnergy));
        cell.rawEnergy -= converted;
        cell.usableEnergy += converted;
    }
};
