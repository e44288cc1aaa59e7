#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "EntityFactory.cuh"

// Spawning points: they place seeds that grow into creatures of their genome list, collect genomes of
// living creatures in the Collecting mode, and drift with their velocity.
class SpawningPointProcessor
{
public:
    // Uptake keys: a hash in bits 33 ... 63, bit 32 always set so that every candidate's key is non-zero,
    // the candidate's object index in bits 0 ... 31.
    static constexpr uint64_t UptakeKeyMarker = 1ull << 32;
    static constexpr uint64_t UptakeKeyIndexMask = 0xffffffffull;
    static constexpr uint64_t UptakeKeyHashMask = ~((1ull << 33) - 1);

    __device__ __inline__ static void createMissingSeeds(SimulationData& data)
    {
        auto& points = data.entities.spawningPoints;
        auto partition = calcSystemThreadPartition(points.getNumEntries());
        EntityFactory factory;
        factory.init(data);
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto point = points.at(index);
            if (!point) {
                continue;
            }
            if (point->seedPresent == 0) {
                tryCreateSeed(data, factory, point, static_cast<uint32_t>(index));
            }
            point->seedPresent = 0;
        }
    }

    __device__ __inline__ static bool isUptakeCandidate(Creature const* creature, SpawningPoint const* point)
    {
        auto colors = creature->genomeColorBitset;
        return colors != 0 && (colors & ~static_cast<uint32_t>(point->restrictToColors)) == 0;
    }

    // The first four steps of the SplitMix64 finaliser, over the time step, the point and the creature.
    __device__ __inline__ static uint64_t calcUptakeKey(uint64_t timestep, uint32_t pointIndex, uint64_t creatureId)
    {
        uint64_t x = (timestep * 11400714819323198485ull) ^ (static_cast<uint64_t>(pointIndex) << 48) ^ creatureId;
        x ^= x >> 30;
        x *= 13787848793156543929ull;
        x ^= x >> 27;
        x *= 10723151780598845931ull;
        return x;
    }

    __device__ __inline__ static void selectGenomesForUptake(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto& points = data.entities.spawningPoints;
        auto timestep = *data.timestep;
        auto numPoints = points.getNumEntries();
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex);
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell || !object->typeData.cell.creature) {
                continue;
            }
            auto creature = object->typeData.cell.creature;
            for (int i = 0; i < numPoints; ++i) {
                auto point = points.at(i);
                if (!point || point->mode != SpawningPointMode_Collecting || !isUptakeCandidate(creature, point)) {
                    continue;
                }
                auto hash = calcUptakeKey(timestep, static_cast<uint32_t>(i), creature->id);
                auto key = (hash & UptakeKeyHashMask) | UptakeKeyMarker | static_cast<uint64_t>(static_cast<uint32_t>(index));
                kivoAtomicMax64(&point->uptakeKey, key);
            }
        }
    }

    __device__ __inline__ static void takeUpGenomes(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto& points = data.entities.spawningPoints;
        auto partition = calcSystemThreadPartition(points.getNumEntries());
        EntityFactory factory;
        factory.init(data);
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto point = points.at(index);
            if (!point || point->uptakeKey == 0) {
                continue;
            }
            auto object = objects.at(point->uptakeKey & UptakeKeyIndexMask);
            point->uptakeKey = 0;
            if (!object) {
                continue;
            }
            auto creature = object->typeData.cell.creature;
            if (auto clone = factory.cloneGenome(creature->genome)) {
                addGenome(data, point, clone, creature->lineageId, creature->generation);
            }
        }
    }

    // Appends an entry; the oldest entries give way when the list is at its maximum. Without room for a longer
    // list the oldest entry gives way as well.
    __device__ __inline__ static void addGenome(SimulationData& data, SpawningPoint* point, Genome* genome, uint32_t lineageId, uint32_t generation)
    {
        auto maxNumGenomes = static_cast<int32_t>(max(point->maxNumGenomes, 1u));
        if (point->numGenomes >= maxNumGenomes) {
            dropOldestGenomes(point, point->numGenomes - maxNumGenomes + 1);
        }
        if (static_cast<uint32_t>(point->numGenomes) == point->genomeCapacity) {
            auto newCapacity = max(2 * point->numGenomes, 4);
            if (auto newGenomes = data.entities.heap.tryGetTypedSubArray<SpawningPointGenome>(newCapacity)) {
                for (int i = 0; i < point->numGenomes; ++i) {
                    newGenomes[i] = point->genomes[i];
                }
                point->genomes = newGenomes;
                point->genomeCapacity = static_cast<uint32_t>(newCapacity);
            } else if (point->numGenomes == 0) {
                return;
            } else {
                dropOldestGenomes(point, 1);
            }
        }
        point->genomes[point->numGenomes] = {genome, lineageId, generation};
        ++point->numGenomes;
    }

    __device__ __inline__ static void dropOldestGenomes(SpawningPoint* point, int numDropped)
    {
        for (int i = numDropped; i < point->numGenomes; ++i) {
            point->genomes[i - numDropped] = point->genomes[i];
        }
        point->numGenomes -= numDropped;
    }

    __device__ __inline__ static void move(SimulationData& data)
    {
        auto& points = data.entities.spawningPoints;
        auto partition = calcSystemThreadPartition(points.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (auto point = points.at(index)) {
                point->pos = point->pos + point->vel * cudaSimulationParameters.timestepSize.baseValue;
                data.worldGeometry.correctPosition(point->pos);
            }
        }
    }

private:
    __device__ __inline__ static void tryCreateSeed(SimulationData& data, EntityFactory& factory, SpawningPoint* point, uint32_t pointIndex)
    {
        if (point->separation && point->timestepsSinceSpawn < point->interval) {
            return;
        }
        if (point->numGenomes == 0) {
            return;
        }
        if (point->separation) {
            point->timestepsSinceSpawn = 0;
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
        factory.createSpawnedSeed(point, pointIndex, clone, entry.lineageId, entry.generation, genome->genes[0].nodes[0].color);
    }
};
