#pragma once

// The kernels of the edit service: they change the world in place according to the selection marks.
// Included only by EditKernelsService.cpp. With includeClusters an object counts as selected when its mark
// is not 0, otherwise only when it is 1; energy particles and spawning points count when their mark is
// not 0.

#include <cmath>
#include <cstring>

#include "EditData.cuh"
#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/VelocityBound.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectProcessor.cuh"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"
#include "EntityFactory.cuh"
#include "ObjectConnectionProcessor.cuh"
#include "SelectionResult.cuh"

namespace EditKernelsDetail
{
    // Anchor keys and claims of the flattening live in the object's tag.
    constexpr uint64_t PlacedTag = ~0ull;
    constexpr uint64_t ClaimedTag = ~0ull - 1;
    constexpr int MaxPropagationWalkSteps = 100;
    constexpr float ConnectionCandidateDistance = 1.3f;
    constexpr float Pi = 3.14159265358979f;

    __device__ __inline__ bool isSelected(Object const* object, bool includeClusters)
    {
        return includeClusters ? object->selected != 0 : object->selected == 1;
    }

    // The flattened position of the selection is kept in the object's scratch word.
    __device__ __inline__ float2 getFlattenedPos(Object const* object)
    {
        float2 result;
        memcpy(&result, &object->scratch, sizeof(result));
        return result;
    }

    __device__ __inline__ void setFlattenedPos(Object* object, float2 const& value)
    {
        memcpy(&object->scratch, &value, sizeof(value));
    }

    template <typename Visit>
    __device__ __inline__ void forEachObject(SimulationData& data, Visit const& visit)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex);
            if (auto object = objects.at(index)) {
                visit(object, index);
            }
        }
    }

    template <typename Visit>
    __device__ __inline__ void forEachParticle(SimulationData& data, Visit const& visit)
    {
        auto& energies = data.entities.energies;
        auto partition = calcSystemThreadPartition(energies.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            energies.prefetchForLaterThread(index, partition.endIndex);
            if (auto particle = energies.at(index)) {
                visit(particle);
            }
        }
    }

    template <typename Visit>
    __device__ __inline__ void forEachSpawningPoint(SimulationData& data, Visit const& visit)
    {
        auto& points = data.entities.spawningPoints;
        auto partition = calcSystemThreadPartition(points.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (auto point = points.at(index)) {
                visit(point);
            }
        }
    }

    __device__ __inline__ float2 nearestImage(WorldGeometry const& geometry, float2 const& reference, float2 const& pos)
    {
        return pos + geometry.getCorrectionIncrement(reference, pos);
    }

    __device__ __inline__ bool isConnected(Object const* a, Object const* b)
    {
        return a->getConnectionIndex(b) != -1;
    }
}

// Moving and velocities

__global__ void cudaIncrementPosForSelection(SharedKernelArgument<SimulationData> data, float2 delta, bool includeClusters)
{
    using namespace EditKernelsDetail;
    auto const& geometry = data.worldGeometry;
    delta = geometry.getReducedOffset(delta);
    forEachObject(data, [&](Object* object, int) {
        if (isSelected(object, includeClusters)) {
            object->pos = geometry.getCorrectedPosition(object->pos + delta);
        }
    });
    forEachParticle(data, [&](Energy* particle) {
        if (particle->selected != 0) {
            particle->pos = geometry.getCorrectedPosition(particle->pos + delta);
        }
    });
    forEachSpawningPoint(data, [&](SpawningPoint* point) {
        if (point->selected != 0) {
            point->pos = geometry.getCorrectedPosition(point->pos + delta);
        }
    });
}

__global__ void cudaSetVelocityForSelection(SharedKernelArgument<SimulationData> data, float2 velocity, bool includeClusters)
{
    using namespace EditKernelsDetail;
    forEachObject(data, [&](Object* object, int) {
        if (isSelected(object, includeClusters)) {
            object->vel = velocity;
        }
    });
    forEachParticle(data, [&](Energy* particle) {
        if (particle->selected != 0) {
            particle->vel = velocity;
        }
    });
}

__global__ void cudaCalcAccumulatedVel(SharedKernelArgument<SimulationData> data, float2* sum, int* count, bool includeClusters)
{
    using namespace EditKernelsDetail;
    auto add = [&](float2 const& velocity) {
        atomicAdd(&sum->x, velocity.x);
        atomicAdd(&sum->y, velocity.y);
        atomicAdd(count, 1);
    };
    forEachObject(data, [&](Object* object, int) {
        if (isSelected(object, includeClusters)) {
            add(object->vel);
        }
    });
    forEachParticle(data, [&](Energy* particle) {
        if (particle->selected != 0) {
            add(particle->vel);
        }
    });
}

