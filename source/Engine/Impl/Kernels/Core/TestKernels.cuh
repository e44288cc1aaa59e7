#pragma once

// Kernels that exist only for automated checks of the engine: one internal algorithm on one chosen
// creature, joining two chosen objects, and a structural check of the device world. Included only by
// TestKernelsService.cpp.

#include <cmath>

#include "Base.cuh"
#include "ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Construction/GeneGraphProcessor.cuh"
#include "Engine/Impl/Kernels/Construction/MutationProcessor.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "SimulationData.cuh"
#include "ThreadPartition.cuh"

namespace TestKernelsDetail
{
    constexpr float MaxConnectionDistance = 14.0f;

    // Runs the algorithm with the whole block on the genome of the object with the requested id; the
    // objects are split into one contiguous range per block.
    template <typename Algorithm>
    __device__ __inline__ void processRequestedCreature(SimulationData& data, uint64_t objectId, Algorithm const& algorithm)
    {
        CUDA_CHECK(blockDim.x == 16);
        __shared__ bool shouldProcess;
        auto& objects = data.entities.objects;
        auto partition = calcBlockPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            auto object = objects.at(index);
            if (threadIdx.x == 0) {
                shouldProcess = object && object->id == objectId && object->type == ObjectType_Cell && object->typeData.cell.creature;
            }
            __syncthreads();
            if (shouldProcess) {
                algorithm(object->typeData.cell.creature);
            }
            __syncthreads();
        }
    }

    // Runs one gene graph repair on the genome with work memory from the heap, which the host sized.
    template <typename Repair>
    __device__ __inline__ void repairGenome(SimulationData& data, Genome* genome, Repair const& repair)
    {
        __shared__ int32_t* scratch;
        if (threadIdx.x == 0) {
            scratch = GeneGraphProcessor::tryReserveRepairScratch(data.entities.heap, genome);
        }
        __syncthreads();
        CUDA_CHECK(scratch);
        repair(genome, scratch);
    }

    __device__ __inline__ bool isEnergyValid(float energy)
    {
        return energy >= 0 && isfinite(energy);
    }

    __device__ __inline__ bool isPointerValid(SimulationData& data, void const* pointer)
    {
        auto base = data.entities.heap.getBase();
        auto address = reinterpret_cast<uint8_t const*>(pointer);
        return address >= base && address < base + data.entities.heap.getCapacity();
    }

    __device__ __inline__ bool isGenomeValid(SimulationData& data, Genome const* genome)
    {
        if (!genome) {
            return true;
        }
        if (!isPointerValid(data, genome)) {
            return false;
        }
        if (genome->numGenes < 1) {
            return true;
        }
        if (!isPointerValid(data, genome->genes)) {
            return false;
        }
        for (int g = 0; g < genome->numGenes; ++g) {
            auto const& gene = genome->genes[g];
            if (gene.numNodes < 1) {
                continue;
            }
            if (!isPointerValid(data, gene.nodes)) {
                return false;
            }
            for (int n = 0; n < gene.numNodes; ++n) {
                auto const& node = gene.nodes[n];
                if (node.cellType == CellType_Memory && node.cellTypeData.memory.numSignalEntries != 0
                    && !isPointerValid(data, node.cellTypeData.memory.signalEntries)) {
                    return false;
                }
            }
        }
        return true;
    }

    __device__ __inline__ bool isCellValid(SimulationData& data, Cell const& cell)
    {
        auto valid = isEnergyValid(cell.usableEnergy) && isEnergyValid(cell.rawEnergy);
        if (cell.hasConstructor && !isEnergyValid(cell.constructor.reservedEnergy)) {
            valid = false;
        }
        if (cell.cellType == CellType_Depot && !isEnergyValid(cell.cellTypeData.depot.storedUsableEnergy)) {
            valid = false;
        }
        if (cell.cellType == CellType_Memory && cell.cellTypeData.memory.numSignalEntries != 0
            && !isPointerValid(data, cell.cellTypeData.memory.signalEntries)) {
            valid = false;
        }
        if (cell.neuralNetwork && !isPointerValid(data, cell.neuralNetwork)) {
            valid = false;
        }
        if (cell.creature) {
            if (!isPointerValid(data, cell.creature)) {
                return false;
            }
            if (!isGenomeValid(data, cell.creature->genome)) {
                valid = false;
            }
        }
        return valid;
    }

    __device__ __inline__ bool isObjectValid(SimulationData& data, Object* object)
    {
        if (!isPointerValid(data, object) || object->numConnections > MAX_OBJECT_CONNECTIONS) {
            return false;
        }
        auto valid = true;
        if (object->type == ObjectType_Cell && !isCellValid(data, object->typeData.cell)) {
            valid = false;
        }
        if (object->type == ObjectType_FreeCell && !isEnergyValid(object->typeData.freeCell.energy)) {
            valid = false;
        }
        for (int i = 0; i < object->numConnections; ++i) {
            auto partner = object->connections[i].object;
            if (!isPointerValid(data, partner) || partner->numConnections > MAX_OBJECT_CONNECTIONS) {
                valid = false;
                continue;
            }
            if (data.worldGeometry.getDistance(object->pos, partner->pos) > MaxConnectionDistance) {
                valid = false;
            }
            if (partner->getConnectionIndex(object) == -1) {
                valid = false;
            }
        }
        return valid;
    }

    __device__ __inline__ bool isSpawningPointValid(SimulationData& data, SpawningPoint const* point)
    {
        if (!point || !isPointerValid(data, point)) {
            return false;
        }
        if (point->numGenomes > static_cast<int32_t>(point->genomeCapacity)) {
            return false;
        }
        if (point->numGenomes > 0 && !isPointerValid(data, point->genomes)) {
            return false;
        }
        for (int i = 0; i < point->numGenomes; ++i) {
            if (!isGenomeValid(data, point->genomes[i].genome)) {
                return false;
            }
        }
        return true;
    }

    __device__ __inline__ Object* findObject(SimulationData& data, uint64_t id)
    {
        auto& objects = data.entities.objects;
        for (int index = 0; index < objects.getNumEntries(); ++index) {
            auto object = objects.at(index);
            if (object && object->id == id) {
                return object;
            }
        }
        return nullptr;
    }
}

