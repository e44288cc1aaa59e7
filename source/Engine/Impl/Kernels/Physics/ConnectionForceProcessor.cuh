#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "PhysicsScratch.cuh"

// The springs of the connections and the angular forces that push the actual directions of an object's
// connections towards their reference angles. Forces on other objects are added atomically.
//
// The maths (distances in world units, angles in degrees, s = stiffness of an object, 0 ... 1):
//   spring:  F = (d - d0) (s_a^2 + s_b^2) / 6 along the connection, d0 its rest distance: two objects of
//            stiffness 1 form a spring of constant 1/3, and each end feels the force of its own pass.
//   angle:   with delta = |actual angle from the previous connection - its reference angle|, strength =
//            delta * 0.0005 * s^2; the connected object and the previous one are pushed perpendicular to their
//            direction by strength / distance, and the object takes the opposite sum, so the angles relax without
//            net force.
//   breaking: after the position update, a connection longer than the smaller maxDistance of the two colours
//            is deleted.
class ConnectionForceProcessor
{
public:
    // considerAngles: the angular part runs (every third step); checkBreaking: the pass after the position
    // update, which also breaks overstretched connections.
    __device__ __inline__ static void calcConnectionForces(SimulationData& data, bool considerAngles, bool checkBreaking)
    {
        auto& objects = data.entities.objects;
        auto connected = data.objectKinds.getFilterForAnyOf(ObjectKind_Connected);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!connected.mayMatch(index)) {
                continue;
            }
            connected.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Kind);
            auto object = objects.at(index);
            if (!object || object->numConnections == 0) {
                continue;
            }
            calcConnectionForcesOfObject(data, object, considerAngles, checkBreaking);
        }
    }

private:
    static constexpr float AngularStrength = 0.0005f;

    __device__ __inline__ static void calcConnectionForcesOfObject(SimulationData& data, Object* object, bool considerAngles, bool checkBreaking)
    {
        auto const& parameters = cudaSimulationParameters;
        auto const& geometry = data.worldGeometry;
        auto numConnections = object->numConnections;
        auto stiffness = object->stiffness;
        float2 force{0, 0};

        float previousAngle = 0;
        if (considerAngles) {
            auto last = object->connections[numConnections - 1].object;
            previousAngle = CudaMath::angleOfVector(geometry.getCorrectedDirection(last->pos - object->pos));
        }
        for (int i = 0; i < numConnections; ++i) {
            auto const& connection = object->connections[i];
            auto connected = connection.object;
            auto displacement = geometry.getCorrectedDirection(connected->pos - object->pos);
            auto distance = CudaMath::length(displacement);

            if (checkBreaking && connected > object) {
                auto maxDistance = fminf(parameters.maxDistance.baseValue.values[object->color], parameters.maxDistance.baseValue.values[connected->color]);
                if (distance > maxDistance) {
                    ObjectConnectionProcessor::scheduleDeleteConnectionPair(data, object, connected);
                }
            }

            auto direction = distance > 0.0001f ? displacement / distance : float2{1, 0};
            auto connectedStiffness = connected->stiffness;
            force += direction * ((distance - connection.distance) * (stiffness * stiffness + connectedStiffness * connectedStiffness) / 6);

            if (considerAngles) {
                auto angle = CudaMath::angleOfVector(displacement);
                auto actual = CudaMath::getNormalizedAngle(angle - previousAngle, 0);
                auto deviation = fabsf(CudaMath::getNormalizedAngle(actual - connection.angleFromPrevious, -180.0f));
                auto strength = deviation * AngularStrength * stiffness * stiffness;

                auto previous = object->connections[(i + numConnections - 1) % numConnections].object;
                auto toPrevious = geometry.getCorrectedDirection(previous->pos - object->pos);
                auto forceOnConnected = float2{displacement.y, -displacement.x} * (strength / fmaxf(distance * distance, 0.1f));
                auto forceOnPrevious = float2{-toPrevious.y, toPrevious.x} * (strength / fmaxf(CudaMath::lengthSquared(toPrevious), 0.1f));
                if (actual < connection.angleFromPrevious) {
                    forceOnConnected = -forceOnConnected;
                    forceOnPrevious = -forceOnPrevious;
                }
                PhysicsScratch::addForceAtomic(connected, forceOnConnected);
                PhysicsScratch::addForceAtomic(previous, forceOnPrevious);
                force -= forceOnConnected + forceOnPrevious;
                previousAngle = angle;
            }
        }
        PhysicsScratch::addForceAtomic(object, force);
    }
};
