#pragma once

#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"
#include "Object.cuh"
#include "StructuralOperation.cuh"

// Adds and removes connections and removes objects. During a time step kernels only schedule these changes;
// the structural substeps at its end carry them out in a fixed order. Callers that hold the locks of both
// objects may insert connections directly.
//
// A connection list is ordered by angle: connection i lies angleFromPrevious degrees (increasing angle)
// after connection i - 1, connection 0 after the last one, and the angles of a list sum to 360. The stored
// angles are reference angles that the connection forces drive the actual directions towards.
class ObjectConnectionProcessor
{
public:
    // Scheduling (any kernel, any thread)

    __device__ __inline__ static void scheduleAddConnectionPair(SimulationData& data, Object* object1, Object* object2)
    {
        if (object1->type == ObjectType_Fluid || object2->type == ObjectType_Fluid) {
            return;
        }
        data.structuralOperations.tryAddEntry(makeConnectionPairOperation(StructuralOperationType_AddConnectionPair, object1, object2));
    }

    __device__ __inline__ static void scheduleDeleteConnectionPair(SimulationData& data, Object* object1, Object* object2)
    {
        data.structuralOperations.tryAddEntry(makeConnectionPairOperation(StructuralOperationType_DelConnectionPair, object1, object2));
    }

    // All or nothing: the entries are reserved together.
    __device__ __inline__ static void scheduleDeleteAllConnections(SimulationData& data, Object* object)
    {
        auto& operations = data.structuralOperations;
        uint32_t numConnections = object->numConnections;
        if (numConnections == 0) {
            return;
        }
        auto start = kivoAtomicAdd32(operations.numEntries, numConnections);
        if (start + numConnections > operations.getCapacity()) {
            kivoAtomicSub32(operations.numEntries, numConnections);
            return;
        }
        for (uint32_t i = 0; i < numConnections; ++i) {
            operations.at(start + i) = makeConnectionPairOperation(StructuralOperationType_DelConnectionPair, object, object->connections[i].object);
        }
    }

    // A cell stops counting for its creature as soon as its removal is scheduled.
    __device__ __inline__ static void scheduleDeleteObject(SimulationData& data, uint64_t objectIndex)
    {
        StructuralOperation operation;
        operation.type = StructuralOperationType_DelObject;
        operation.data.objectIndex = objectIndex;
        if (!data.structuralOperations.tryAddEntry(operation)) {
            return;
        }
        auto object = data.entities.objects.at(objectIndex);
        if (object && object->type == ObjectType_Cell && object->getCell().creature) {
            kivoAtomicDecrementDownToZero(&object->getCell().creature->numCells);
        }
    }

    // Processing (the structural substeps, one thread per operation or per object)

