#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/VelocityBound.cuh"
#include "Engine/Impl/Kernels/Physics/Physics.cuh"

// Connected solids form bodies: the smallest object index of a body spreads along its connections as its
// label, the body's mean velocity and rotation are summed on the labelled representative, and every solid's
// velocity is pulled towards the one it would have in the rigid body. One thread per object in each step.
class ClusterProcessor
{
public:
    __device__ __inline__ static void initClusterData(SimulationData& data)
    {
        forEachSolid(data, [](Object* object, int index) {
            auto& solid = object->typeData.solid;
            solid.clusterIndex = static_cast<uint32_t>(index);
            solid.clusterBoundaryFlags = 0;
            solid.clusterPositionSum = {0, 0};
            solid.clusterVelocitySum = {0, 0};
            solid.clusterAngularMomentum = 0;
            solid.clusterMomentOfInertia = 0;
            solid.clusterSize = 0;
        });
    }

    __device__ __inline__ static void findClusterIteration(SimulationData& data)
    {
        forEachSolid(data, [](Object* object, int) {
            for (int scan = 0; scan < MaxScansPerIteration; ++scan) {
                auto lowered = false;
                for (int i = 0; i < object->numConnections; ++i) {
                    auto connected = object->connections[i].object;
                    if (connected->type != ObjectType_Solid) {
                        continue;
                    }
                    auto label = atomicAdd(&object->typeData.solid.clusterIndex, 0u);
                    if (atomicMin(&connected->typeData.solid.clusterIndex, label) > label) {
                        lowered = true;
                        break;
                    }
                }
                if (!lowered) {
                    return;
                }
            }
        });
    }

    __device__ __inline__ static void findClusterBoundaries(SimulationData& data)
    {
        auto const& geometry = data.worldGeometry;
        forEachSolid(data, [&](Object* object, int) {
            auto& representative = getRepresentative(data, object);
            if (object->pos.x < toFloat(geometry.width / 3)) {
                atomicOr(&representative.clusterBoundaryFlags, LeftThird);
            }
            if (object->pos.y < toFloat(geometry.height / 3)) {
                atomicOr(&representative.clusterBoundaryFlags, TopThird);
            }
        });
    }

    __device__ __inline__ static void accumulateClusterPosAndVel(SimulationData& data)
    {
        forEachSolid(data, [&](Object* object, int) {
            auto& representative = getRepresentative(data, object);
            auto pos = getUnwrappedPosition(data, representative, object->pos);
            atomicAdd(&representative.clusterVelocitySum.x, object->vel.x);
            atomicAdd(&representative.clusterVelocitySum.y, object->vel.y);
            atomicAdd(&representative.clusterPositionSum.x, pos.x);
            atomicAdd(&representative.clusterPositionSum.y, pos.y);
            atomicAdd(&representative.clusterSize, 1u);
        });
    }

    __device__ __inline__ static void accumulateClusterAngularProp(SimulationData& data)
    {
        forEachSolid(data, [&](Object* object, int) {
            auto& representative = getRepresentative(data, object);
            auto meanVelocity = getMeanVelocity(representative);
            auto relativePosition = getUnwrappedPosition(data, representative, object->pos) - getCenter(representative);
            atomicAdd(&representative.clusterMomentOfInertia, CudaMath::lengthSquared(relativePosition));
            atomicAdd(&representative.clusterAngularMomentum, Physics::angularMomentum(relativePosition, object->vel - meanVelocity));
        });
    }

    __device__ __inline__ static void applyClusterData(SimulationData& data)
    {
        forEachSolid(data, [&](Object* object, int) {
            auto& representative = getRepresentative(data, object);
            auto relativePosition = getUnwrappedPosition(data, representative, object->pos) - getCenter(representative);
            auto angularVelocity = Physics::angularVelocity(representative.clusterAngularMomentum, representative.clusterMomentOfInertia);
            auto rigidVelocity = Physics::tangentialVelocity(relativePosition, getMeanVelocity(representative), angularVelocity);
            auto rigidity = ParameterCalculator::calcParameter(cudaSimulationParameters.rigidityOfSolids, data, object->pos);
            auto factor = rigidity * object->stiffness * object->stiffness;
            object->vel = boundVelocity(object->vel * (1 - factor) + rigidVelocity * factor);
        });
    }

private:
    static constexpr int MaxScansPerIteration = 30;
    static constexpr uint32_t LeftThird = 1;
    static constexpr uint32_t TopThird = 2;

    template <typename Visitor>
    __device__ __inline__ static void forEachSolid(SimulationData& data, Visitor const& visit)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex);
            auto object = objects.at(index);
            if (object && object->type == ObjectType_Solid) {
                visit(object, index);
            }
        }
    }

    __device__ __inline__ static Solid& getRepresentative(SimulationData& data, Object* object)
    {
        return data.entities.objects.at(object->typeData.solid.clusterIndex)->typeData.solid;
    }

    // A body that reaches into the left (top) third is measured with its members in the right (bottom)
    // third moved one world size back, so it stays in one piece across the periodic edge.
    __device__ __inline__ static float2 getUnwrappedPosition(SimulationData& data, Solid const& representative, float2 pos)
    {
        auto const& geometry = data.worldGeometry;
        if ((representative.clusterBoundaryFlags & LeftThird) != 0 && pos.x > toFloat(2 * geometry.width / 3)) {
            pos.x -= geometry.floatWidth;
        }
        if ((representative.clusterBoundaryFlags & TopThird) != 0 && pos.y > toFloat(2 * geometry.height / 3)) {
            pos.y -= geometry.floatHeight;
        }
        return pos;
    }

    __device__ __inline__ static float2 getMeanVelocity(Solid const& representative)
    {
        return representative.clusterVelocitySum / static_cast<float>(representative.clusterSize);
    }

    __device__ __inline__ static float2 getCenter(Solid const& representative)
    {
        return representative.clusterPositionSum / static_cast<float>(representative.clusterSize);
    }
};
