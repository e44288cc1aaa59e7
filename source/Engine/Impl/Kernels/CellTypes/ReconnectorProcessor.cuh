#pragma once

#include "CellTypeProcessor.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/SystemDoubleLock.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"
#include "NeuronProcessor.cuh"

// Connects the cell to the nearest suitable object within reach (positive trigger) or cuts its
// connections to everything that is not its own creature (negative trigger). Connections change only
// through structural operations at the end of the step; locks are tried once and never waited for.
class ReconnectorProcessor
{
public:
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Reconnector];
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            processCell(data, operations.at(index).cell);
        }
    }

private:
    static constexpr int MaxConnectionsBeforeReconnect = 5;

    __device__ __inline__ static void processCell(SimulationData& data, Object* object)
    {
        if (!NeuronProcessor::isManuallyTriggered(object)) {
            return;
        }
        if (object->getCell().neuralActivity[0] > 0) {
            tryCreateConnection(data, object);
        } else {
            removeConnections(data, object);
        }
    }

    __device__ __inline__ static bool passesModeFilter(Object const* object, Object const* other)
    {
        auto const& reconnector = object->getCell().cellTypeData.reconnector;
        switch (reconnector.mode) {
        case ReconnectorMode_ReconnectSolid:
            return other->type == ObjectType_Solid;
        case ReconnectorMode_ReconnectFreeCell:
            return other->type == ObjectType_FreeCell && ((reconnector.modeData.reconnectFreeCell.restrictToColors >> other->color) & 1) != 0;
        case ReconnectorMode_ReconnectCreature: {
            auto const& filter = reconnector.modeData.reconnectCreature;
            if (other->type != ObjectType_Cell || Cell::isSameCreature(object->getCell(), other->getCell()) || !CellTypeProcessor::isCellReady(other)
                || ((filter.restrictToColors >> other->color) & 1) == 0) {
                return false;
            }
            auto otherCreature = other->getCell().creature;
            if (filter.minNumCells != 0 && otherCreature->numCells < filter.minNumCells) {
                return false;
            }
            if (filter.maxNumCells != 0 && otherCreature->numCells > filter.maxNumCells) {
                return false;
            }
            auto sameLineage = object->getCell().creature->isSameLineage(otherCreature);
            return filter.restrictToLineage == 0 || (filter.restrictToLineage == 1 && sameLineage) || (filter.restrictToLineage == 2 && !sameLineage);
        }
        default:
            return false;
        }
    }

    __device__ __inline__ static void tryCreateConnection(SimulationData& data, Object* object)
    {
        auto radius = cudaSimulationParameters.reconnectorRadius.baseValue.values[object->color];
        Object* candidate = nullptr;
        float candidateDistance = 0;
        ObjectGridWalk::executeForEach(data.objectGrid, object->pos, radius, object->detached(), [&](Object* other) {
            if (other == object || ObjectConnectionProcessor::isConnectedConnected(object, other) || !passesModeFilter(object, other)) {
                return;
            }
            if (ObjectConnectionProcessor::existsOwnIntersectingObjectInBetween(data, object, other)) {
                return;
            }
            auto distance = data.worldGeometry.getDistance(object->pos, other->pos);
            if (!candidate || distance < candidateDistance) {
                candidate = other;
                candidateDistance = distance;
            }
        });
        auto& signal = object->getCell().neuralActivity[2];
        signal = 0;
        if (!candidate) {
            return;
        }
        SystemDoubleLock lock;
        lock.init(&object->lock, &candidate->lock);
        if (!lock.tryLock()) {
            return;
        }
        if (object->numConnections <= MaxConnectionsBeforeReconnect && candidate->numConnections <= MaxConnectionsBeforeReconnect) {
            ObjectConnectionProcessor::scheduleAddConnectionPair(data, object, candidate);
            signal = 1;
        }
        lock.releaseLock();
    }

    __device__ __inline__ static void removeConnections(SimulationData& data, Object* object)
    {
        auto& signal = object->getCell().neuralActivity[2];
        signal = 0;
        if (!object->tryLock()) {
            return;
        }
        __threadfence();
        for (int i = 0; i < object->numConnections; ++i) {
            auto other = object->connections[i].object;
            if (other->type != ObjectType_Cell || !Cell::isSameCreature(object->getCell(), other->getCell())) {
                ObjectConnectionProcessor::scheduleDeleteConnectionPair(data, object, other);
                signal = 1;
            }
        }
        object->releaseLock();
    }
};
