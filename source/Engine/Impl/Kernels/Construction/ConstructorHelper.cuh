#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/VelocityBound.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "GeneGraphProcessor.cuh"

// Where a constructor stands in its gene: derived from the cell it built last, never stored as counters.
struct ConstructorIndices
{
    int nodeIndex;
    int concatenationIndex;
    int branchIndex;
};

// Small queries on constructors and seeds shared by construction, seed handling and the energy supply.
class ConstructorHelper
{
public:
    // The external energy pool holds this value when it is unlimited: the largest finite float.
    static constexpr double UnlimitedExternalEnergy = 3.4028234663852886e38;
    static constexpr uint64_t MaxCellsToSupply = 1000000;
    static constexpr float SpawnedCreatureEnergySafetyFactor = 1.001f;

    __device__ __inline__ static bool hasInfiniteConcatenations(int32_t numConcatenations) { return numConcatenations == INFINITE_CONCATENATIONS; }

    __device__ __inline__ static int32_t getConcatenationsToSupply(int32_t numConcatenations)
    {
        return !hasInfiniteConcatenations(numConcatenations) && numConcatenations > 1 ? numConcatenations : 1;
    }

    __device__ __inline__ static bool createsNewCreature(Constructor const& constructor) { return constructor.separation || constructor.geneIndex == 0; }

    __device__ __inline__ static float getNormalEnergy(Object const* object)
    {
        return cudaSimulationParameters.normalCellEnergy.baseValue.values[object->color];
    }

    __device__ __inline__ static float getAvailableEnergy(Object const* object)
    {
        auto const& cell = object->typeData.cell;
        return max(0.0f, cell.usableEnergy - getNormalEnergy(object)) + cell.constructor.reservedEnergy;
    }

    __device__ __inline__ static Object* getLastConstructedCell(Object* object)
    {
        auto lastId = object->typeData.cell.constructor.lastConstructedCellId;
        if (lastId == VALUE_NOT_SET_UINT64) {
            return nullptr;
        }
        for (int i = 0; i < object->numConnections; ++i) {
            auto other = object->connections[i].object;
            if (other->id == lastId) {
                return other;
            }
        }
        return nullptr;
    }

    __device__ __inline__ static bool hasLostConstruction(Object* object)
    {
        return object->typeData.cell.constructor.lastConstructedCellId != VALUE_NOT_SET_UINT64 && getLastConstructedCell(object) == nullptr;
    }

    __device__ __inline__ static SpawningPoint* getSpawningPoint(SimulationData& data, Object const* object)
    {
        auto index = object->typeData.cell.constructor.spawningPointIndex;
        if (index > SPAWNING_POINT_INDEX_LOST - 1 || index >= static_cast<uint32_t>(data.entities.spawningPoints.getNumEntries())) {
            return nullptr;
        }
        return data.entities.spawningPoints.at(index);
    }

    __device__ __inline__ static bool isSeedAtSpawningPoint(SimulationData const& data, SpawningPoint const* point, Object const* object)
    {
        auto speed = CudaMath::length(point->vel);
        return data.worldGeometry.getDistance(object->pos, point->pos) <= 0.5f + 6.0f * speed * cudaSimulationParameters.timestepSize.baseValue;
    }

    __device__ __inline__ static void moveSeedWithSpawningPoint(SpawningPoint const* point, Object* object)
    {
        object->pos = point->pos;
        object->vel = boundVelocity(point->vel);
    }

    // The colour under which a constructor requests and receives external energy.
    __device__ __inline__ static int getInflowColor(SimulationData& data, Object const* object)
    {
        if (auto point = getSpawningPoint(data, object)) {
            return static_cast<int>(point->color % MAX_COLORS);
        }
        return object->color;
    }

    __device__ __inline__ static void returnEnergyToExternalPoolAndDie(SimulationData& data, Object* object)
    {
        auto& cell = object->typeData.cell;
        if (*data.externalEnergy != UnlimitedExternalEnergy) {
            atomicAdd(data.externalEnergy, static_cast<double>(cell.getEnergy()));
        }
        cell.usableEnergy = 0;
        cell.rawEnergy = 0;
        cell.constructor.reservedEnergy = 0;
        object->setStatic(false);
        cell.cellState = CellState_InstantDying;
    }