    __device__ __inline__ static void processAddOperations(SimulationData& data)
    {
        auto& operations = data.structuralOperations;
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto const& operation = operations.at(index);
            if (operation.type == StructuralOperationType_AddConnectionPair) {
                lockAndTryAddConnections(data, operation.data.connectionPair.object1, operation.data.connectionPair.object2);
            }
        }
    }

    // Clears the deletion marks, for the edit kernels: the motion of a time step has cleared them already.
    __device__ __inline__ static void processDeleteConnectionObjectOperations_prepare(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex, ObjectRecordPart::Scratch);
            if (auto object = objects.at(index)) {
                object->scratch = 0;
            }
        }
    }

    __device__ __inline__ static void processDeleteConnectionObjectOperations_step1(SimulationData& data)
    {
        auto& operations = data.structuralOperations;
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto const& operation = operations.at(index);
            if (operation.type == StructuralOperationType_DelConnectionPair) {
                auto object1 = operation.data.connectionPair.object1;
                auto object2 = operation.data.connectionPair.object2;
                markConnectionsForDeletion(object1, object2);
                markConnectionsForDeletion(object2, object1);
            } else if (operation.type == StructuralOperationType_DelObject) {
                auto object = data.entities.objects.at(operation.data.objectIndex);
                if (!object) {
                    continue;
                }
                for (int i = 0; i < object->numConnections; ++i) {
                    kivoAtomicOr64(&object->scratch, 1ull << i);
                    markConnectionsForDeletion(object->connections[i].object, object);
                }
            }
        }
    }

    // Only objects with connections have marks; connected names the entries that may hold one.
    __device__ __inline__ static void processDeleteConnectionObjectOperations_step2(SimulationData& data, ObjectKindFilter const& connected)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!connected.mayMatch(index)) {
                continue;
            }
            connected.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Scratch);
            auto object = objects.at(index);
            if (object && object->scratch != 0) {
                deleteConnectionOneWay(object);
            }
        }
    }

    // The slot is exchanged with null, so a second operation for the same index finds nothing to remove.
    __device__ __inline__ static void processDeleteObjectOperations(SimulationData& data)
    {
        auto& operations = data.structuralOperations;
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto const& operation = operations.at(index);
            if (operation.type != StructuralOperationType_DelObject) {
                continue;
            }
            auto& slot = data.entities.objects.at(operation.data.objectIndex);
            auto object = reinterpret_cast<Object*>(kivoAtomicExch64(reinterpret_cast<uint64_t*>(&slot), 0));
            if (object) {
                EnergyProcessor::createEnergyParticle(data, object->pos, object->vel, object->color, object->getEnergy());
            }
        }
    }

    // Direct insertion (the caller holds the locks of both objects)

    // Inserts a - b where the actual directions between them fit into both lists.
    __device__ __inline__ static bool tryAddConnectionWithRelAngle(SimulationData& data, Object* a, Object* b, float distance)
    {
        auto direction = data.worldGeometry.getCorrectedDirection(b->pos - a->pos);
        ConnectionList savedList(a);
        if (!tryAddConnectionWithRelAngle_oneWay(data, a, b, CudaMath::angleOfVector(direction), distance)) {
            return false;
        }
        if (!tryAddConnectionWithRelAngle_oneWay(data, b, a, CudaMath::angleOfVector(-direction), distance)) {
            savedList.restore(a);
            return false;
        }
        return true;
    }

    // Inserts a - b at reference angles measured from connection 0 of each object.
    __device__ __inline__ static bool tryAddConnectionWithAbsAngle(SimulationData& data, Object* a, Object* b, float angleOnA, float angleOnB, float distance)
    {
        ConnectionList savedList(a);
        if (!tryAddConnectionWithAbsAngle_oneWay(data, a, b, angleOnA, distance)) {
            return false;
        }
        if (!tryAddConnectionWithAbsAngle_oneWay(data, b, a, angleOnB, distance)) {
            savedList.restore(a);
            return false;
        }
        return true;
    }

    // The two one-way insertions are the only places where an object gains a connection in a time step.
    __device__ __inline__ static bool tryAddConnectionWithRelAngle_oneWay(SimulationData& data, Object* object, Object* partner, float angle, float distance)
    {
        data.objectKinds.markConnectionsStale();
        int n = object->numConnections;
        if (n == MAX_OBJECT_CONNECTIONS) {
            return false;
        }
        if (n == 0) {
            object->connections[0] = Connection{partner, distance, 360.0f};
            object->numConnections = 1;
            return true;
        }
        if (n == 1) {
            auto delta = CudaMath::modulo(angle - actualAngle(data, object, 0), 360.0f);
            if (fabsf(delta) < MinAngle || fabsf(delta - 360.0f) < MinAngle || fabsf(delta + 360.0f) < MinAngle) {
                return false;
            }
            object->connections[0].angleFromPrevious = 360.0f - delta;
            object->connections[1] = Connection{partner, distance, delta};
            object->numConnections = 2;
            return true;
        }
        for (int i = 0; i < n; ++i) {
            auto previousAngle = actualAngle(data, object, (i - 1 + n) % n);
            auto currentAngle = actualAngle(data, object, i);
            if (!CudaMath::isAngleInBetween(previousAngle, currentAngle, angle)) {
                continue;
            }
            auto referenceAngle = object->connections[i].angleFromPrevious;
            auto span = normalizeClosed(currentAngle - previousAngle);
            auto part = normalizeClosed(angle - previousAngle);
            auto factor = span == 0 ? 0.5f : part / span;
            auto newAngle = fminf(referenceAngle * factor, referenceAngle);
            if (newAngle < MinAngle) {
                return false;
            }
            insertConnection(object, i == 0 ? n : i, Connection{partner, distance, newAngle}, referenceAngle - newAngle);
            return true;
        }
        return false;
    }

    __device__ __inline__ static bool tryAddConnectionWithAbsAngle_oneWay(SimulationData& data, Object* object, Object* partner, float angle, float distance)
    {
        data.objectKinds.markConnectionsStale();
        int n = object->numConnections;
        if (n == MAX_OBJECT_CONNECTIONS) {
            return false;
        }
        if (n == 0) {
            object->connections[0] = Connection{partner, distance, 360.0f};
            object->numConnections = 1;
            return true;
        }
        angle = CudaMath::modulo(angle, 360.0f);
        if (angle < MinAngle) {
            angle = 360.0f;
        }
        float sum = 0;
        for (int i = 1; i <= n; ++i) {
            auto next = sum + object->connections[i % n].angleFromPrevious;
            if (sum + MinAngle < angle && angle <= next + MinAngle) {
                angle = fminf(angle, next);
                auto following = object->connections[i % n].angleFromPrevious - (angle - sum);
                insertConnection(object, i, Connection{partner, distance, angle - sum}, following);
                return true;
            }
            sum = next;
        }
        return false;
    }

    __device__ __inline__ static void lockAndTryAddConnections(SimulationData& data, Object* a, Object* b)
    {
        auto first = a < b ? a : b;
        auto second = a < b ? b : a;
        if (!first->tryLock()) {
            return;
        }
        if (!second->tryLock()) {
            first->releaseLock();
            return;
        }
        __threadfence();
        if (a->getConnectionIndex(b) == -1 && a->numConnections < MAX_OBJECT_CONNECTIONS && b->numConnections < MAX_OBJECT_CONNECTIONS) {
            auto distance = CudaMath::length(data.worldGeometry.getCorrectedDirection(b->pos - a->pos));
            tryAddConnectionWithRelAngle(data, a, b, distance);
        }
        __threadfence();
        second->releaseLock();
        first->releaseLock();
    }

    // Sets the deletion bit of every connection of object that leads to partner.
    __device__ __inline__ static void markConnectionsForDeletion(Object* object, Object* partner)
    {
        for (int i = 0; i < object->numConnections; ++i) {
            if (object->connections[i].object == partner) {
                kivoAtomicOr64(&object->scratch, 1ull << i);
            }
        }
    }

    // Removes the connections marked in the deletion mask; each removed angle goes to the following
    // connection, so the sum of 360 is kept.
    __device__ __inline__ static void deleteConnectionOneWay(Object* object)
    {
        auto mask = object->scratch;
        for (int i = MAX_OBJECT_CONNECTIONS - 1; i >= 0; --i) {
            if (((mask >> i) & 1) == 0) {
                continue;
            }
            auto partner = object->connections[i].object;
            int n = object->numConnections;
            for (int j = 0; j < n; ++j) {
                if (object->connections[j].object != partner) {
                    continue;
                }
                auto removedAngle = object->connections[j].angleFromPrevious;
                for (int k = j; k < n - 1; ++k) {
                    object->connections[k] = object->connections[k + 1];
                }
                --n;
                object->numConnections = static_cast<uint8_t>(n);
                if (n > 0) {
                    object->connections[j < n ? j : 0].angleFromPrevious += removedAngle;
                }
                break;
            }
        }
    }

    // Queries of the cell functions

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

    // other lies within two connection steps of object.
    __device__ __inline__ static bool isConnectedConnected(Object const* object, Object const* other)
    {
        if (other->getConnectionIndex(object) >= 0) {
            return true;
        }
        for (int i = 0; i < other->numConnections; ++i) {
            if (other->connections[i].object->getConnectionIndex(object) >= 0) {
                return true;
            }
        }
        return false;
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
    static constexpr float MinAngle = 0.0001f;
    static constexpr float BlockingTolerance = 0.0001f;

    __device__ __inline__ static bool isSegmentBlocking(float2 const& cellPos, float2 const& targetPos, float2 const& start, float2 const& end)
    {
        if (cellPos == start || targetPos == start || end == cellPos || end == targetPos) {
            return false;
        }
        auto ray = targetPos - cellPos;
        auto segment = end - start;
        auto denominator = CudaMath::cross(ray, segment);
        if (fabsf(denominator) < BlockingTolerance) {
            return false;
        }
        auto s = CudaMath::cross(start - cellPos, segment) / denominator;
        float u;
        if (fabsf(segment.x) > BlockingTolerance) {
            u = (cellPos.x + s * ray.x - start.x) / segment.x;
        } else if (fabsf(segment.y) > BlockingTolerance) {
            u = (cellPos.y + s * ray.y - start.y) / segment.y;
        } else {
            return false;
        }
        return s >= -BlockingTolerance && s <= 1 + BlockingTolerance && u >= BlockingTolerance && u <= 1 - BlockingTolerance;
    }

    struct ConnectionList
    {
        uint8_t numConnections;
        Connection connections[MAX_OBJECT_CONNECTIONS];

        __device__ __inline__ explicit ConnectionList(Object const* object)
        {
            numConnections = object->numConnections;
            for (int i = 0; i < MAX_OBJECT_CONNECTIONS; ++i) {
                connections[i] = object->connections[i];
            }
        }

        __device__ __inline__ void restore(Object* object) const
        {
            object->numConnections = numConnections;
            for (int i = 0; i < MAX_OBJECT_CONNECTIONS; ++i) {
                object->connections[i] = connections[i];
            }
        }
    };

    __device__ __inline__ static StructuralOperation makeConnectionPairOperation(uint8_t type, Object* object1, Object* object2)
    {
        StructuralOperation result;
        result.type = type;
        result.data.connectionPair = ConnectionPairOperation{object1, object2};
        return result;
    }

    __device__ __inline__ static float actualAngle(SimulationData const& data, Object const* object, int connectionIndex)
    {
        auto partner = object->connections[connectionIndex].object;
        return CudaMath::angleOfVector(data.worldGeometry.getCorrectedDirection(partner->pos - object->pos));
    }

    // Into [0, 360]: a full turn stays 360.
    __device__ __inline__ static float normalizeClosed(float angle)
    {
        if (angle >= 0 && angle <= 360.0f) {
            return angle;
        }
        return CudaMath::modulo(angle, 360.0f);
    }

    // Inserts at position, moving the entries from there up; the connection after the new one gets
    // followingAngle.
    __device__ __inline__ static void insertConnection(Object* object, int position, Connection const& connection, float followingAngle)
    {
        int n = object->numConnections;
        for (int k = n; k > position; --k) {
            object->connections[k] = object->connections[k - 1];
        }
        object->connections[position] = connection;
        object->connections[(position + 1) % (n + 1)].angleFromPrevious = followingAngle;
        object->numConnections = static_cast<uint8_t>(n + 1);
    }
};
