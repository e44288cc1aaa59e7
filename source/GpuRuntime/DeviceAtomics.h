/*
 * Gives kernels the CUDA atomic names as ordinary host functions. What std::atomic_ref offers
 * itself goes straight to it through atomicAt; the rest runs through the compare-and-swap loops in
 * the namespace. Macros stamp out one overload per value type, and since a pointer to one type
 * does not convert to another, a type that is not listed finds no overload here. The
 * read-modify-writes use the default sequentially consistent order; only the first load of each
 * loop is relaxed.
 */
#pragma once

#include <atomic>

// The device atomics for the value types the GPU has them for. Each is one atomic read-modify-write on
// the addressed value (also in block-shared memory); minimum, maximum, increment and decrement are
// compare-and-swap loops. All return the old value.
namespace GpuRuntimeDevice
{
    // The reference owns nothing: the value must outlive it and be aligned as std::atomic_ref<T>
    // requires.
    template <typename T>
    inline std::atomic_ref<T> atomicAt(T* address)
    {
        return std::atomic_ref<T>(*address);
    }

    template <typename T, typename Update>
    inline T atomicUpdate(T* address, Update update)
    {
        auto reference = atomicAt(address);
        T old = reference.load(std::memory_order_relaxed);
        // A failed exchange puts the current value into old, so update is computed afresh from it.
        // Update may therefore run several times and must have no side effects.
        while (!reference.compare_exchange_weak(old, update(old))) {
        }
        return old;
    }

    template <typename T>
    inline T atomicMinimum(T* address, T value)
    {
        auto reference = atomicAt(address);
        T old = reference.load(std::memory_order_relaxed);
        // Writes only while value is smaller. With 5 stored and value 3, another thread may store
        // 2 first: the exchange fails, old becomes 2, 3 < 2 ends the loop and 2 is returned.
        while (value < old && !reference.compare_exchange_weak(old, value)) {
        }
        return old;
    }

    template <typename T>
    inline T atomicMaximum(T* address, T value)
    {
        auto reference = atomicAt(address);
        T old = reference.load(std::memory_order_relaxed);
        // An equal or smaller value ends the loop without a write.
        while (value > old && !reference.compare_exchange_weak(old, value)) {
        }
        return old;
    }
}

// Integer sums wrap on overflow, signed ones too, as std::atomic_ref defines it. Float sums can
// depend on the order in which threads arrive.
#define GPU_RUNTIME_ATOMIC_ADD(T) \
    inline T atomicAdd(T* address, T value) \
    { \
        return GpuRuntimeDevice::atomicAt(address).fetch_add(value); \
    } \
    inline T atomicAdd_block(T* address, T value) \
    { \
        return GpuRuntimeDevice::atomicAt(address).fetch_add(value); \
    }
GPU_RUNTIME_ATOMIC_ADD(int)
GPU_RUNTIME_ATOMIC_ADD(unsigned int)
GPU_RUNTIME_ATOMIC_ADD(unsigned long long)
GPU_RUNTIME_ATOMIC_ADD(float)
GPU_RUNTIME_ATOMIC_ADD(double)
#undef GPU_RUNTIME_ATOMIC_ADD

inline int atomicSub(int* address, int value)
{
    return GpuRuntimeDevice::atomicAt(address).fetch_sub(value);
}

inline unsigned int atomicSub(unsigned int* address, unsigned int value)
{
    return GpuRuntimeDevice::atomicAt(address).fetch_sub(value);
}

// In atomicCAS, compare is a local copy. A failed exchange overwrites it with the value found, and
// after a success it already equals the old value, so returning it is right both ways. The strong
// form matters: a spurious failure would look like a successful swap to the caller.
#define GPU_RUNTIME_ATOMIC_EXCHANGE_AND_CAS(T) \
    inline T atomicExch(T* address, T value) \
    { \
        return GpuRuntimeDevice::atomicAt(address).exchange(value); \
    } \
    inline T atomicCAS(T* address, T compare, T value) \
    { \
        GpuRuntimeDevice::atomicAt(address).compare_exchange_strong(compare, value); \
        return compare; \
    }
GPU_RUNTIME_ATOMIC_EXCHANGE_AND_CAS(int)
GPU_RUNTIME_ATOMIC_EXCHANGE_AND_CAS(unsigned int)
GPU_RUNTIME_ATOMIC_EXCHANGE_AND_CAS(unsigned long long)
GPU_RUNTIME_ATOMIC_EXCHANGE_AND_CAS(unsigned short)
#undef GPU_RUNTIME_ATOMIC_EXCHANGE_AND_CAS

inline float atomicExch(float* address, float value)
{
    return GpuRuntimeDevice::atomicAt(address).exchange(value);
}

#define GPU_RUNTIME_ATOMIC_MIN_MAX(T) \
    inline T atomicMin(T* address, T value) \
    { \
        return GpuRuntimeDevice::atomicMinimum(address, value); \
    } \
    inline T atomicMax(T* address, T value) \
    { \
        return GpuRuntimeDevice::atomicMaximum(address, value); \
    }
GPU_RUNTIME_ATOMIC_MIN_MAX(int)
GPU_RUNTIME_ATOMIC_MIN_MAX(unsigned int)
GPU_RUNTIME_ATOMIC_MIN_MAX(long long)
GPU_RUNTIME_ATOMIC_MIN_MAX(unsigned long long)
#undef GPU_RUNTIME_ATOMIC_MIN_MAX

#define GPU_RUNTIME_ATOMIC_BITWISE(T) \
    inline T atomicAnd(T* address, T value) \
    { \
        return GpuRuntimeDevice::atomicAt(address).fetch_and(value); \
    } \
    inline T atomicOr(T* address, T value) \
    { \
        return GpuRuntimeDevice::atomicAt(address).fetch_or(value); \
    } \
    inline T atomicXor(T* address, T value) \
    { \
        return GpuRuntimeDevice::atomicAt(address).fetch_xor(value); \
    }
GPU_RUNTIME_ATOMIC_BITWISE(int)
GPU_RUNTIME_ATOMIC_BITWISE(unsigned int)
GPU_RUNTIME_ATOMIC_BITWISE(unsigned long long)
#undef GPU_RUNTIME_ATOMIC_BITWISE

// old >= limit wraps to 0, otherwise old + 1.
inline unsigned int atomicInc(unsigned int* address, unsigned int limit)
{
    // With limit 3, 2 becomes 3, while 3 and 7 become 0.
    return GpuRuntimeDevice::atomicUpdate(address, [limit](unsigned int old) { return old >= limit ? 0u : old + 1; });
}

// old == 0 or old > limit wraps to limit, otherwise old - 1.
inline unsigned int atomicDec(unsigned int* address, unsigned int limit)
{
    // With limit 3, 3 becomes 2, while 0 and 5 become 3.
    return GpuRuntimeDevice::atomicUpdate(address, [limit](unsigned int old) { return (old == 0 || old > limit) ? limit : old - 1; });
}