__global__ void cudaSetAngularVelForSelection(SharedKernelArgument<SimulationData> data, float2 center, float angularVel, bool includeClusters)
{
    using namespace EditKernelsDetail;
    auto omega = angularVel * Pi / 180.0f;
    forEachObject(data, [&](Object* object, int) {
        if (isSelected(object, includeClusters)) {
            auto r = getFlattenedPos(object) - center;
            object->vel = {-r.y * omega, r.x * omega};
        }
    });
}

// Flattening the selection into one contiguous piece of the periodic world

__global__ void cudaAccumulateSelectionAngles(SharedKernelArgument<SimulationData> data, float4* angleSums)
{
    using namespace EditKernelsDetail;
    auto width = static_cast<float>(data.worldGeometry.width);
    auto height = static_cast<float>(data.worldGeometry.height);
    auto add = [&](float2 const& pos) {
        auto alphaX = 2 * Pi * pos.x / width;
        auto alphaY = 2 * Pi * pos.y / height;
        atomicAdd(&angleSums->x, cosf(alphaX));
        atomicAdd(&angleSums->y, sinf(alphaX));
        atomicAdd(&angleSums->z, cosf(alphaY));
        atomicAdd(&angleSums->w, sinf(alphaY));
    };
    forEachObject(data, [&](Object* object, int) {
        if (object->selected != 0) {
            add(object->pos);
        }
    });
    forEachParticle(data, [&](Energy* particle) {
        if (particle->selected != 0) {
            add(particle->pos);
        }
    });
    forEachSpawningPoint(data, [&](SpawningPoint* point) {
        if (point->selected != 0) {
            add(point->pos);
        }
    });
}

// Keys compare by distance to the anchor centre first, then by object index (distances are non-negative).
__global__ void cudaInitSelectionAnchorKeys(SharedKernelArgument<SimulationData> data, float2 center)
{
    using namespace EditKernelsDetail;
    auto const& geometry = data.worldGeometry;
    forEachObject(data, [&](Object* object, int index) {
        if (object->selected != 0) {
            auto distance = geometry.getDistance(object->pos, center);
            object->tag = (static_cast<uint64_t>(__float_as_uint(distance)) << 32) | static_cast<uint32_t>(index);
        }
    });
}

__global__ void cudaPropagateSelectionAnchorKeys(SharedKernelArgument<SimulationData> data, int* changed)
{
    using namespace EditKernelsDetail;
    forEachObject(data, [&](Object* object, int) {
        if (object->selected == 0) {
            return;
        }
        auto current = object;
        for (int step = 0; step < MaxPropagationWalkSteps; ++step) {
            auto key = current->tag;
            Object* next = nullptr;
            for (int i = 0; i < current->numConnections; ++i) {
                auto partner = current->connections[i].object;
                if (partner->selected == 0) {
                    continue;
                }
                if (kivoAtomicMin64(&partner->tag, key) > key) {
                    atomicExch(changed, 1);
                    next = partner;
                }
            }
            if (!next) {
                break;
            }
            current = next;
        }
    });
}

__global__ void cudaPlaceSelectionAnchors(SharedKernelArgument<SimulationData> data, float2 center)
{
    using namespace EditKernelsDetail;
    auto const& geometry = data.worldGeometry;
    forEachObject(data, [&](Object* object, int index) {
        if (object->selected != 0 && static_cast<uint32_t>(object->tag & 0xffffffffu) == static_cast<uint32_t>(index)) {
            setFlattenedPos(object, nearestImage(geometry, center, object->pos));
            object->tag = PlacedTag;
        }
    });
}

__global__ void cudaPropagateFlattenedSelectionPositions(SharedKernelArgument<SimulationData> data, int* changed)
{
    using namespace EditKernelsDetail;
    auto const& geometry = data.worldGeometry;
    forEachObject(data, [&](Object* object, int) {
        if (object->selected == 0 || object->tag != PlacedTag) {
            return;
        }
        auto current = object;
        for (int step = 0; step < MaxPropagationWalkSteps; ++step) {
            Object* next = nullptr;
            for (int i = 0; i < current->numConnections; ++i) {
                auto partner = current->connections[i].object;
                if (partner->selected == 0) {
                    continue;
                }
                auto tag = partner->tag;
                if (tag == PlacedTag || tag == ClaimedTag) {
                    continue;
                }
                if (kivoAtomicCAS64(&partner->tag, tag, ClaimedTag) != tag) {
                    continue;
                }
                setFlattenedPos(partner, getFlattenedPos(current) + geometry.getCorrectedDirection(partner->pos - current->pos));
                __threadfence();
                kivoAtomicExch64(&partner->tag, PlacedTag);
                atomicExch(changed, 1);
                next = partner;
                break;
            }
            if (!next) {
                break;
            }
            current = next;
        }
    });
}