__global__ void cudaTestMutate(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics, uint64_t objectId)
{
    TestKernelsDetail::processRequestedCreature(data, objectId, [&](Creature* creature) {
        MutationProcessor::applyMutations(data, statistics, creature, creature->genome);
        __syncthreads();
        if (threadIdx.x == 0) {
            creature->updateGenomeColorBitset();
        }
    });
}

__global__ void cudaTestVoidUnreachableNodes(SharedKernelArgument<SimulationData> data, uint64_t objectId)
{
    TestKernelsDetail::processRequestedCreature(data, objectId, [&](Creature* creature) {
        TestKernelsDetail::repairGenome(
            data, creature->genome, [](Genome* genome, int32_t* scratch) { GeneGraphProcessor::voidNodesUnreachableFromLastNode(genome, scratch); });
    });
}

__global__ void cudaTestRemoveUnreachableGenesFromRoot(SharedKernelArgument<SimulationData> data, uint64_t objectId)
{
    TestKernelsDetail::processRequestedCreature(data, objectId, [&](Creature* creature) {
        TestKernelsDetail::repairGenome(
            data, creature->genome, [](Genome* genome, int32_t* scratch) { GeneGraphProcessor::removeUnreachableGenesFromRoot(genome, scratch); });
    });
}

__global__ void cudaTestRemoveGeneCycles(SharedKernelArgument<SimulationData> data, uint64_t objectId)
{
    TestKernelsDetail::processRequestedCreature(data, objectId, [&](Creature* creature) {
        TestKernelsDetail::repairGenome(
            data, creature->genome, [](Genome* genome, int32_t* scratch) { GeneGraphProcessor::removeCyclesNotThroughRoot(genome, scratch); });
    });
}

__global__ void cudaTestLimitGenesWithSeparation(SharedKernelArgument<SimulationData> data, uint64_t objectId)
{
    TestKernelsDetail::processRequestedCreature(data, objectId, [&](Creature* creature) {
        TestKernelsDetail::repairGenome(
            data, creature->genome, [](Genome* genome, int32_t* scratch) { GeneGraphProcessor::limitGenesWithSeparation(genome, scratch); });
    });
}

// Prepares what the connection phase of a time step needs, then joins the pair where the actual
// directions fit, or not at all.
__global__ void cudaTestCreateConnection(SharedKernelArgument<SimulationData> data, uint64_t objectId1, uint64_t objectId2)
{
    CUDA_CHECK(gridDim.x == 1 && blockDim.x == 1);
    auto object1 = TestKernelsDetail::findObject(data, objectId1);
    auto object2 = TestKernelsDetail::findObject(data, objectId2);
    if (!object1 || !object2) {
        return;
    }
    data.objectGrid.touchedCells.reset();
    data.energyParticleGrid.touchedCells.reset();
    data.tempHeap.reset();
    auto numObjects = static_cast<uint32_t>(data.entities.objects.getNumEntries());
    data.structuralOperations.setMemory(data.tempHeap, numObjects / 2 + 1000);
    for (auto& list : data.cellTypeLists) {
        list.setMemory(data.tempHeap, numObjects);
    }
    *data.externalEnergy = cudaSimulationParameters.externalEnergyAmount.baseValue;
    data.entities.saveNumEntries();

    ObjectConnectionProcessor::scheduleAddConnectionPair(data, object1, object2);
    *data.structuralOperations.numOrigEntries = *data.structuralOperations.numEntries;
    ObjectConnectionProcessor::processAddOperations(data);
}

__global__ void cudaTestCreateConnectionWithAbsAngle(
    SharedKernelArgument<SimulationData> data,
    uint64_t objectId1,
    uint64_t objectId2,
    float distance,
    float angleOnObject1,
    float angleOnObject2)
{
    CUDA_CHECK(gridDim.x == 1 && blockDim.x == 1);
    auto object1 = TestKernelsDetail::findObject(data, objectId1);
    auto object2 = TestKernelsDetail::findObject(data, objectId2);
    if (!object1 || !object2) {
        return;
    }
    ObjectConnectionProcessor::tryAddConnectionWithAbsAngle(data, object1, object2, angleOnObject1, angleOnObject2, distance);
}

// The host sets the result to true before the launch; threads only clear it.
__global__ void cudaTestIsDataValid(SharedKernelArgument<SimulationData> data, bool* result)
{
    auto& objects = data.entities.objects;
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (object && !TestKernelsDetail::isObjectValid(data, object)) {
            *result = false;
        }
    }
    auto& points = data.entities.spawningPoints;
    auto pointPartition = calcSystemThreadPartition(points.getNumEntries());
    for (int index = pointPartition.startIndex; index <= pointPartition.endIndex; index += pointPartition.stride) {
        if (!TestKernelsDetail::isSpawningPointValid(data, points.at(index))) {
            *result = false;
        }
    }
}
