#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Base.cuh"

struct Object;

// An energy particle.
struct Energy
{
    uint64_t id;
    float2 pos;
    float2 vel;
    uint8_t color;
    float energy;
    Object* lastAbsorber;  // null = none
    uint8_t selected;
    uint32_t lock;  // 0 free, 1 taken

    __device__ __inline__ bool tryLock() { return atomicExch(&lock, 1u) == 0; }

    __device__ __inline__ void releaseLock()
    {
        __threadfence();
        atomicExch(&lock, 0u);
    }
};