__global__ void cudaCalcFlattenedSelectionCenter(SharedKernelArgument<SimulationData> data, float2 center, float2* sum, int* count, bool includeClusters)
{
    using namespace EditKernelsDetail;
    auto const& geometry = data.worldGeometry;
    auto add = [&](float2 const& pos) {
        atomicAdd(&sum->x, pos.x);
        atomicAdd(&sum->y, pos.y);
        atomicAdd(count, 1);
    };
    forEachObject(data, [&](Object* object, int) {
        if (isSelected(object, includeClusters)) {
            add(getFlattenedPos(object));
        }
    });
    forEachParticle(data, [&](Energy* particle) {
        if (particle->selected != 0) {
            add(nearestImage(geometry, center, particle->pos));
        }
    });
    forEachSpawningPoint(data, [&](SpawningPoint* point) {
        if (point->selected != 0) {
            add(nearestImage(geometry, center, point->pos));
        }
    });
}

__global__ void cudaRotateSelection(SharedKernelArgument<SimulationData> data, float2 anchorCenter, float2 rotationCenter, float angle, bool includeClusters)
{
    using namespace EditKernelsDetail;
    __shared__ Matrix2x2 rotation;
    if (threadIdx.x == 0) {
        auto radians = angle * Pi / 180.0f;
        rotation = {cosf(radians), -sinf(radians), sinf(radians), cosf(radians)};
    }
    __syncthreads();

    auto const& geometry = data.worldGeometry;
    auto rotate = [&](float2 const& pos) {
        auto r = pos - rotationCenter;
        float2 rotated{rotation.a11 * r.x + rotation.a12 * r.y, rotation.a21 * r.x + rotation.a22 * r.y};
        return geometry.getCorrectedPosition(rotationCenter + rotated);
    };
    forEachObject(data, [&](Object* object, int) {
        if (isSelected(object, includeClusters)) {
            object->pos = rotate(getFlattenedPos(object));
        }
    });
    forEachParticle(data, [&](Energy* particle) {
        if (particle->selected != 0) {
            particle->pos = rotate(nearestImage(geometry, anchorCenter, particle->pos));
        }
    });
    forEachSpawningPoint(data, [&](SpawningPoint* point) {
        if (point->selected != 0) {
            point->pos = rotate(nearestImage(geometry, anchorCenter, point->pos));
        }
    });
}

// Properties of the selected objects

__global__ void cudaColorSelectedObjects(SharedKernelArgument<SimulationData> data, uint8_t color, bool includeClusters)
{
    using namespace EditKernelsDetail;
    forEachObject(data, [&](Object* object, int) {
        if (isSelected(object, includeClusters)) {
            object->color = color;
        }
    });
    forEachParticle(data, [&](Energy* particle) {
        if (particle->selected != 0) {
            particle->color = color;
        }
    });
}

__global__ void cudaMakeSticky(SharedKernelArgument<SimulationData> data, bool includeClusters)
{
    using namespace EditKernelsDetail;
    forEachObject(data, [&](Object* object, int) {
        if (isSelected(object, includeClusters)) {
            object->setSticky(true);
        }
    });
}

__global__ void cudaRemoveStickiness(SharedKernelArgument<SimulationData> data, bool includeClusters)
{
    using namespace EditKernelsDetail;
    forEachObject(data, [&](Object* object, int) {
        if (isSelected(object, includeClusters)) {
            object->setSticky(false);
        }
    });
}

// An object that stops being static starts with the density of a fresh object.
__global__ void cudaSetStatic(SharedKernelArgument<SimulationData> data, bool value, bool includeClusters)
{
    using namespace EditKernelsDetail;
    forEachObject(data, [&](Object* object, int) {
        if (!isSelected(object, includeClusters)) {
            return;
        }
        if (value) {
            object->setStatic(true);
        } else if (object->isStatic()) {
            object->density = 1.0f;
            object->setStatic(false);
        }
    });
}

