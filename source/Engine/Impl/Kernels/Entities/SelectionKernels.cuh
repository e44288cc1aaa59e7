#pragma once

// The kernels of the selection: set, switch and clear the selection marks of objects, energy particles and
// spawning points, and roll the selection out over the connections. Included only by
// SelectionKernelsService.cpp.

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "SelectionData.cuh"

namespace SelectionKernelsDetail
{
    // Visits every entity of the three arrays with a grid-stride loop.
    template <typename VisitObject, typename VisitParticle, typename VisitPoint>
    __device__ __inline__ void
    forAllEntities(SimulationData& data, VisitObject const& visitObject, VisitParticle const& visitParticle, VisitPoint const& visitPoint)
    {
        auto& entities = data.entities;
        auto partition = calcSystemThreadPartition(entities.objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            entities.objects.prefetchForLaterThread(index, partition.endIndex);
            if (auto object = entities.objects.at(index)) {
                visitObject(object);
            }
        }
        partition = calcSystemThreadPartition(entities.energies.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            entities.energies.prefetchForLaterThread(index, partition.endIndex);
            if (auto particle = entities.energies.at(index)) {
                visitParticle(particle);
            }
        }
        partition = calcSystemThreadPartition(entities.spawningPoints.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (auto point = entities.spawningPoints.at(index)) {
                visitPoint(point);
            }
        }
    }

    constexpr int MaxRolloutWalkSteps = 30;
}

__global__ void cudaRemoveSelection(SharedKernelArgument<SimulationData> data, bool onlyRolledOut)
{
    SelectionKernelsDetail::forAllEntities(
        data,
        [&](Object* object) {
            if (!onlyRolledOut || object->selected == 2) {
                object->selected = 0;
            }
        },
        [&](Energy* particle) {
            if (!onlyRolledOut) {
                particle->selected = 0;
            }
        },
        [&](SpawningPoint* point) {
            if (!onlyRolledOut) {
                point->selected = 0;
            }
        });
}

__global__ void cudaSwapSelection(float2 pos, float radius, SharedKernelArgument<SimulationData> data)
{
    auto const& geometry = data.worldGeometry;
    SelectionKernelsDetail::forAllEntities(
        data,
        [&](Object* object) {
            if (geometry.getDistance(object->pos, pos) < radius) {
                if (object->selected == 0) {
                    object->selected = 1;
                } else if (object->selected == 1) {
                    object->selected = 0;
                }
            }
        },
        [&](Energy* particle) {
            if (geometry.getDistance(particle->pos, pos) < radius) {
                particle->selected = 1 - particle->selected;
            }
        },
        [&](SpawningPoint* point) {
            if (geometry.getDistance(point->pos, pos) < radius) {
                point->selected = 1 - point->selected;
            }
        });
}

__global__ void cudaExistsSelection(PointSelectionData pointData, SharedKernelArgument<SimulationData> data, int* result)
{
    auto const& geometry = data.worldGeometry;
    auto isHit = [&](uint8_t selected, float2 const& entityPos) { return selected == 1 && geometry.getDistance(entityPos, pointData.pos) < pointData.radius; };
    SelectionKernelsDetail::forAllEntities(
        data,
        [&](Object* object) {
            if (isHit(object->selected, object->pos)) {
                atomicExch(result, 1);
            }
        },
        [&](Energy* particle) {
            if (isHit(particle->selected, particle->pos)) {
                atomicExch(result, 1);
            }
        },
        [&](SpawningPoint* point) {
            if (isHit(point->selected, point->pos)) {
                atomicExch(result, 1);
            }
        });
}

__global__ void cudaSetSelectionAtPoint(float2 pos, float radius, SharedKernelArgument<SimulationData> data)
{
    auto const& geometry = data.worldGeometry;
    auto mark = [&](float2 const& entityPos) -> uint8_t { return geometry.getDistance(entityPos, pos) < radius ? 1 : 0; };
    SelectionKernelsDetail::forAllEntities(
        data,
        [&](Object* object) { object->selected = mark(object->pos); },
        [&](Energy* particle) { particle->selected = mark(particle->pos); },
        [&](SpawningPoint* point) { point->selected = mark(point->pos); });
}

__global__ void cudaSetSelectionInArea(AreaSelectionData areaData, SharedKernelArgument<SimulationData> data)
{
    auto width = static_cast<float>(data.worldGeometry.width);
    auto height = static_cast<float>(data.worldGeometry.height);
    auto mark = [&](float2 const& entityPos) -> uint8_t {
        auto insideX = CudaMath::isInSpanModulo(areaData.startPos.x, areaData.endPos.x, entityPos.x, width);
        auto insideY = CudaMath::isInSpanModulo(areaData.startPos.y, areaData.endPos.y, entityPos.y, height);
        return insideX && insideY ? 1 : 0;
    };
    SelectionKernelsDetail::forAllEntities(
        data,
        [&](Object* object) { object->selected = mark(object->pos); },
        [&](Energy* particle) { particle->selected = mark(particle->pos); },
        [&](SpawningPoint* point) { point->selected = mark(point->pos); });
}

// Each walk marks the first unmarked partner and goes on from it; the host repeats until nothing changes.
__global__ void cudaRolloutSelectionStep(SharedKernelArgument<SimulationData> data, int* changed)
{
    auto& objects = data.entities.objects;
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto current = objects.at(index);
        if (!current || current->selected == 0) {
            continue;
        }
        for (int step = 0; step < SelectionKernelsDetail::MaxRolloutWalkSteps; ++step) {
            Object* next = nullptr;
            for (int i = 0; i < current->numConnections; ++i) {
                auto partner = current->connections[i].object;
                if (partner->selected == 0) {
                    next = partner;
                    break;
                }
            }
            if (!next) {
                break;
            }
            next->selected = 2;
            atomicExch(changed, 1);
            current = next;
        }
    }
}
