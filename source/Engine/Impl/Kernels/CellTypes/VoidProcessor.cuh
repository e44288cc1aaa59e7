#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "MuscleProcessor.cuh"

// Scaffolding cells: once ready they hand their energy to their non-void cell neighbours, give connected
// bending muscles their joint angle back and die at once.
class VoidProcessor
{
public:
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Void];
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            processCell(operations.at(index).cell);
        }
    }

private:
    static constexpr int LockAttempts = 20;

    __device__ __inline__ static bool isEnergyReceiver(Object const* object)
    {
        return object->type == ObjectType_Cell && object->getCell().cellType != CellType_Void;
    }

    __device__ __inline__ static void processCell(Object* object)
    {
        auto& cell = object->getCell();
        auto energy = cell.usableEnergy + cell.rawEnergy + (cell.hasConstructor ? cell.constructor.reservedEnergy : 0.0f);
        int numReceivers = 0;
        for (int i = 0; i < object->numConnections; ++i) {
            if (isEnergyReceiver(object->connections[i].object)) {
                ++numReceivers;
            }
        }
        // Without receivers the energy stays for the particle that the removal releases.
        if (numReceivers > 0) {
            auto share = energy / numReceivers;
            for (int i = 0; i < object->numConnections; ++i) {
                auto neighbor = object->connections[i].object;
                if (isEnergyReceiver(neighbor)) {
                    atomicAdd(&neighbor->getCell().usableEnergy, share);
                }
            }
            cell.usableEnergy = 0;
            cell.rawEnergy = 0;
            if (cell.hasConstructor) {
                cell.constructor.reservedEnergy = 0;
            }
        }
        cell.cellState = CellState_InstantDying;

        for (int i = 0; i < object->numConnections; ++i) {
            auto muscle = object->connections[i].object;
            if (muscle->type != ObjectType_Cell || muscle->getCell().cellType != CellType_Muscle || muscle->numConnections == 0) {
                continue;
            }
            auto joint = muscle->connections[0].object;
            if (!tryLock(joint)) {
                continue;
            }
            __threadfence();
            MuscleProcessor::restoreInitialAngleFromPrevious(muscle);
            joint->releaseLock();
        }
    }

    __device__ __inline__ static bool tryLock(Object* object)
    {
        for (int attempt = 0; attempt < LockAttempts; ++attempt) {
            if (object->tryLock()) {
                return true;
            }
        }
        return false;
    }
};
