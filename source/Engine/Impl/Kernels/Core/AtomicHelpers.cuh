#pragma once

#include <cstdint>

#include "Base.cuh"

// Atomics on values of a named width. The runtime's 64-bit atomics take unsigned long long, which is a
// different type from uint64_t on this platform, so every 64-bit counter goes through these.

__device__ __inline__ uint32_t kivoAtomicAdd32(uint32_t* address, uint32_t value)
{
    return atomicAdd(reinterpret_cast<unsigned int*>(address), value);
}

__device__ __inline__ int32_t kivoAtomicAdd32(int32_t* address, int32_t value)
{
    return atomicAdd(reinterpret_cast<int*>(address), value);
}

__device__ __inline__ uint64_t kivoAtomicAdd64(uint64_t* address, uint64_t value)
{
    return atomicAdd(reinterpret_cast<unsigned long long*>(address), static_cast<unsigned long long>(value));
}

__device__ __inline__ uint32_t kivoAtomicSub32(uint32_t* address, uint32_t value)
{
    return atomicSub(reinterpret_cast<unsigned int*>(address), value);
}

__device__ __inline__ int32_t kivoAtomicSub32(int32_t* address, int32_t value)
{
    return atomicSub(reinterpret_cast<int*>(address), value);
}

// Counters that stop at their ends where a plain atomic addition would wrap; both return the old value.
__device__ __inline__ uint32_t kivoAtomicIncrementUpTo(uint32_t* address, uint32_t max)
{
    auto counter = reinterpret_cast<unsigned int*>(address);
    auto old = atomicAdd(counter, 0u);
    while (old < max) {
        auto const seen = atomicCAS(counter, old, old + 1);
        if (seen == old) {
            break;
        }
        old = seen;
    }
    return old;
}

__device__ __inline__ uint32_t kivoAtomicDecrementDownToZero(uint32_t* address)
{
    auto counter = reinterpret_cast<unsigned int*>(address);
    auto old = atomicAdd(counter, 0u);
    while (old > 0) {
        auto const seen = atomicCAS(counter, old, old - 1);
        if (seen == old) {
            break;
        }
        old = seen;
    }
    return old;
}

__device__ __inline__ uint32_t kivoAtomicOr32(uint32_t* address, uint32_t value)
{
    return atomicOr(reinterpret_cast<unsigned int*>(address), value);
}

__device__ __inline__ uint64_t kivoAtomicOr64(uint64_t* address, uint64_t value)
{
    return atomicOr(reinterpret_cast<unsigned long long*>(address), static_cast<unsigned long long>(value));
}

__device__ __inline__ uint64_t kivoAtomicExch64(uint64_t* address, uint64_t value)
{
    return atomicExch(reinterpret_cast<unsigned long long*>(address), static_cast<unsigned long long>(value));
}

__device__ __inline__ uint64_t kivoAtomicCAS64(uint64_t* address, uint64_t compare, uint64_t value)
{
    return atomicCAS(reinterpret_cast<unsigned long long*>(address), static_cast<unsigned long long>(compare), static_cast<unsigned long long>(value));
}

__device__ __inline__ uint64_t kivoAtomicMin64(uint64_t* address, uint64_t value)
{
    return atomicMin(reinterpret_cast<unsigned long long*>(address), static_cast<unsigned long long>(value));
}

__device__ __inline__ uint64_t kivoAtomicMax64(uint64_t* address, uint64_t value)
{
    return atomicMax(reinterpret_cast<unsigned long long*>(address), static_cast<unsigned long long>(value));
}

// Non-negative floats order like their bit patterns read as signed integers, negative ones reversed like
// their bit patterns read as unsigned integers; the two cases together order every float.
__device__ __inline__ float kivoAtomicMax(float* address, float value)
{
    if (!signbit(value)) {
        return __int_as_float(atomicMax(reinterpret_cast<int*>(address), __float_as_int(value)));
    }
    return __uint_as_float(atomicMin(reinterpret_cast<unsigned int*>(address), __float_as_uint(value)));
}

__device__ __inline__ float kivoAtomicMin(float* address, float value)
{
    if (signbit(value)) {
        return __uint_as_float(atomicMax(reinterpret_cast<unsigned int*>(address), __float_as_uint(value)));
    }
    return __int_as_float(atomicMin(reinterpret_cast<int*>(address), __float_as_int(value)));
}

__device__ __inline__ float kivoAtomicRead(float* address)
{
    return atomicAdd(address, 0.0f);
}