    // Cells that building the gene of a node's constructor takes, capped.
    __device__ __inline__ static uint64_t calcCellsToSupply(Genome const* genome, ConstructorGenome const& nodeConstructor)
    {
        auto const& gene = genome->genes[nodeConstructor.geneIndex];
        uint64_t cells = nodeConstructor.provideEnergy == ProvideEnergy_TransitiveCells ? gene.transitiveNumCells : static_cast<uint64_t>(gene.numNodes);
        uint64_t branches = nodeConstructor.separation ? 1 : nodeConstructor.numBranches;
        uint64_t concatenations = static_cast<uint64_t>(getConcatenationsToSupply(nodeConstructor.numConcatenations));
        return min(cells * branches * concatenations, MaxCellsToSupply);
    }

    // The energy a newly built constructor cell receives as reserve for what it will build itself.
    __device__ __inline__ static float calcReservedEnergyToProvide(Genome const* genome, Object const* builder, Node const& node)
    {
        auto const& constructor = builder->typeData.cell.constructor;
        if (constructor.provideEnergy != ProvideEnergy_TransitiveCells || !node.hasConstructor) {
            return 0;
        }
        auto geneIndex = node.constructor.geneIndex;
        if (geneIndex == 0 || geneIndex >= genome->numGenes) {
            return 0;
        }
        return static_cast<float>(calcCellsToSupply(genome, node.constructor)) * getNormalEnergy(builder);
    }

    __device__ __inline__ static float calcEnergyForSpawnedCreature(Genome const* genome, Object const* seed)
    {
        if (genome->numGenes == 0) {
            return 0;
        }
        uint64_t cells = static_cast<uint64_t>(genome->genes[0].transitiveNumCells)
            * static_cast<uint64_t>(getConcatenationsToSupply(seed->typeData.cell.constructor.numConcatenations));
        return static_cast<float>(min(cells, MaxCellsToSupply)) * getNormalEnergy(seed) * SpawnedCreatureEnergySafetyFactor;
    }

    // A separating seed waits until its reserve pays for the whole creature before it builds the first cell.
    __device__ __inline__ static bool isSpawnedSeedWaitingForEnergy(Object const* object)
    {
        auto const& cell = object->typeData.cell;
        return cell.constructor.diesAfterOffspring() && cell.constructor.lastConstructedCellId == VALUE_NOT_SET_UINT64
            && getAvailableEnergy(object) < calcEnergyForSpawnedCreature(cell.creature->genome, object);
    }

    __device__ __inline__ static ConstructorIndices getConstructorIndices(Object* object, Gene const& gene)
    {
        auto const& constructor = object->typeData.cell.constructor;
        auto last = getLastConstructedCell(object);
        if (!last) {
            return {0, 0, 0};
        }
        auto const& lastCell = last->typeData.cell;
        ConstructorIndices result{lastCell.nodeIndex + 1, static_cast<int>(lastCell.concatenationIndex), lastCell.branchIndex};
        if (result.nodeIndex >= gene.numNodes) {
            ++result.concatenationIndex;
            result.nodeIndex = 0;
            if (result.concatenationIndex == constructor.numConcatenations) {
                result.concatenationIndex = 0;
                ++result.branchIndex;
            }
        }
        return result;
    }

    __device__ __inline__ static bool isFinished(Object* object, Genome const* genome)
    {
        auto const& constructor = object->typeData.cell.constructor;
        if (genome->numGenes == 0 || constructor.geneIndex >= genome->numGenes) {
            return true;
        }
        auto const& gene = genome->genes[constructor.geneIndex];
        auto indices = getConstructorIndices(object, gene);
        if (indices.nodeIndex >= gene.numNodes || indices.concatenationIndex >= constructor.numConcatenations) {
            return true;
        }
        if (constructor.separation) {
            return false;
        }
        return indices.branchIndex >= constructor.numBranches;
    }

    __device__ __inline__ static bool isCellReady(Object const* object)
    {
        auto const& cell = object->typeData.cell;
        return cell.cellState != CellState_UnderConstruction && cell.cellState != CellState_BeingActivated && cell.activationTime == 0;
    }
};
