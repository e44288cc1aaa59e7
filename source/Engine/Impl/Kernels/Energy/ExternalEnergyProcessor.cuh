#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Construction/ConstructorHelper.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"

// Pays the energy requests of constructors and seeds from the external pool: requests are counted per
// colour, one thread decides the share of each nominal inflow the pool can pay, and the requesting cells
// receive it into their reserve.
class ExternalEnergyProcessor
{
public:
    __device__ __inline__ static void countConstructorsNeedingEnergy(SimulationData& data)
    {
        __shared__ uint32_t blockConstructorCounts[MAX_COLORS];
        __shared__ uint32_t blockSeedCounts[MAX_COLORS];
        // The block may have fewer threads than colours: each thread covers every blockDim-th counter.
        for (int color = threadIdx.x; color < MAX_COLORS; color += blockDim.x) {
            blockConstructorCounts[color] = 0;
            blockSeedCounts[color] = 0;
        }
        __syncthreads();

        uint32_t constructorCounts[MAX_COLORS] = {};
        uint32_t seedCounts[MAX_COLORS] = {};
        auto& objects = data.entities.objects;
        auto cells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            cells.prefetchForLaterThread(objects, index, partition.endIndex, {0, 0});
            auto object = objects.at(index);
            if (!needsExternalEnergy(object)) {
                continue;
            }
            if (object->typeData.cell.constructor.isSpawnedSeed()) {
                ++seedCounts[ConstructorHelper::getInflowColor(data, object)];
            } else {
                ++constructorCounts[object->color];
            }
        }
        for (int color = 0; color < MAX_COLORS; ++color) {
            if (constructorCounts[color] != 0) {
                atomicAdd_block(&blockConstructorCounts[color], constructorCounts[color]);
            }
            if (seedCounts[color] != 0) {
                atomicAdd_block(&blockSeedCounts[color], seedCounts[color]);
            }
        }
        __syncthreads();

        for (int color = threadIdx.x; color < MAX_COLORS; color += blockDim.x) {
            if (blockConstructorCounts[color] != 0) {
                atomicAdd(&data.constructorsNeedingEnergy[color], blockConstructorCounts[color]);
            }
            if (blockSeedCounts[color] != 0) {
                atomicAdd(&data.spawningPointsNeedingEnergy[color], blockSeedCounts[color]);
            }
        }
    }

    // Runs on a single thread: the pool is read and written without atomics here.
    __device__ __inline__ static void prepareExternalEnergyInflow(SimulationData& data)
    {
        auto const& constructorInflow = cudaSimulationParameters.externalEnergyInflowForConstructors.baseValue.values;
        auto const& seedInflow = cudaSimulationParameters.externalEnergyInflowForSpawningPoints.baseValue.values;
        double demand = 0;
        for (int color = 0; color < MAX_COLORS; ++color) {
            demand += static_cast<double>(static_cast<float>(data.constructorsNeedingEnergy[color]) * constructorInflow[color]);
            demand += static_cast<double>(static_cast<float>(data.spawningPointsNeedingEnergy[color]) * seedInflow[color]);
        }
        auto pool = *data.externalEnergy;
        auto unlimited = pool == ConstructorHelper::UnlimitedExternalEnergy;
        double ratio = 0;
        if (demand > 0 && pool > 0) {
            ratio = unlimited ? 1.0 : min(1.0, pool / demand);
        }
        for (int color = 0; color < MAX_COLORS; ++color) {
            data.constructorInflow[color] = static_cast<float>(ratio * constructorInflow[color]);
            data.spawningPointInflow[color] = static_cast<float>(ratio * seedInflow[color]);
        }
        if (!unlimited && ratio > 0) {
            *data.externalEnergy = max(0.0, pool - demand);
        }
    }

    __device__ __inline__ static void provideExternalEnergy(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto cells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            cells.prefetchForLaterThread(objects, index, partition.endIndex, {0, 0});
            auto object = objects.at(index);
            if (!needsExternalEnergy(object)) {
                continue;
            }
            auto& constructor = object->typeData.cell.constructor;
            if (constructor.isSpawnedSeed()) {
                constructor.reservedEnergy += data.spawningPointInflow[ConstructorHelper::getInflowColor(data, object)];
            } else {
                constructor.reservedEnergy += data.constructorInflow[object->color];
            }
        }
    }

private:
    __device__ __inline__ static bool needsExternalEnergy(Object const* object)
    {
        return object && object->type == ObjectType_Cell && object->typeData.cell.hasConstructor && object->typeData.cell.constructor.needsExternalEnergy;
    }
};
