#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/VelocityBound.cuh"

// Damping of velocities: along the connections (inner friction) and everywhere (friction).
class FrictionProcessor
{
public:
    // Both ends of a connection run this, so each pair exchanges the full impulse in total.
    __device__ __inline__ static void applyInnerFriction(SimulationData& data)
    {
        auto innerFriction = cudaSimulationParameters.innerFriction.baseValue;
        auto& objects = data.entities.objects;
        auto connected = data.objectKinds.getFilterForAnyOf(ObjectKind_Connected);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!connected.mayMatch(index)) {
                continue;
            }
            connected.prefetchForLaterThread(objects, index, partition.endIndex, {0, 0});
            auto object = objects.at(index);
            if (!object || object->isStatic()) {
                continue;
            }
            for (int i = 0; i < object->numConnections; ++i) {
                auto connected = object->connections[i].object;
                if (connected->isStatic()) {
                    continue;
                }
                auto displacement = data.worldGeometry.getCorrectedDirection(object->pos - connected->pos);
                auto distance = CudaMath::length(displacement);
                if (distance <= 0.0001f) {
                    continue;
                }
                auto normal = displacement / distance;
                auto impulse = normal * (innerFriction * CudaMath::dot(normal, object->vel - connected->vel));
                atomicAdd(&object->vel.x, -impulse.x / 2);
                atomicAdd(&object->vel.y, -impulse.y / 2);
                atomicAdd(&connected->vel.x, impulse.x / 2);
                atomicAdd(&connected->vel.y, impulse.y / 2);
            }
        }
    }

    // The objects whose friction the motion left pending (MotionProcessor::applyForces).
    __device__ __inline__ static void applyFriction(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto const pending = data.objectKinds.getFilterForAnyOf(ObjectKind_FrictionPending);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!pending.mayMatch(index)) {
                continue;
            }
            pending.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Light);
            if (auto object = objects.at(index)) {
                applyFriction(data, object);
            }
        }
    }

    __device__ __inline__ static void applyFriction(SimulationData& data, Object* object)
    {
        if (object->isStatic()) {
            return;
        }
        auto friction = ParameterCalculator::calcParameter(cudaSimulationParameters.friction, data, object->pos);
        // The last change of a moving object's velocity in a step, after the springs, the wall bounces, the
        // fields and the inner friction's impulses, whose sums it keeps within the stored bound.
        object->vel = boundVelocity(object->vel * (1 - friction));
    }
};
