#pragma once

// The kernels that read device entities into a device transfer-object block and write such a block into
// the world. Included only by DataAccessKernelsService.cpp, which launches them with the kernel as a
// template argument. The reads expect pointer arrays without null slots (true between time steps, after
// garbage collection); null slots are skipped all the same.

#include "DataAccessProcessor.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "TOWriteKernels.cuh"
#include "TOs.cuh"

namespace DataAccessPredicates
{
    struct InRect
    {
        int2 upperLeft;
        int2 lowerRight;
        WorldGeometry geometry;

        __device__ __inline__ bool operator()(float2 pos) const
        {
            geometry.correctPosition(pos);
            return DataAccessProcessor::isContainedInRect(upperLeft, lowerRight, pos);
        }
        __device__ __inline__ bool operator()(Object const* object) const { return (*this)(object->pos); }
    };

    struct Selected
    {
        bool includeClusters;

        __device__ __inline__ bool operator()(Object const* object) const { return includeClusters ? object->selected != 0 : object->selected == 1; }
    };

    struct Inspected
    {
        InspectedEntityIds ids;

        __device__ __inline__ bool operator()(Object const* object) const { return DataAccessProcessor::isObjectInspected(ids, object); }
    };

    struct AllObjects
    {
        __device__ __inline__ bool operator()(Object const*) const { return true; }
    };

    template <typename Predicate>
    __device__ __inline__ void markCreaturesAndGenomes(SimulationData& data, Predicate const& predicate)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex);
            auto object = objects.at(index);
            if (object && predicate(object)) {
                DataAccessProcessor::markCreatureAndGenome(object);
            }
        }
    }

    template <typename Predicate>
    __device__ __inline__ void getGenomeData(SimulationData& data, TOs const& to, Predicate const& predicate)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex);
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell || !predicate(object)) {
                continue;
            }
            auto creature = object->typeData.cell.creature;
            if (creature && creature->genome) {
                DataAccessProcessor::createGenomeTO(to, creature->genome);
            }
        }
    }

    template <typename Predicate>
    __device__ __inline__ void getCreatureData(SimulationData& data, TOs const& to, Predicate const& predicate)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex);
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell || !predicate(object)) {
                continue;
            }
            if (auto creature = object->typeData.cell.creature) {
                DataAccessProcessor::createCreatureTO(to, creature);
            }
        }
    }

    template <typename Predicate>
    __device__ __inline__ void getObjectData(SimulationData& data, TOs const& to, Predicate const& predicate)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex);
            auto object = objects.at(index);
            if (!object) {
                continue;
            }
            if (predicate(object)) {
                DataAccessProcessor::createObjectTO(data, to, object);
            } else {
                object->tag = VALUE_NOT_SET_UINT64;
            }
        }
    }

    template <typename Predicate>
    __device__ __inline__ void getEnergyData(SimulationData& data, TOs const& to, Predicate const& predicate)
    {
        auto& energies = data.entities.energies;
        auto partition = calcSystemThreadPartition(energies.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            energies.prefetchForLaterThread(index, partition.endIndex);
            auto particle = energies.at(index);
            if (particle && predicate(particle)) {
                DataAccessProcessor::createEnergyTO(to, particle);
            }
        }
    }

    template <typename Predicate>
    __device__ __inline__ void getSpawningPointData(SimulationData& data, TOs const& to, Predicate const& predicate)
    {
        auto& points = data.entities.spawningPoints;
        auto partition = calcSystemThreadPartition(points.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto point = points.at(index);
            if (point && predicate(point)) {
                DataAccessProcessor::createSpawningPointTO(to, point);
            }
        }
    }

    struct ParticleInRect
    {
        InRect rect;
        __device__ __inline__ bool operator()(Energy const* particle) const { return rect(particle->pos); }
        __device__ __inline__ bool operator()(SpawningPoint const* point) const { return rect(point->pos); }
    };

    struct ParticleSelected
    {
        __device__ __inline__ bool operator()(Energy const* particle) const { return particle->selected != 0; }
        __device__ __inline__ bool operator()(SpawningPoint const* point) const { return point->selected != 0; }
    };

    struct ParticleInspected
    {
        InspectedEntityIds ids;
        __device__ __inline__ bool operator()(Energy const* particle) const { return DataAccessProcessor::isInspected(ids, particle->id); }
        __device__ __inline__ bool operator()(SpawningPoint const* point) const { return DataAccessProcessor::isInspected(ids, point->id); }
    };
}

