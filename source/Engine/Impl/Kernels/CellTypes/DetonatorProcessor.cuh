#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"

// Counts down after a trigger, then pushes the objects within the blast radius away, may activate other
// detonators, and drives a shock-wave ring outwards over the next 8 cycles. One block per detonator:
// thread 0 decides, all threads walk the grid.
class DetonatorProcessor
{
public:
    // Every thread of the block calls it.
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Detonator];
        auto partition = calcBlockPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            processCell(data, operations.at(index).cell);
        }
    }

private:
    enum Action_ : uint32_t
    {
        Action_None = 0,
        Action_Detonate = 1,
        Action_PropagateShockWave = 2,
    };

    static constexpr uint8_t ExplosionEventDuration = 30;
    static constexpr int ShockWaveCycles = 8;

    __device__ __inline__ static void processCell(SimulationData& data, Object* object)
    {
        __shared__ uint32_t action;
        if (threadIdx.x == 0) {
            action = updateState(object);
        }
        __syncthreads();
        if (action == Action_Detonate) {
            detonate(data, object);
        } else if (action == Action_PropagateShockWave) {
            propagateShockWave(data, object);
        }
        __syncthreads();
    }

    __device__ __inline__ static uint32_t updateState(Object* object)
    {
        auto& cell = object->getCell();
        auto& detonator = cell.cellTypeData.detonator;
        if (detonator.state == DetonatorState_Exploded) {
            return Action_PropagateShockWave;
        }
        if (detonator.state == DetonatorState_Ready && fabsf(cell.neuralActivity[0]) >= 0.1f) {
            detonator.state = DetonatorState_Activated;
        }
        if (detonator.state == DetonatorState_Activated) {
            if (detonator.countdown >= 0) {
                --detonator.countdown;
            }
            if (detonator.countdown == -1) {
                cell.event = CellEvent_Detonating;
                cell.eventCounter = ExplosionEventDuration;
                detonator.countdown = 0;
                detonator.state = DetonatorState_Exploded;
                return Action_Detonate;
            }
        }
        return Action_None;
    }

    __device__ __inline__ static void detonate(SimulationData& data, Object* object)
    {
        auto const& parameters = cudaSimulationParameters;
        auto radius = parameters.detonatorBlastRadius.baseValue.values[object->color];
        auto chainProbability = parameters.detonatorChainExplosionProbability.baseValue.values[object->color];
        ObjectGridWalk::executeForEach_block(data.objectGrid, object->pos, radius, object->detached(), [&](Object* other) {
            if (other == object || other->isStatic()) {
                return;
            }
            auto displacement = data.worldGeometry.getCorrectedDirection(other->pos - object->pos);
            auto lengthSquared = CudaMath::lengthSquared(displacement);
            if (lengthSquared > 0.0001f) {
                auto push = displacement * (2 * radius / lengthSquared);
                atomicAdd(&other->vel.x, push.x);
                atomicAdd(&other->vel.y, push.y);
            }
            if (other->type == ObjectType_Cell && other->getCell().cellType == CellType_Detonator) {
                auto& otherDetonator = other->getCell().cellTypeData.detonator;
                if (otherDetonator.state != DetonatorState_Exploded && data.numberGen1.random() < chainProbability) {
                    otherDetonator.state = DetonatorState_Activated;
                    otherDetonator.countdown = 1;
                }
            }
        });
    }

    __device__ __inline__ static void propagateShockWave(SimulationData& data, Object* object)
    {
        auto const& cell = object->getCell();
        if (cell.event != CellEvent_Detonating || cell.eventCounter < ExplosionEventDuration - ShockWaveCycles
            || cell.eventCounter > ExplosionEventDuration - 1) {
            return;
        }
        auto k = static_cast<float>(ExplosionEventDuration - cell.eventCounter);
        auto radius = cudaSimulationParameters.detonatorBlastRadius.baseValue.values[object->color];
        auto innerRadius = radius * (1 + (k - 1) * 7 / 8);
        auto outerRadius = radius * (1 + k * 7 / 8);
        auto detached = object->detached();
        ObjectGridWalk::executeForEachInRing_block(data.objectGrid, object->pos, innerRadius, outerRadius, [&](Object* other) {
            if (other->detached() != detached || other->isStatic()) {
                return;
            }
            auto displacement = data.worldGeometry.getCorrectedDirection(other->pos - object->pos);
            auto distance = CudaMath::length(displacement);
            if (distance <= innerRadius || distance > outerRadius) {
                return;
            }
            auto direction = displacement / distance;
            auto targetSpeed = 1.2f * sqrtf(radius / distance);
            auto radialSpeed = CudaMath::dot(direction, other->vel);
            if (radialSpeed < targetSpeed) {
                auto push = direction * (targetSpeed - radialSpeed);
                atomicAdd(&other->vel.x, push.x);
                atomicAdd(&other->vel.y, push.y);
            }
        });
    }
};
