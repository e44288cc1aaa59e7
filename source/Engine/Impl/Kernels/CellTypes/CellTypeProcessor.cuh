#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "SensorProcessor.cuh"

// The start of every cell-function cycle: the operation lists of the cell types, the aging of cell events and
// the reset of the creatures' sensor detections.
class CellTypeProcessor
{
public:
    // The three passes of the first kernel of the cell-function block; every object stays with one thread.
    __device__ __inline__ static void prepare(SimulationData& data)
    {
        collectCellTypeOperations(data);
        updateCellEvents(data);
        SensorProcessor::resetSensorDetections(data);
    }

    __device__ __inline__ static bool isCellReady(Object const* object)
    {
        auto const& cell = object->getCell();
        return cell.cellState != CellState_UnderConstruction && cell.cellState != CellState_BeingActivated && cell.activationTime == 0;
    }

private:
    __device__ __inline__ static void collectCellTypeOperations(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto cells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            cells.prefetchForLaterThread(objects, index, partition.endIndex, {0, 0});
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell || object->getCell().cellType == CellType_Base) {
                continue;
            }
            auto const& cell = object->getCell();
            if (cell.cellType == CellType_Detonator) {
                auto const& detonator = cell.cellTypeData.detonator;
                auto add = detonator.state == DetonatorState_Activated || (detonator.state == DetonatorState_Exploded && cell.eventCounter != 0)
                    || (detonator.state == DetonatorState_Ready && isCellReady(object));
                if (!add) {
                    continue;
                }
            } else if (!isCellReady(object)) {
                continue;
            }
            data.cellTypeLists[cell.cellType].tryAddEntry(CellTypeOperation{object});
        }
    }

    __device__ __inline__ static void updateCellEvents(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto eventMotionFactor = cudaSimulationParameters.timestepSize.baseValue * 6;
        auto cellsAndFreeCells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell | ObjectKind_FreeCell);
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!cellsAndFreeCells.mayMatch(index)) {
                continue;
            }
            cellsAndFreeCells.prefetchForLaterThread(objects, index, partition.endIndex, {0, 0});
            auto object = objects.at(index);
            if (!object) {
                continue;
            }
            if (object->type == ObjectType_Cell) {
                auto& cell = object->getCell();
                ageEvent(data, object, cell.event, cell.eventCounter, cell.eventPos, eventMotionFactor);
            } else if (object->type == ObjectType_FreeCell) {
                auto& freeCell = object->typeData.freeCell;
                ageEvent(data, object, freeCell.event, freeCell.eventCounter, freeCell.eventPos, eventMotionFactor);
            }
        }
    }

    // The attacked mark follows the victim.
    __device__ __inline__ static void
    ageEvent(SimulationData& data, Object const* object, uint8_t event, uint8_t& eventCounter, float2& eventPos, float motionFactor)
    {
        if (eventCounter == 0) {
            return;
        }
        --eventCounter;
        if (event == CellEvent_Attacked) {
            eventPos += object->vel * motionFactor;
            data.worldGeometry.correctPosition(eventPos);
        }
    }
};