// Marking

__global__ void cudaPrepareCreaturesAndGenomesForConversionToTO(int2 upperLeft, int2 lowerRight, SharedKernelArgument<SimulationData> data)
{
    DataAccessPredicates::markCreaturesAndGenomes(data, DataAccessPredicates::InRect{upperLeft, lowerRight, data.worldGeometry});
}

__global__ void cudaPrepareSelectedCreaturesForConversionToTO(bool includeClusters, SharedKernelArgument<SimulationData> data)
{
    DataAccessPredicates::markCreaturesAndGenomes(data, DataAccessPredicates::Selected{includeClusters});
}

// The inspected objects may name connected cells of other creatures, so every cell is marked.
__global__ void cudaPrepareInspectedCreaturesAndGenomesForConversionToTO(InspectedEntityIds ids, SharedKernelArgument<SimulationData> data)
{
    DataAccessPredicates::markCreaturesAndGenomes(data, DataAccessPredicates::AllObjects{});
}

// Genomes

__global__ void cudaGetGenomeData(int2 upperLeft, int2 lowerRight, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getGenomeData(data, to, DataAccessPredicates::InRect{upperLeft, lowerRight, data.worldGeometry});
}

__global__ void cudaGetSelectedGenomeData(SharedKernelArgument<SimulationData> data, bool includeClusters, TOs to)
{
    DataAccessPredicates::getGenomeData(data, to, DataAccessPredicates::Selected{includeClusters});
}

__global__ void cudaGetInspectedGenomeData(InspectedEntityIds ids, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getGenomeData(data, to, DataAccessPredicates::Inspected{ids});
}

// Creatures

__global__ void cudaGetCreatureData(int2 upperLeft, int2 lowerRight, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getCreatureData(data, to, DataAccessPredicates::InRect{upperLeft, lowerRight, data.worldGeometry});
}

__global__ void cudaGetSelectedCreatureData(SharedKernelArgument<SimulationData> data, bool includeClusters, TOs to)
{
    DataAccessPredicates::getCreatureData(data, to, DataAccessPredicates::Selected{includeClusters});
}

__global__ void cudaGetInspectedCreatureData(InspectedEntityIds ids, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getCreatureData(data, to, DataAccessPredicates::Inspected{ids});
}

// Objects

__global__ void cudaGetObjectDataWithoutConnections(int2 upperLeft, int2 lowerRight, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getObjectData(data, to, DataAccessPredicates::InRect{upperLeft, lowerRight, data.worldGeometry});
}

__global__ void cudaGetSelectedObjectDataWithoutConnections(SharedKernelArgument<SimulationData> data, bool includeClusters, TOs to)
{
    DataAccessPredicates::getObjectData(data, to, DataAccessPredicates::Selected{includeClusters});
}

__global__ void cudaGetInspectedObjectDataWithoutConnections(InspectedEntityIds ids, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getObjectData(data, to, DataAccessPredicates::Inspected{ids});
}

// The object kernel left every object's block index (or 2^63 - 1) in its tag.
__global__ void cudaResolveConnections(SharedKernelArgument<SimulationData> data, TOs to)
{
    auto partition = calcSystemThreadPartition(static_cast<int>(*to.numObjects));
    auto heapBase = data.entities.heap.getBase();
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto& objectTO = to.objects[index];
        for (int i = 0; i < objectTO.numConnections; ++i) {
            auto& connection = objectTO.connections[i];
            connection.objectIndex = reinterpret_cast<Object*>(heapBase + connection.objectIndex)->tag;
        }
    }
}

// Energy particles and spawning points

__global__ void cudaGetParticleData(int2 upperLeft, int2 lowerRight, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getEnergyData(data, to, DataAccessPredicates::ParticleInRect{{upperLeft, lowerRight, data.worldGeometry}});
}

__global__ void cudaGetSelectedEnergyData(SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getEnergyData(data, to, DataAccessPredicates::ParticleSelected{});
}

