#pragma once

#include "Base.cuh"
#include "ConstantMemory.cuh"
#include "CudaMath.cuh"
#include "EnergyProcessor.cuh"
#include "Float2Operators.cuh"
#include "Object.cuh"
#include "ObjectGridWalk.cuh"
#include "SimulationData.cuh"
#include "ThreadPartition.cuh"

// What all cell-type kernels share: the operation lists of a cycle, the aging of cell events, and the
// energy-cost, blocking and direction rules of the cell functions.
class CellTypeProcessor
{
public:
    // The three passes of the first kernel of the cell-function block; every object stays with one thread.
    __device__ __inline__ static void prepare(SimulationData& data)
    {
        collectCellTypeOperations(data);
        updateCellEvents(data);
        resetSensorDetections(data);
    }

    __device__ __inline__ static bool isCellReady(Object const* object)
    {
        auto const& cell = object->getCell();
        return cell.cellState != CellState_UnderConstruction && cell.cellState != CellState_BeingActivated && cell.activationTime == 0;
    }

    // Pays an energy cost by releasing it as an energy particle; a cell below 1 usable energy pays nothing.
    __device__ __inline__ static void radiate(SimulationData& data, Object* object, float amount)
    {
        auto& usableEnergy = object->getCell().usableEnergy;
        auto taken = fminf(atomicAdd(&usableEnergy, 0.0f), amount);
        auto before = atomicAdd(&usableEnergy, -taken);
        if (before < 1.0f) {
            atomicAdd(&usableEnergy, taken);
            return;
        }
        auto& numberGen = data.numberGen1;
        auto r1 = numberGen.random();
        auto r2 = numberGen.random();
        auto vel = object->vel + float2{(r1 - 0.5f) * 0.5f, (r2 - 0.5f) * 0.5f};
        auto pos = object->pos + CudaMath::getNormalized(vel) * 1.5f - vel;
        data.worldGeometry.correctPosition(pos);
        EnergyProcessor::createEnergyParticle(data, pos, vel, object->color, taken);
    }

    // Whether a connection of the own creature or of a non-cell object crosses the straight line from cell to
    // target. Segment ends are taken as stored, without periodic correction.
    __device__ __inline__ static bool existsOwnIntersectingObjectInBetween(SimulationData& data, Object* cell, Object* target)
    {
        auto radius = cudaSimulationParameters.attackerRadius.baseValue.values[cell->color];
        bool blocked = false;
        ObjectGridWalk::executeForEach(data.objectGrid, cell->pos, radius, cell->detached(), [&](Object* other) {
            if (blocked || other == cell || other == target) {
                return;
            }
            if (other->type == ObjectType_Cell && other->getCell().creature != cell->getCell().creature) {
                return;
            }
            for (int i = 0; i < other->numConnections; ++i) {
                if (isSegmentBlocking(cell->pos, target->pos, other->pos, other->connections[i].object->pos)) {
                    blocked = true;
                    return;
                }
            }
        });
        return blocked;
    }

    // The direction that angle signals are relative to: towards the first connection, else upwards.
    __device__ __inline__ static float2 calcReferenceDirection(SimulationData const& data, Object const* object)
    {
        if (object->numConnections == 0) {
            return {0, -1};
        }
        auto displacement = data.worldGeometry.getCorrectedDirection(object->connections[0].object->pos - object->pos);
        return CudaMath::getNormalized(displacement);
    }

    // Signal 0 points along the front direction, 0.5 a quarter turn clockwise, -1 and 1 backwards.
    __device__ __inline__ static float2 convertAngleSignalToAbsoluteDirection(SimulationData const& data, Object const* object, float signal)
    {
        return CudaMath::rotateClockwise(calcReferenceDirection(data, object), object->getCell().frontAngle + signal * 180.0f);
    }

    __device__ __inline__ static float convertAbsoluteDirectionToAngleSignal(SimulationData const& data, Object const* object, float2 const& direction)
    {
        auto angle = CudaMath::angleOfVector(direction) - CudaMath::angleOfVector(calcReferenceDirection(data, object)) - object->getCell().frontAngle;
        return CudaMath::getNormalizedAngle(angle, -180.0f) / 180.0f;
    }

private:
    static constexpr float Tolerance = 0.0001f;

    __device__ __inline__ static void collectCellTypeOperations(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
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
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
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

    __device__ __inline__ static void resetSensorDetections(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto object = objects.at(index);
            if (object && object->type == ObjectType_Cell && object->getCell().creature) {
                object->getCell().creature->numDetections = 0;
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

    __device__ __inline__ static bool isSegmentBlocking(float2 const& cellPos, float2 const& targetPos, float2 const& start, float2 const& end)
    {
        if (cellPos == start || targetPos == start || end == cellPos || end == targetPos) {
            return false;
        }
        auto ray = targetPos - cellPos;
        auto segment = end - start;
        auto denominator = CudaMath::cross(ray, segment);
        if (fabsf(denominator) < Tolerance) {
            return false;
        }
        auto offset = start - cellPos;
        auto s = CudaMath::cross(offset, segment) / denominator;
        float u;
        if (fabsf(segment.x) > Tolerance) {
            u = (cellPos.x + s * ray.x - start.x) / segment.x;
        } else if (fabsf(segment.y) > Tolerance) {
            u = (cellPos.y + s * ray.y - start.y) / segment.y;
        } else {
            return false;
        }
        return s >= -Tolerance && s <= 1 + Tolerance && u >= Tolerance && u <= 1 - Tolerance;
    }
};