__global__ void cudaSetDetached(SharedKernelArgument<SimulationData> data, bool value)
{
    using namespace EditKernelsDetail;
    forEachObject(data, [&](Object* object, int) {
        if (object->selected != 0) {
            object->setDetached(value);
        }
    });
}

// Removal and relaxation

// A connection goes from both ends when either end goes, whatever the selection's roll-out says: a partner that
// stays keeps no pointer to an object that cudaRemoveSelectedEntities removes.
__global__ void cudaRemoveSelectedObjectConnections(SharedKernelArgument<SimulationData> data, bool includeClusters)
{
    using namespace EditKernelsDetail;
    forEachObject(data, [&](Object* object, int) {
        for (int i = 0; i < object->numConnections;) {
            auto partner = object->connections[i].object;
            if (!isSelected(object, includeClusters) && !isSelected(partner, includeClusters)) {
                ++i;
                continue;
            }
            object->scratch = 1ull << i;
            ObjectConnectionProcessor::deleteConnectionOneWay(object);
        }
    });
}

__global__ void cudaRemoveSelectedEntities(SharedKernelArgument<SimulationData> data, bool includeClusters)
{
    using namespace EditKernelsDetail;
    auto& entities = data.entities;
    auto partition = calcSystemThreadPartition(entities.objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto& slot = entities.objects.at(index);
        if (slot && isSelected(slot, includeClusters)) {
            slot = nullptr;
        }
    }
    partition = calcSystemThreadPartition(entities.energies.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto& slot = entities.energies.at(index);
        if (slot && slot->selected == 1) {
            slot = nullptr;
        }
    }
    partition = calcSystemThreadPartition(entities.spawningPoints.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto& slot = entities.spawningPoints.at(index);
        if (slot && slot->selected == 1) {
            slot = nullptr;
        }
    }
}

// Rest distances become the current distances, reference angles the current angles where the remaining
// angles stay non-negative.
__global__ void cudaRelaxSelectedEntities(SharedKernelArgument<SimulationData> data, bool includeClusters)
{
    using namespace EditKernelsDetail;
    auto const& geometry = data.worldGeometry;
    forEachObject(data, [&](Object* object, int) {
        if (!isSelected(object, includeClusters)) {
            return;
        }
        int n = object->numConnections;
        for (int i = 0; i < n; ++i) {
            auto& connection = object->connections[i];
            if (connection.object->selected != 0) {
                connection.distance = geometry.getDistance(object->pos, connection.object->pos);
            }
        }
        if (n < 2) {
            return;
        }
        for (int i = 0; i < n; ++i) {
            auto& connection = object->connections[i];
            auto const& previous = object->connections[(i + n - 1) % n];
            if (connection.object->selected == 0 || previous.object->selected == 0) {
                continue;
            }
            auto angle = CudaMath::angleOfVector(geometry.getCorrectedDirection(connection.object->pos - object->pos));
            auto previousAngle = CudaMath::angleOfVector(geometry.getCorrectedDirection(previous.object->pos - object->pos));
            auto a = CudaMath::getNormalizedAngle(CudaMath::subtractAngle(angle, previousAngle), 0);
            auto d = a - connection.angleFromPrevious;
            auto& following = object->connections[(i + 1) % n];
            auto b = following.angleFromPrevious - d;
            if (b >= 0) {
                connection.angleFromPrevious = a;
                following.angleFromPrevious = b;
            }
        }
    });
}

// Connecting, disconnecting and cutting through structural operations

__global__ void cudaPrepareForConnectionChanges(SharedKernelArgument<SimulationData> data)
{
    data.objectGrid.touchedCells.reset();
    data.energyParticleGrid.touchedCells.reset();
    data.tempHeap.reset();
    auto numObjects = static_cast<uint32_t>(data.entities.objects.getNumEntries());
    data.structuralOperations.setMemory(data.tempHeap, numObjects / 2 + 1000);
    data.entities.saveNumEntries();
}

__global__ void cudaPrepareMapForReconnection(SharedKernelArgument<SimulationData> data)
{
    ObjectProcessor::init(data);
}

__global__ void cudaUpdateMapForReconnection(SharedKernelArgument<SimulationData> data)
{
    ObjectProcessor::updateGrids(data);
}

