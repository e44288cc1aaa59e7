#pragma once

// The kernels that both the data-access and the edit service launch: internal linkage, so that each
// service's translation unit holds its own copy.

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "TOs.cuh"

static __global__ void cudaSaveNumEntries(SharedKernelArgument<SimulationData> data)
{
    data.entities.saveNumEntries();
}

namespace DataAccessWrite
{
    struct MaxIds
    {
        uint64_t id = 0;
        uint32_t lineageId = 0;
        bool anyId = false;
        bool anyLineage = false;

        __device__ __inline__ void addId(uint64_t value)
        {
            id = anyId ? max(id, value) : value;
            anyId = true;
        }
        __device__ __inline__ void addLineage(uint32_t value)
        {
            lineageId = anyLineage ? max(lineageId, value) : value;
            anyLineage = true;
        }
    };
}

static __global__ void cudaAdaptNumberGenerator(CudaNumberGenerator numberGen, TOs to)
{
    DataAccessWrite::MaxIds maxIds;
    auto partition = calcSystemThreadPartition(static_cast<int>(*to.numObjects));
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        maxIds.addId(to.objects[index].id);
    }
    partition = calcSystemThreadPartition(static_cast<int>(*to.numEnergies));
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        maxIds.addId(to.energies[index].id);
    }
    partition = calcSystemThreadPartition(static_cast<int>(*to.numCreatures));
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        maxIds.addId(to.creatures[index].id);
        maxIds.addLineage(to.creatures[index].lineageId);
    }
    partition = calcSystemThreadPartition(static_cast<int>(*to.numGenomes));
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        maxIds.addId(to.genomes[index].id);
    }
    partition = calcSystemThreadPartition(static_cast<int>(*to.numSpawningPoints));
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto const& pointTO = to.spawningPoints[index];
        maxIds.addId(pointTO.id);
        auto entries = reinterpret_cast<SpawningPointGenomeTO const*>(to.heap + pointTO.genomesOffset);
        for (uint32_t i = 0; i < pointTO.numGenomes; ++i) {
            maxIds.addLineage(entries[i].lineageId);
        }
    }
    if (maxIds.anyId) {
        kivoAtomicMax64(&numberGen.ids->nextEntityId, maxIds.id + 1);
    }
    if (maxIds.anyLineage) {
        atomicMax(&numberGen.ids->nextLineageId, maxIds.lineageId + 1);
    }
}

static __global__ void cudaSetGenomeDataFromTO(SharedKernelArgument<SimulationData> data, TOs to)
{
    __shared__ EntityFactory factory;
    if (threadIdx.x == 0) {
        factory.init(data);
    }
    __syncthreads();

    auto heapBase = data.entities.heap.getBase();
    auto partition = calcSystemThreadPartition(static_cast<int>(*to.numGenomes));
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto genome = factory.createGenomeFromTO(to, index);
        to.genomes[index].deviceGenomeOffset = static_cast<uint64_t>(reinterpret_cast<uint8_t*>(genome) - heapBase);
    }
}