__global__ void cudaGetInspectedEnergyData(InspectedEntityIds ids, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getEnergyData(data, to, DataAccessPredicates::ParticleInspected{ids});
}

__global__ void cudaGetSpawningPointData(int2 upperLeft, int2 lowerRight, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getSpawningPointData(data, to, DataAccessPredicates::ParticleInRect{{upperLeft, lowerRight, data.worldGeometry}});
}

__global__ void cudaGetSelectedSpawningPointData(SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getSpawningPointData(data, to, DataAccessPredicates::ParticleSelected{});
}

__global__ void cudaGetInspectedSpawningPointData(InspectedEntityIds ids, SharedKernelArgument<SimulationData> data, TOs to)
{
    DataAccessPredicates::getSpawningPointData(data, to, DataAccessPredicates::ParticleInspected{ids});
}

__global__ void cudaClearDataTO(TOs to)
{
    *to.numObjects = 0;
    *to.numEnergies = 0;
    *to.numSpawningPoints = 0;
    *to.numCreatures = 0;
    *to.numGenomes = 0;
    *to.numGenes = 0;
    *to.numNodes = 0;
    *to.heapSize = 0;
}

// Estimates

__global__ void cudaEstimateCapacityNeededForTO_step1(SharedKernelArgument<SimulationData> data)
{
    DataAccessPredicates::markCreaturesAndGenomes(data, DataAccessPredicates::AllObjects{});
}

// Consumes the marks of step 1, so every read runs its own prepare kernel afterwards.
__global__ void cudaEstimateCapacityNeededForTO_step2(SharedKernelArgument<SimulationData> data, ArraySizesForTOs* sizes)
{
    auto& entities = data.entities;
    if (blockIdx.x == 0 && threadIdx.x == 0) {
        sizes->objects = entities.objects.getNumEntries();
        sizes->energies = entities.energies.getNumEntries();
        sizes->spawningPoints = entities.spawningPoints.getNumEntries();
    }

    ArraySizesForTOs sums = {};
    auto partition = calcSystemThreadPartition(entities.objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        entities.objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = entities.objects.at(index);
        if (!object || object->type != ObjectType_Cell) {
            continue;
        }
        auto const& cell = object->typeData.cell;
        sums.heap += 320;
        if (cell.cellType == CellType_Memory) {
            sums.heap += 32 + 32ull * cell.cellTypeData.memory.numSignalEntries;
        }
        auto creature = cell.creature;
        if (creature && kivoAtomicExch64(&creature->tag, 0) == VALUE_NOT_SET_UINT64) {
            sums.creatures += 1;
            auto genome = creature->genome;
            if (genome && kivoAtomicExch64(&genome->tag, 0) == VALUE_NOT_SET_UINT64) {
                DataAccessProcessor::addGenomeSizes(genome, sums);
            }
        }
    }

    auto pointPartition = calcSystemThreadPartition(entities.spawningPoints.getNumEntries());
    for (int index = pointPartition.startIndex; index <= pointPartition.endIndex; index += pointPartition.stride) {
        auto point = entities.spawningPoints.at(index);
        if (!point) {
            continue;
        }
        sums.heap += 16ull * point->numGenomes + 32;
        for (int i = 0; i < point->numGenomes; ++i) {
            DataAccessProcessor::addGenomeSizes(point->genomes[i].genome, sums);
        }
    }

    kivoAtomicAdd64(&sizes->creatures, sums.creatures);
    kivoAtomicAdd64(&sizes->genomes, sums.genomes);
    kivoAtomicAdd64(&sizes->genes, sums.genes);
    kivoAtomicAdd64(&sizes->nodes, sums.nodes);
    kivoAtomicAdd64(&sizes->heap, sums.heap);
}

