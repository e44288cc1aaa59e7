#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "ObjectConnectionProcessor.cuh"

// Cells short of energy or past their maximum age start dying and are then removed at the decay rate;
// free cells decay the same way. Removal goes through the structural operations of the step.
class DecayProcessor
{
public:
    // removeDyingAtOnce: the preview removes a dying cell in the next run regardless of the decay rate.
    __device__ __inline__ static void decay(SimulationData& data, bool removeDyingAtOnce)
    {
        auto& objects = data.entities.objects;
        auto const decaying = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell | ObjectKind_FreeCell);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!decaying.mayMatch(index)) {
                continue;
            }
            decaying.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Kind);
            auto object = objects.at(index);
            if (!object || object->isStatic()) {
                continue;
            }
            if (object->type == ObjectType_Cell) {
                decayCell(data, object, index, removeDyingAtOnce);
            } else if (object->type == ObjectType_FreeCell) {
                decayFreeCell(data, object, index);
            }
        }
    }

private:
    __device__ __inline__ static void decayCell(SimulationData& data, Object* object, int index, bool removeDyingAtOnce)
    {
        auto const& parameters = cudaSimulationParameters;
        auto& cell = object->getCell();
        if (cell.cellState == CellState_InstantDying) {
            ObjectConnectionProcessor::scheduleDeleteObject(data, index);
            return;
        }
        if (cell.cellState == CellState_Dying) {
            auto decayRate = ParameterCalculator::calcParameter(parameters.dyingCellDecayRate, data, object->pos, object->color);
            if (removeDyingAtOnce || data.numberGen1.random() <= decayRate) {
                ObjectConnectionProcessor::scheduleDeleteObject(data, index);
            }
        }
        auto minEnergy = ParameterCalculator::calcParameter(parameters.minCellEnergy, data, object->pos, object->color);
        auto maxAge = parameters.maxCellAge.baseValue.values[object->color];
        if (cell.usableEnergy < minEnergy || (maxAge >= 1 && cell.age > static_cast<uint32_t>(maxAge))) {
            atomicExch(&cell.cellState, static_cast<uint32_t>(CellState_Dying));
        }
    }

    __device__ __inline__ static void decayFreeCell(SimulationData& data, Object* object, int index)
    {
        auto const& parameters = cudaSimulationParameters;
        auto const& freeCell = object->typeData.freeCell;
        auto minEnergy = ParameterCalculator::calcParameter(parameters.minCellEnergy, data, object->pos, object->color);
        auto maxAge = parameters.maxFreeCellAge.baseValue.values[object->color];
        auto starved = freeCell.energy < minEnergy
            && data.numberGen1.random() <= ParameterCalculator::calcParameter(parameters.dyingCellDecayRate, data, object->pos, object->color);
        if (starved || (maxAge >= 1 && freeCell.age > static_cast<uint32_t>(maxAge))) {
            ObjectConnectionProcessor::scheduleDeleteObject(data, index);
        }
    }
};