__global__ void cudaScheduleConnectSelection(SharedKernelArgument<SimulationData> data, bool includeClusters, bool amongSelected, int* scheduled)
{
    using namespace EditKernelsDetail;
    forEachObject(data, [&](Object* object, int) {
        if (!isSelected(object, includeClusters)) {
            return;
        }
        ObjectGridWalk::executeForEach(data.objectGrid, object->pos, ConnectionCandidateDistance, object->detached(), [&](Object* candidate) {
            if (candidate == object || (candidate->selected != 0) != amongSelected) {
                return;
            }
            if (amongSelected && candidate < object) {
                return;
            }
            if (isConnected(object, candidate) || object->numConnections > 5 || candidate->numConnections > 5) {
                return;
            }
            if (object->type == ObjectType_Fluid || candidate->type == ObjectType_Fluid) {
                return;
            }
            ObjectConnectionProcessor::scheduleAddConnectionPair(data, object, candidate);
            atomicExch(scheduled, 1);
        });
    });
}

// Only overstretched connections to the rest of the world tear.
__global__ void cudaScheduleDisconnectSelectionFromRemainings(SharedKernelArgument<SimulationData> data, int* scheduled)
{
    using namespace EditKernelsDetail;
    auto const& geometry = data.worldGeometry;
    forEachObject(data, [&](Object* object, int) {
        if (object->selected != 1) {
            return;
        }
        for (int i = 0; i < object->numConnections; ++i) {
            auto partner = object->connections[i].object;
            if (partner->selected == 1) {
                continue;
            }
            if (geometry.getDistance(object->pos, partner->pos) > cudaSimulationParameters.maxDistance.baseValue.values[object->color]) {
                ObjectConnectionProcessor::scheduleDeleteConnectionPair(data, object, partner);
                atomicExch(scheduled, 1);
            }
        }
    });
}

__global__ void
cudaScheduleCutConnections(SharedKernelArgument<SimulationData> data, float2 from, float2 to, bool onlySelected, bool includeClusters, int* scheduled)
{
    using namespace EditKernelsDetail;
    auto const& geometry = data.worldGeometry;
    forEachObject(data, [&](Object* object, int) {
        if (onlySelected && !isSelected(object, includeClusters)) {
            return;
        }
        auto shift = geometry.getCorrectionIncrement(object->pos, from);
        auto cutFrom = from + shift;
        auto cutTo = to + shift;
        for (int i = 0; i < object->numConnections; ++i) {
            auto partner = object->connections[i].object;
            if (partner <= object || (onlySelected && !isSelected(partner, includeClusters))) {
                continue;
            }
            auto partnerPos = object->pos + geometry.getCorrectedDirection(partner->pos - object->pos);
            if (CudaMath::crossing(object->pos, partnerPos, cutFrom, cutTo)) {
                ObjectConnectionProcessor::scheduleDeleteConnectionPair(data, object, partner);
                atomicExch(scheduled, 1);
            }
        }
    });
}

__global__ void cudaPrepareConnectionChanges(SharedKernelArgument<SimulationData> data)
{
    *data.structuralOperations.numOrigEntries = *data.structuralOperations.numEntries;
    ObjectConnectionProcessor::processAddOperations(data);
    ObjectConnectionProcessor::processDeleteConnectionObjectOperations_prepare(data);
}

__global__ void cudaProcessDeleteConnectionChanges(SharedKernelArgument<SimulationData> data)
{
    ObjectConnectionProcessor::processDeleteConnectionObjectOperations_step1(data);
}

__global__ void cudaProcessAddConnectionChanges(SharedKernelArgument<SimulationData> data)
{
    ObjectConnectionProcessor::processDeleteConnectionObjectOperations_step2(data, ObjectKindFilter::everyObject());
}

// Forces

__global__ void cudaApplyForce(SharedKernelArgument<SimulationData> data, ApplyForceData forceData)
{
    using namespace EditKernelsDetail;
    auto stroke = forceData.endPos - forceData.startPos;
    auto length = CudaMath::length(stroke);
    if (length < 0.0001f) {
        return;
    }
    auto direction = stroke * (1.0f / length);
    auto const& geometry = data.worldGeometry;
    forEachObject(data, [&](Object* object, int) {
        if (object->isStatic()) {
            return;
        }
        auto relative = nearestImage(geometry, forceData.startPos, object->pos) - forceData.startPos;
        auto projection = CudaMath::dot(relative, direction);
        if (projection < 0 || projection > length) {
            return;
        }
        if (fabsf(CudaMath::cross(relative, direction)) < forceData.radius) {
            object->vel = boundVelocity(object->vel + forceData.force);
        }
    });
}

