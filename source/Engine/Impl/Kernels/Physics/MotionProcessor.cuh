#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "PhysicsScratch.cuh"
#include "WallCollisionProcessor.cuh"

// Velocity Verlet in which the fluid and field forces act first as a velocity change and the connection
// springs are integrated over the step. One thread per object; a static object keeps its velocity but
// ignores every force.
//
// The maths (dt = the parameter timestepSize, unit mass for the springs):
//   fluid and field forces:  v += 0.5 F / max(0.05, rho), the SPH acceleration F / rho halved, with rho the
//                            density of the fluid kernel; the change is capped at 0.4 per step, the speed at
//                            maxVelocity.
//   springs (velocity Verlet): x += v dt + F dt^2 / 2, then with the new forces v += (F_old + F_new) dt / 2.
//   overload: |F| > maxForce deletes all connections of the object with probability 0.2 per step.
class MotionProcessor
{
public:
    // Takes over the density of the fluid kernel; an overloaded object may lose all its connections.
    __device__ __inline__ static void checkForces(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex, ObjectRecordPart::Motion);
            auto object = objects.at(index);
            if (!object) {
                continue;
            }
            object->density = *PhysicsScratch::newDensity(object);
            if (object->isStatic()) {
                continue;
            }
            auto maxForce = ParameterCalculator::calcParameter(cudaSimulationParameters.maxForce, data, object->pos, object->color);
            if (CudaMath::length(PhysicsScratch::getForce(object)) > maxForce && data.numberGen1.random() < 0.2f) {
                ObjectConnectionProcessor::scheduleDeleteAllConnections(data, object);
            }
        }
    }

    __device__ __inline__ static void applyForces(SimulationData& data)
    {
        auto const& parameters = cudaSimulationParameters;
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex, ObjectRecordPart::Motion);
            auto object = objects.at(index);
            if (!object || object->isStatic()) {
                continue;
            }
            auto velocityChange = PhysicsScratch::getForce(object) * 0.5f / fmaxf(0.05f, object->density);
            auto changeLength = CudaMath::length(velocityChange);
            if (changeLength > MaxVelocityChange) {
                velocityChange = velocityChange * (MaxVelocityChange / changeLength);
            }
            object->vel += velocityChange;
            auto speed = CudaMath::length(object->vel);
            if (speed > parameters.maxVelocity.baseValue) {
                object->vel = CudaMath::getNormalized(object->vel) * parameters.maxVelocity.baseValue;
            }
            PhysicsScratch::setForce(object, {0, 0});
        }
    }

    __device__ __inline__ static void verletPositionUpdate(SimulationData& data)
    {
        auto timestepSize = cudaSimulationParameters.timestepSize.baseValue;
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex, ObjectRecordPart::Motion);
            auto object = objects.at(index);
            if (!object) {
                continue;
            }
            if (object->isStatic()) {
                object->pos += object->vel * timestepSize;
            } else {
                auto force = PhysicsScratch::getForce(object);
                object->pos += object->vel * timestepSize + force * (timestepSize * timestepSize / 2);
                PhysicsScratch::setPreviousForce(object, force);
                PhysicsScratch::setForce(object, {0, 0});
            }
            data.worldGeometry.correctPosition(object->pos);
        }
    }

    // Ends an object's move of the step: it bounces off the static walls it crossed.
    __device__ __inline__ static void verletVelocityUpdate(SimulationData& data)
    {
        auto timestepSize = cudaSimulationParameters.timestepSize.baseValue;
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex, ObjectRecordPart::Motion);
            auto object = objects.at(index);
            if (!object) {
                continue;
            }
            if (!object->isStatic()) {
                object->vel += (PhysicsScratch::getPreviousForce(object) + PhysicsScratch::getForce(object)) * (timestepSize / 2);
                WallCollisionProcessor::bounceOffStaticWalls(data, index, object);
            }
            PhysicsScratch::clearSecondWord(object);
        }
    }

private:
    // Caps the kick of a single step so that a packed fluid cannot blow up.
    static constexpr float MaxVelocityChange = 0.4f;
};
