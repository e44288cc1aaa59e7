#pragma once

#include <bit>
#include <cstdint>

#include "AtomicHelpers.cuh"
#include "Base.cuh"
#include "Base/KivoException.h"
#include "Data/Description/DescriptionConstants.h"
#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/RandomNumberTables.h"

struct IdCounters
{
    uint64_t nextEntityId;
    uint32_t nextLineageId;
};

// Random numbers from a table of rand() values read as one ring by all threads of all kernels of a world,
// plus the world's id counters. Draws repeat between runs only with a seeded table (KIVO_RANDOM_SEED) and
// one GPU worker thread, since the order of the draws follows the order of the threads.
struct CudaNumberGenerator
{
    uint32_t* currentIndex;
    int32_t* numbers;
    uint32_t mask;  // table size - 1
    IdCounters* ids;

    __device__ __inline__ int getRandomNumber()
    {
        auto index = atomicAdd(currentIndex, 1u);
        return numbers[index & mask];
    }

    // In [0, 1].
    __device__ __inline__ float random() { return static_cast<float>(getRandomNumber()) / 32767.0f; }
    __device__ __inline__ float random(float max) { return random() * max; }
    __device__ __inline__ float random(float min, float max) { return min + random() * (max - min); }
    __device__ __inline__ int random(int n) { return getRandomNumber() % n; }
    __device__ __inline__ uint8_t randomByte() { return static_cast<uint8_t>(getRandomNumber() & 0xff); }
    __device__ __inline__ bool randomBool() { return getRandomNumber() % 2 == 0; }

    // One draw per thread with one atomic addition per group of converged threads of a warp.
    __device__ __inline__ float randomForAllThreads()
    {
        auto activeMask = __activemask();
        auto leader = __ffs(activeMask) - 1;
        auto lane = static_cast<int>(threadIdx.x % 32);
        auto rank = __popc(activeMask & ((1u << lane) - 1));
        uint32_t base = 0;
        if (lane == leader) {
            base = atomicAdd(currentIndex, static_cast<uint32_t>(__popc(activeMask)));
        }
        base = __shfl_sync(activeMask, base, leader);
        return static_cast<float>(numbers[(base + rank) & mask]) / 32767.0f;
    }

    __device__ __inline__ uint64_t createEntityId() { return kivoAtomicAdd64(&ids->nextEntityId, 1); }
    // A loaded world may have raised the next id to just beyond what a description holds.
    __device__ __inline__ uint32_t createLineageId() { return min(kivoAtomicIncrementUpTo(&ids->nextLineageId, MAX_DESCRIBED_COUNT), MAX_DESCRIBED_COUNT); }

    __device__ __inline__ void adaptMaxIds(uint64_t entityId, uint32_t lineageId)
    {
        kivoAtomicMax64(&ids->nextEntityId, entityId);
        atomicMax(&ids->nextLineageId, lineageId);
    }

    void init(uint32_t size)
    {
        CHECK(std::has_single_bit(static_cast<uint32_t>(size)));
        mask = size - 1;
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(1, currentIndex);
        memoryManager.acquireMemory(size, numbers);
        memoryManager.acquireMemory(1, ids);
        writeDeviceValue(currentIndex, uint32_t(0));
        useRandomNumberTable(size, [&](std::vector<int32_t> const& table) { copyHostToDevice(numbers, table.data(), sizeof(int32_t) * size); });
        setDeviceMemory(ids, 0, sizeof(IdCounters));
    }

    void free()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.freeMemory(currentIndex);
        memoryManager.freeMemory(numbers);
        memoryManager.freeMemory(ids);
    }
};
