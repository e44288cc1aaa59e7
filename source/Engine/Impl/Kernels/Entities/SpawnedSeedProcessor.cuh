#pragma once

#include <cstdint>

#include "Data/Description/DescriptionConstants.h"
#include "Engine/Impl/Kernels/Construction/ConstructorHelper.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "EntityFactory.cuh"

// Keeps the seeds of spawning points with their point: separating seeds report themselves and follow the
// point until they fail; bound seeds claim the point, follow it and get a new genome whenever the creature
// attached to them has left.
class SpawnedSeedProcessor
{
public:
    // A seed that outlives this many trigger periods per cell of its creature has failed.
    static constexpr uint64_t SeedAgeLimitFactor = 4;
    static constexpr uint32_t SeedAgingPerCellFunctionStep = 6;

    __device__ __inline__ static void processSpawnedSeeds(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        EntityFactory factory;
        factory.init(data);
        auto cells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            cells.prefetchForLaterThread(objects, index, partition.endIndex, {0, 0});
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell || !object->typeData.cell.hasConstructor) {
                continue;
            }
            auto& constructor = object->typeData.cell.constructor;
            if (constructor.diesAfterOffspring()) {
                processSeparatingSeed(data, object);
            }
            if (constructor.diesAfterOffspring() && hasSpawnedSeedFailed(data, object)) {
                ConstructorHelper::returnEnergyToExternalPoolAndDie(data, object);
                continue;
            }
            if (constructor.isBoundToSpawningPoint()) {
                processBoundConstructor(data, factory, object);
            }
        }
    }

private:
    __device__ __inline__ static void processSeparatingSeed(SimulationData& data, Object* object)
    {
        auto point = ConstructorHelper::getSpawningPoint(data, object);
        if (!point) {
            return;
        }
        if (!point->separation) {
            object->typeData.cell.constructor.separation = false;
            return;
        }
        atomicExch(&point->seedPresent, 1u);
        if (ConstructorHelper::isSeedAtSpawningPoint(data, point, object)) {
            ConstructorHelper::moveSeedWithSpawningPoint(point, object);
        }
    }

    __device__ __inline__ static bool hasSpawnedSeedFailed(SimulationData& data, Object* object)
    {
        if (ConstructorHelper::hasLostConstruction(object)) {
            return true;
        }
        if (ConstructorHelper::isSpawnedSeedWaitingForEnergy(object)) {
            return ConstructorHelper::getSpawningPoint(data, object) == nullptr;
        }
        auto& cell = object->typeData.cell;
        cell.age = CudaMath::addUpTo(cell.age, SeedAgingPerCellFunctionStep, MAX_DESCRIBED_COUNT);
        auto const& constructor = cell.constructor;
        if (ConstructorHelper::hasInfiniteConcatenations(constructor.numConcatenations)) {
            return false;
        }
        auto genome = cell.creature->genome;
        uint64_t numNodes = genome->numGenes > 0 ? static_cast<uint64_t>(genome->genes[0].numNodes) : 0;
        uint64_t interval = max(constructor.autoTriggerInterval, 6u);
        uint64_t concatenations = static_cast<uint64_t>(max(constructor.numConcatenations, 1));
        return SeedAgeLimitFactor * interval * (numNodes * concatenations + 1) < cell.age;
    }

    __device__ __inline__ static void processBoundConstructor(SimulationData& data, EntityFactory& factory, Object* object)
    {
        auto point = tryClaimSpawningPoint(data, object);
        if (!point) {
            ConstructorHelper::returnEnergyToExternalPoolAndDie(data, object);
            return;
        }
        ConstructorHelper::moveSeedWithSpawningPoint(point, object);
        auto& constructor = object->typeData.cell.constructor;
        constructor.autoTriggerInterval = point->autoTriggerInterval;
        constructor.numConcatenations = point->numConcatenations;
        if (ConstructorHelper::hasLostConstruction(object)) {
            exchangeGenome(data, factory, point, object);
        }
    }

    __device__ __inline__ static SpawningPoint* tryClaimSpawningPoint(SimulationData& data, Object* object)
    {
        auto point = ConstructorHelper::getSpawningPoint(data, object);
        if (!point || point->separation || !ConstructorHelper::isSeedAtSpawningPoint(data, point, object)) {
            return nullptr;
        }
        if (atomicCAS(&point->seedPresent, 0u, 1u) != 0) {
            return nullptr;
        }
        return point;
    }

    __device__ __inline__ static void exchangeGenome(SimulationData& data, EntityFactory& factory, SpawningPoint* point, Object* object)
    {
        auto& cell = object->typeData.cell;
        cell.constructor.lastConstructedCellId = VALUE_NOT_SET_UINT64;
        cell.constructor.offspringCreature = nullptr;
        if (point->numGenomes == 0) {
            return;
        }
        auto const& entry = point->genomes[data.numberGen1.random(point->numGenomes)];
        auto genome = entry.genome;
        if (genome->numGenes == 0 || genome->genes[0].numNodes == 0) {
            return;
        }
        auto clone = factory.cloneGenome(genome);
        if (!clone) {
            return;
        }
        auto creature = cell.creature;
        creature->genome = clone;
        creature->updateGenomeColorBitset();
        creature->lineageId = entry.lineageId;
        creature->generation = entry.generation;
        object->color = static_cast<uint8_t>(genome->genes[0].nodes[0].color % MAX_COLORS);
    }
};