__global__ void cudaEstimateCapacityNeededForGpu(TOs to, ArraySizesForGpuEntities* sizes)
{
    if (blockIdx.x == 0 && threadIdx.x == 0) {
        sizes->objects = *to.numObjects;
        sizes->energies = *to.numEnergies;
        sizes->spawningPoints = *to.numSpawningPoints;
        auto fixedHeap = *to.numObjects * 480 + *to.numEnergies * 80 + *to.numGenomes * 336 + *to.numNodes * 384
            + (*to.numGenes + *to.numCreatures + *to.numSpawningPoints) * 136;
        kivoAtomicAdd64(&sizes->heap, fixedHeap);
    }

    uint64_t heap = 0;
    auto partition = calcSystemThreadPartition(static_cast<int>(*to.numObjects));
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto const& objectTO = to.objects[index];
        if (objectTO.objectType != ObjectType_Cell) {
            heap += 480;
        } else if (objectTO.typeData.cell.cellType == CellType_Memory) {
            heap += 832 + 32ull * objectTO.typeData.cell.cellTypeData.memory.numSignalEntries;
        } else {
            heap += 800;
        }
    }
    kivoAtomicAdd64(&sizes->heap, heap);

    heap = 0;
    auto nodePartition = calcSystemThreadPartition(static_cast<int>(*to.numNodes));
    for (int index = nodePartition.startIndex; index <= nodePartition.endIndex; index += nodePartition.stride) {
        auto const& nodeTO = to.nodes[index];
        if (nodeTO.cellType == CellType_Memory) {
            heap += 32ull * nodeTO.cellTypeData.memory.numSignalEntries + 32;
        }
    }
    kivoAtomicAdd64(&sizes->heap, heap);

    heap = 0;
    auto pointPartition = calcSystemThreadPartition(static_cast<int>(*to.numSpawningPoints));
    for (int index = pointPartition.startIndex; index <= pointPartition.endIndex; index += pointPartition.stride) {
        heap += 16ull * to.spawningPoints[index].numGenomes + 32;
    }
    kivoAtomicAdd64(&sizes->heap, heap);
}

// Write (the kernels shared with the edit service are in TOWriteKernels.cuh)

// Reserves one heap area for all objects of the block, so connections resolve by address arithmetic.
__global__ void cudaGetArraysBasedOnTO(SharedKernelArgument<SimulationData> data, TOs to, Object** objectBlock)
{
    auto numObjects = *to.numObjects;
    *objectBlock = numObjects > 0 ? data.entities.heap.getTypedSubArray<Object>(numObjects) : nullptr;
}

__global__ void cudaSetCreatureDataFromTO(SharedKernelArgument<SimulationData> data, TOs to)
{
    __shared__ EntityFactory factory;
    if (threadIdx.x == 0) {
        factory.init(data);
    }
    __syncthreads();

    auto partition = calcSystemThreadPartition(static_cast<int>(*to.numCreatures));
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        factory.createCreatureFromTO(to, index);
    }
}

// Records that find the world's array full are not created.
__global__ void cudaSetSpawningPointDataFromTO(SharedKernelArgument<SimulationData> data, TOs to, bool selected)
{
    EntityFactory factory;
    factory.init(data);
    auto& points = data.entities.spawningPoints;
    for (uint64_t index = 0; index < *to.numSpawningPoints && static_cast<uint64_t>(points.getNumEntries()) < points.getCapacity(); ++index) {
        factory.createSpawningPointFromTO(to, index, selected);
    }
}

__global__ void cudaSetCellAndParticleDataFromTO(SharedKernelArgument<SimulationData> data, TOs to, Object** objectBlock, bool selected)
{
    __shared__ EntityFactory factory;
    if (threadIdx.x == 0) {
        factory.init(data);
    }
    __syncthreads();

    auto energyPartition = calcSystemThreadPartition(static_cast<int>(*to.numEnergies));
    for (int index = energyPartition.startIndex; index <= energyPartition.endIndex; index += energyPartition.stride) {
        factory.createParticleFromTO(to.energies[index], selected);
    }

    auto area = *objectBlock;
    auto objectPartition = calcSystemThreadPartition(static_cast<int>(*to.numObjects));
    for (int index = objectPartition.startIndex; index <= objectPartition.endIndex; index += objectPartition.stride) {
        auto object = factory.createObjectFromTO(to, index, area + index);
        if (selected) {
            object->selected = 1;
        }
    }
}

__global__ void cudaClearData(SharedKernelArgument<SimulationData> data)
{
    if (blockIdx.x == 0 && threadIdx.x == 0) {
        data.entities.objects.reset();
        data.entities.energies.reset();
        data.entities.spawningPoints.reset();
        data.entities.heap.reset();
    }
}