__global__ void cudaApplyCataclysm(SharedKernelArgument<SimulationData> data)
{}

// Replacing single entities from transfer objects

__global__ void cudaChangeObject(SharedKernelArgument<SimulationData> data, TOs to)
{
    auto const& objectTO = to.objects[0];
    EntityFactory factory;
    factory.init(data);
    EditKernelsDetail::forEachObject(data, [&](Object* object, int) {
        if (object->id != objectTO.id) {
            return;
        }
        factory.changeObjectFromTO(to, objectTO, object);
        if (object->type == ObjectType_Cell && object->typeData.cell.creature && *to.numCreatures > 0) {
            factory.changeCreatureFromTO(to.creatures[objectTO.typeData.cell.creatureIndex], object->typeData.cell.creature);
        }
    });
}

__global__ void cudaChangeParticle(SharedKernelArgument<SimulationData> data, TOs to)
{
    auto const& energyTO = to.energies[0];
    EntityFactory factory;
    factory.init(data);
    EditKernelsDetail::forEachParticle(data, [&](Energy* particle) {
        if (particle->id == energyTO.id) {
            factory.changeEnergyFromTO(energyTO, particle);
        }
    });
}

// The genomes of the record were created just before by cudaSetGenomeDataFromTO.
__global__ void cudaChangeSpawningPoint(SharedKernelArgument<SimulationData> data, TOs to)
{
    auto const& pointTO = to.spawningPoints[0];
    EntityFactory factory;
    factory.init(data);
    EditKernelsDetail::forEachSpawningPoint(data, [&](SpawningPoint* point) {
        if (point->id == pointTO.id) {
            factory.changeSpawningPointFromTO(to, pointTO, point);
        }
    });
}

// Injection

__global__ void cudaCreateGenomeFromTO(SharedKernelArgument<SimulationData> data, TOs to, Genome** genomeCell)
{
    EntityFactory factory;
    factory.init(data);
    *genomeCell = factory.createGenomeFromTO(to, 0);
}

// All receiving creatures share the one new genome; the exchange counts a creature with several selected
// cells once.
__global__ void cudaInjectGenomeToSelectedCreatures(SharedKernelArgument<SimulationData> data, Genome** genomeCell, int* counter)
{
    auto genome = *genomeCell;
    EditKernelsDetail::forEachObject(data, [&](Object* object, int) {
        if (object->selected != 1 || object->type != ObjectType_Cell) {
            return;
        }
        auto creature = object->typeData.cell.creature;
        if (!creature) {
            return;
        }
        auto old = kivoAtomicExch64(reinterpret_cast<uint64_t*>(&creature->genome), reinterpret_cast<uint64_t>(genome));
        if (reinterpret_cast<Genome*>(old) != genome) {
            creature->updateGenomeColorBitset();
            atomicAdd(counter, 1);
        }
    });
}

// Shallow data of the selection

__global__ void cudaResetSelectionResult(SelectionResult* result)
{
    result->reset();
}

__global__ void cudaGetSelectionShallowData_step1(SharedKernelArgument<SimulationData> data)
{
    EditKernelsDetail::forEachObject(data, [&](Object* object, int) {
        if (object->selected != 0 && object->type == ObjectType_Cell && object->typeData.cell.creature) {
            object->typeData.cell.creature->tag = 0;
        }
    });
}

__global__ void cudaGetSelectionShallowData_step2(SharedKernelArgument<SimulationData> data, float2 anchorCenter, SelectionResult* result)
{
    using namespace EditKernelsDetail;
    auto const& geometry = data.worldGeometry;
    forEachObject(data, [&](Object* object, int) {
        if (object->selected == 0) {
            return;
        }
        result->collectObject(object->selected, getFlattenedPos(object), object->vel);
        if (object->type == ObjectType_Cell && object->typeData.cell.creature) {
            result->collectCreature(&object->typeData.cell.creature->tag);
        }
    });
    forEachParticle(data, [&](Energy* particle) {
        if (particle->selected != 0) {
            result->collectParticle(nearestImage(geometry, anchorCenter, particle->pos), particle->vel);
        }
    });
    forEachSpawningPoint(data, [&](SpawningPoint* point) {
        if (point->selected != 0) {
            result->collectSpawningPoint(nearestImage(geometry, anchorCenter, point->pos));
        }
    });
}

__global__ void cudaFinalizeSelectionResult(SelectionResult* result, WorldGeometry geometry)
{
    result->finalize(geometry, cudaSimulationParameters.borderlessRendering.baseValue);
}
