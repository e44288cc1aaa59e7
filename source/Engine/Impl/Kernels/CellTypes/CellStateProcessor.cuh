#pragma once

#include <cstdint>

#include "Data/Description/DescriptionConstants.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/EntityEnums.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

// The per-step bookkeeping of cell states: ageing, colour transitions, state transitions and the head
// update that spreads through every creature. Substep 1 only writes each cell's own scratch fields from
// its neighbours' states of the previous step; substep 2 applies them, so thread order never matters.
class CellStateProcessor
{
public:
    // A non-head cell that went this many head-update cycles without an update dies.
    static constexpr uint8_t MaxHeadUpdateGap = 199;
    static constexpr uint64_t HeadUpdatePeriod = 100;

    __device__ __inline__ static void updateCellState_substep1(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto timestep = *data.timestep;
        auto agingObjects = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell | ObjectKind_FreeCell);
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!agingObjects.mayMatch(index)) {
                continue;
            }
            agingObjects.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Kind);
            auto object = objects.at(index);
            if (!object) {
                continue;
            }
            aging(data, object);
            if (object->type != ObjectType_Cell) {
                continue;
            }
            cellStateTransition_calcFutureState(object, timestep);
            headUpdate_calcFutureValue(object, timestep);
        }

        auto& points = data.entities.spawningPoints;
        auto pointPartition = calcSystemThreadPartition(points.getNumEntries());
        for (int index = pointPartition.startIndex; index <= pointPartition.endIndex; index += pointPartition.stride) {
            if (auto point = points.at(index)) {
                countTimestepsSinceSpawn(point);
            }
        }
    }

    __device__ __inline__ static void updateCellState_substep2(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto timestep = *data.timestep;
        auto cells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            cells.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Kind);
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell) {
                continue;
            }
            cellStateTransition_applyNextState(object);
            headUpdate_applyFutureValue(object, timestep);
        }
    }

    // The sum of the initial angles from connection a (exclusive) to b (inclusive), cyclically.
    __device__ __inline__ static float getInitialAngelSpan(Object const* object, int a, int b)
    {
        int n = object->numConnections;
        if (a < 0 || b < 0 || n == 0 || ((b - a) % n + n) % n == 0) {
            return 0;
        }
        float result = 0;
        for (int k = (a + 1) % n;; k = (k + 1) % n) {
            result += getInitialAngleFromPrevious(object, k);
            if (k == b) {
                break;
            }
        }
        return CudaMath::getNormalizedAngle(result, -180.0f);
    }

private:
    __device__ __inline__ static void aging(SimulationData const& data, Object* object)
    {
        if (object->isStatic()) {
            return;
        }
        uint32_t* age = nullptr;
        if (object->type == ObjectType_FreeCell) {
            age = &object->typeData.freeCell.age;
        } else if (object->type == ObjectType_Cell) {
            age = &object->typeData.cell.age;
        } else {
            return;
        }
        *age = CudaMath::addUpTo(*age, 1, MAX_DESCRIBED_COUNT);
        if (cudaSimulationParameters.colorTransitionRulesToggle.value) {
            auto const& rule = getColorTransitionRule(data, object);
            if (rule.duration >= 1 && *age > static_cast<uint32_t>(rule.duration)) {
                object->color = static_cast<uint8_t>(rule.targetColor);
                *age = 0;
            }
        }
        if (object->type == ObjectType_Cell) {
            auto& cell = object->typeData.cell;
            if (cell.cellState == CellState_Ready && cell.activationTime > 0) {
                --cell.activationTime;
            }
        }
    }

    __device__ __inline__ static ColorTransitionRule const& getColorTransitionRule(SimulationData const& data, Object const* object)
    {
        auto const& rules = cudaSimulationParameters.colorTransitionRules;
        auto layer = ParameterCalculator::getFirstMatchingLayerOrBase(data, object->pos, rules);
        return layer == -1 ? rules.baseValue.values[object->color] : rules.layerValues[layer].value.values[object->color];
    }

    __device__ __inline__ static void cellStateTransition_calcFutureState(Object* object, uint64_t timestep)
    {
        auto& cell = object->typeData.cell;
        auto futureState = cell.cellState;
        if (object->isStatic()) {
            cell.futureCellState = CellState_Ready;
            return;
        }
        if (cell.cellState == CellState_BeingActivated) {
            futureState = CellState_Ready;
        } else if (cell.cellState == CellState_UnderConstruction) {
            if (object->numConnections > 0) {
                auto predecessor = object->connections[0].object;
                if (predecessor->type == ObjectType_Cell && predecessor->typeData.cell.cellState == CellState_BeingActivated) {
                    futureState = CellState_BeingActivated;
                }
            }
        }
        if (cell.lastUpdate > MaxHeadUpdateGap) {
            futureState = CellState_Dying;
        }
        if (cell.cellState == CellState_UnderConstruction && cell.headCell && timestep % HeadUpdatePeriod == 1 && cell.creature->offspringUnconfirmed == 1) {
            futureState = CellState_Dying;
        }
        cell.futureCellState = futureState;
    }

    __device__ __inline__ static void headUpdate_calcFutureValue(Object* object, uint64_t timestep)
    {
        auto& cell = object->typeData.cell;
        auto creature = cell.creature;
        if (timestep % HeadUpdatePeriod == 0) {
            creature->tag = VALUE_NOT_SET_UINT64;
            if (cell.headCell) {
                confirmOffspring(object);
            }
        }
        cell.futureHeadUpdateId = cell.headUpdateId;
        if (cell.headUpdateId == creature->headUpdateId || cell.headCell || object->numConnections == 0) {
            return;
        }
        for (int i = 0; i < object->numConnections; ++i) {
            auto source = object->connections[i].object;
            if (source->type != ObjectType_Cell) {
                continue;
            }
            auto const& sourceCell = source->typeData.cell;
            if (sourceCell.creature->id != creature->id || sourceCell.headUpdateId <= cell.headUpdateId) {
                continue;
            }
            cell.futureHeadUpdateId = sourceCell.headUpdateId;
            auto indexAtSource = source->getConnectionIndex(object);
            auto spanAtSource = getInitialAngelSpan(source, indexAtSource, 0);
            auto spanAtCell = getInitialAngelSpan(object, i, 0);
            cell.futureFrontAngle = normalize(normalize(180.0f - normalize(-spanAtSource - sourceCell.frontAngle)) + normalize(spanAtCell));
            return;
        }
    }

    __device__ __inline__ static float normalize(float angle) { return CudaMath::getNormalizedAngle(angle, -180.0f); }

    // The initial angle of connection k: its reference angle, or the recorded angle of the bending muscle
    // that drives this joint.
    __device__ __inline__ static float getInitialAngleFromPrevious(Object const* object, int k)
    {
        auto const& connection = object->connections[k];
        auto partner = connection.object;
        if (partner->type == ObjectType_Cell && partner->numConnections > 0 && partner->connections[0].object == object) {
            auto const& partnerCell = partner->typeData.cell;
            if (partnerCell.cellType == CellType_Muscle) {
                auto const& muscle = partnerCell.cellTypeData.muscle;
                float initialAngle = VALUE_NOT_SET_FLOAT;
                if (muscle.mode == MuscleMode_AutoBending) {
                    initialAngle = muscle.modeData.autoBending.initialAngle;
                } else if (muscle.mode == MuscleMode_ManualBending) {
                    initialAngle = muscle.modeData.manualBending.initialAngle;
                }
                if (initialAngle != VALUE_NOT_SET_FLOAT) {
                    return initialAngle;
                }
            }
        }
        return connection.angleFromPrevious;
    }

    // The parent's head cell keeps its offspring alive while the offspring's head is still being built.
    __device__ __inline__ static void confirmOffspring(Object* object)
    {
        auto const& cell = object->typeData.cell;
        if (!cell.hasConstructor || cell.constructor.lastConstructedCellId == VALUE_NOT_SET_UINT64) {
            return;
        }
        for (int i = 0; i < object->numConnections; ++i) {
            auto other = object->connections[i].object;
            if (other->id == cell.constructor.lastConstructedCellId) {
                if (other->type == ObjectType_Cell && other->typeData.cell.creature != cell.creature) {
                    other->typeData.cell.creature->offspringUnconfirmed = 0;
                }
                return;
            }
        }
    }

    __device__ __inline__ static void countTimestepsSinceSpawn(SpawningPoint* point)
    {
        if (point->separation && point->timestepsSinceSpawn < point->interval) {
            ++point->timestepsSinceSpawn;
        }
    }

    __device__ __inline__ static void cellStateTransition_applyNextState(Object* object)
    {
        auto& cell = object->typeData.cell;
        if (cell.futureCellState == CellState_BeingActivated) {
            cell.creature->offspringUnconfirmed = 0;
        }
        cell.cellState = cell.futureCellState;
        cell.futureCellState = 0;
    }

    __device__ __inline__ static void headUpdate_applyFutureValue(Object* object, uint64_t timestep)
    {
        auto& cell = object->typeData.cell;
        auto creature = cell.creature;
        if (timestep % HeadUpdatePeriod == 0) {
            if (kivoAtomicExch64(&creature->tag, 0) == VALUE_NOT_SET_UINT64) {
                kivoAtomicIncrementUpTo(&creature->headUpdateId, MAX_DESCRIBED_COUNT);
            }
        }
        if (!cell.headCell) {
            ++cell.lastUpdate;
        }
        if (cell.headCell && timestep % HeadUpdatePeriod == 1) {
            cell.headUpdateId = creature->headUpdateId;
            cell.frontAngle = creature->genome->frontAngle;
            if (cell.cellState == CellState_UnderConstruction) {
                creature->offspringUnconfirmed = 1;
            }
        }
        if (!cell.headCell && cell.futureHeadUpdateId > cell.headUpdateId) {
            cell.headUpdateId = cell.futureHeadUpdateId;
            cell.frontAngle = cell.futureFrontAngle;
            cell.lastUpdate = 0;
        }
        cell.futureHeadUpdateId = 0;
        cell.futureFrontAngle = 0;
    }
};
