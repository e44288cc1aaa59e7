#pragma once

#include <cstdint>

#include "AtomicHelpers.cuh"
#include "Base.cuh"
#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"

// The bytes first ... last of an entry that a loop reads, for prefetching.
struct PrefetchedBytes
{
    int first;
    int last;
};

// A device array of fixed capacity whose entries are reserved by atomic additions. The five cells are
// allocated once; resizing replaces only the element buffer and never copies content (garbage collection
// moves content between buffers). Counts are read as 32-bit by the kernels.
//
// Two kinds of requests: the get... forms trap when the array is full and serve only where the host made room
// beforehand (transfer objects, compaction); the tryGet... forms of the time step return null instead and
// count what they could not give, so that the host grows the array before the next step while the caller
// leaves out the one thing that needed it. A step's demand is not known beforehand (mutations may copy whole
// genomes many times), so only a refusal keeps a full array from aborting the run.
template <typename T>
struct Array
{
    uint64_t* capacity;
    uint64_t* numEntries;
    uint64_t* numOrigEntries;     // count saved at a defined moment; time-step kernels stop there
    uint64_t* numRefusedEntries;  // asked for by tryGet... in vain since the host last took the count
    T** data;

    __device__ __inline__ T& at(uint64_t index) { return (*data)[index]; }
    __device__ __inline__ T* getArray() { return *data; }

    // For arrays of pointers. The CPU backend runs the threads of a block one after another, so the entry
    // that the thread four places later visits is fetched while this one works; a GPU hides the latency
    // itself. bytes names the part of the entry that the loop reads: entries need not be aligned to a cache
    // line, so a part of up to 64 bytes may lie in two lines, and fetching more than the loop reads costs
    // memory bandwidth that the per-object loops are short of.
    __device__ __inline__ void prefetchForLaterThread(int index, int lastIndex, PrefetchedBytes bytes = {0, 0}) const
    {
        prefetchEntry(min(index + 4, lastIndex), bytes);
    }

    // The same for one thread's loop over consecutive entries: the entry sixteen steps ahead.
    __device__ __inline__ void prefetchForLaterStep(int index, int lastIndex, PrefetchedBytes bytes) const { prefetchEntry(min(index + 16, lastIndex), bytes); }

    __device__ __inline__ int getNumEntries() const { return static_cast<int>(*numEntries); }
    __device__ __inline__ int getNumOrigEntries() const { return static_cast<int>(*numOrigEntries); }
    __device__ __inline__ uint64_t getCapacity() const { return *capacity; }
    __device__ __inline__ void saveNumEntries() { *numOrigEntries = *numEntries; }

    __device__ __inline__ void reset()
    {
        *numEntries = 0;
        *numOrigEntries = 0;
    }

    __device__ __inline__ T& getNewElement()
    {
        auto index = kivoAtomicAdd64(numEntries, 1);
        if (index >= *capacity) {
            kivoAtomicAdd64(numEntries, static_cast<uint64_t>(-1ll));
            printf("Not enough fixed memory!\n");
            __trap();
        }
        return (*data)[index];
    }

    // n consecutive new entries; null for n = 0.
    __device__ __inline__ T* getSubArray(uint64_t n)
    {
        if (n == 0) {
            return nullptr;
        }
        auto old = kivoAtomicAdd64(numEntries, n);
        if (old + n - 1 >= *capacity) {
            kivoAtomicAdd64(numEntries, static_cast<uint64_t>(-static_cast<int64_t>(n)));
            trapOnFullArray(n, old + n - 1);
        }
        return *data + old;
    }

    // n consecutive new entries, or null when they do not fit; null for n = 0.
    __device__ __inline__ T* tryGetSubArray(uint64_t n)
    {
        if (n == 0) {
            return nullptr;
        }
        auto old = kivoAtomicAdd64(numEntries, n);
        if (old + n > *capacity) {
            kivoAtomicAdd64(numEntries, static_cast<uint64_t>(-static_cast<int64_t>(n)));
            kivoAtomicAdd64(numRefusedEntries, n);
            return nullptr;
        }
        return *data + old;
    }

    __device__ __inline__ T* tryGetNewElement() { return tryGetSubArray(1); }

    // n new entries from offset on, for appends whose places are worked out beforehand (offset + n at most
    // the count after all of them); null for n = 0.
    __device__ __inline__ T* getSubArrayAt(uint64_t offset, uint64_t n)
    {
        if (n == 0) {
            return nullptr;
        }
        if (offset + n > *capacity) {
            trapOnFullArray(n, offset + n - 1);
        }
        kivoAtomicAdd64(numEntries, n);
        return *data + offset;
    }

    // Exchanges capacity, entry count and element buffer (not the saved count); run by one thread.
    __device__ __inline__ void swapContent(Array& other)
    {
        auto swap = [](auto* a, auto* b) {
            auto temp = *a;
            *a = *b;
            *b = temp;
        };
        swap(capacity, other.capacity);
        swap(numEntries, other.numEntries);
        swap(data, other.data);
    }

    void init()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(1, capacity);
        memoryManager.acquireMemory(1, numEntries);
        memoryManager.acquireMemory(1, numOrigEntries);
        memoryManager.acquireMemory(1, numRefusedEntries);
        memoryManager.acquireMemory(1, data);
        writeDeviceValue(capacity, uint64_t(0));
        writeDeviceValue(numEntries, uint64_t(0));
        writeDeviceValue(numOrigEntries, uint64_t(0));
        writeDeviceValue(numRefusedEntries, uint64_t(0));
        writeDeviceValue(data, static_cast<T*>(nullptr));
    }

    // The new buffer is acquired before the old one is released: when the allocation fails, the array keeps
    // its buffer and content.
    void resize(uint64_t newCapacity)
    {
        if (readDeviceValue(capacity) != newCapacity) {
            adoptBuffer(acquireBuffer(newCapacity), newCapacity);
        }
    }

    // The two halves of resize, for resizing several arrays all or none: acquiring may fail and changes
    // nothing, adopting releases the old buffer and cannot fail.
    T* acquireBuffer(uint64_t newCapacity) const
    {
        T* result = nullptr;
        if (newCapacity != 0) {
            CudaMemoryManager::getInstance().acquireMemory(newCapacity, result);
        }
        return result;
    }

    void adoptBuffer(T* buffer, uint64_t newCapacity)
    {
        if (readDeviceValue(capacity) != 0) {
            auto oldBuffer = readDeviceValue(data);
            CudaMemoryManager::getInstance().freeMemory(oldBuffer);
        }
        writeDeviceValue(data, buffer);
        writeDeviceValue(capacity, newCapacity);
    }

    void free()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        if (data && isDeviceMemoryValid()) {
            auto buffer = readDeviceValue(data);
            memoryManager.freeMemory(buffer);
        }
        memoryManager.freeMemory(capacity);
        memoryManager.freeMemory(numEntries);
        memoryManager.freeMemory(numOrigEntries);
        memoryManager.freeMemory(numRefusedEntries);
        memoryManager.freeMemory(data);
    }

    uint64_t getCapacity_host() const { return readDeviceValue(capacity); }
    uint64_t getNumEntries_host() const { return readDeviceValue(numEntries); }
    void setNumEntries_host(uint64_t value) { writeDeviceValue(numEntries, value); }

    // The entries refused since the last call; the count starts again at 0.
    uint64_t takeNumRefusedEntries_host()
    {
        auto result = readDeviceValue(numRefusedEntries);
        if (result != 0) {
            writeDeviceValue(numRefusedEntries, uint64_t(0));
        }
        return result;
    }

private:
    __device__ __inline__ static void trapOnFullArray(uint64_t n, uint64_t lastIndex)
    {
        printf(
            "Not enough fixed memory! Acquired size: %llu, total size: %llu\n", static_cast<unsigned long long>(n), static_cast<unsigned long long>(lastIndex));
        __trap();
    }

    // Without a branch here, GCC cannot split the prefetches off into a function part that it then drops.
    __device__ __inline__ void prefetchEntry(int index, PrefetchedBytes bytes) const
    {
#ifndef __CUDACC__
        auto entry = reinterpret_cast<char const*>((*data)[index]);
        __builtin_prefetch(entry + bytes.first);
        __builtin_prefetch(entry + bytes.last);
#endif
    }
};

// Byte memory from which the variable-sized records are carved; nothing is returned within a time step.
// Same shape as an Array of bytes, with its two kinds of requests: the time step asks with tryGet... and
// leaves out what gets null.
struct Heap
{
    uint64_t* capacity;
    uint64_t* numBytes;
    uint64_t* numOrigBytes;
    uint64_t* numRefusedBytes;
    uint8_t** data;

    // Every request takes the next multiple of 32 strictly above its size, so records stay 32-byte aligned
    // relative to the base.
    __host__ __device__ __inline__ static uint64_t getReservedSize(uint64_t size) { return size - (size % 32) + 32; }

    // Null (nothing reserved) for size 0.
    __device__ __inline__ uint8_t* getRawSubArray(uint64_t size)
    {
        if (size == 0) {
            return nullptr;
        }
        return asByteArray().getSubArray(getReservedSize(size));
    }

    template <typename T>
    __device__ __inline__ T* getTypedSubArray(uint64_t count)
    {
        return reinterpret_cast<T*>(getRawSubArray(count * sizeof(T)));
    }

    // Null for size 0 and when the heap is full.
    __device__ __inline__ uint8_t* tryGetRawSubArray(uint64_t size)
    {
        if (size == 0) {
            return nullptr;
        }
        return asByteArray().tryGetSubArray(getReservedSize(size));
    }

    template <typename T>
    __device__ __inline__ T* tryGetTypedSubArray(uint64_t count)
    {
        return reinterpret_cast<T*>(tryGetRawSubArray(count * sizeof(T)));
    }

    template <typename T>
    __device__ __inline__ T* atType(uint64_t offset)
    {
        return reinterpret_cast<T*>(*data + offset);
    }

    __device__ __inline__ uint8_t* getBase() { return *data; }
    __device__ __inline__ uint64_t getNumBytes() const { return *numBytes; }
    __device__ __inline__ uint64_t getCapacity() const { return *capacity; }

    __device__ __inline__ void reset()
    {
        *numBytes = 0;
        *numOrigBytes = 0;
    }

    __device__ __inline__ void swapContent(Heap& other)
    {
        auto self = asByteArray();
        auto otherArray = other.asByteArray();
        self.swapContent(otherArray);
    }

    void init()
    {
        Array<uint8_t> cells;
        cells.init();
        capacity = cells.capacity;
        numBytes = cells.numEntries;
        numOrigBytes = cells.numOrigEntries;
        numRefusedBytes = cells.numRefusedEntries;
        data = cells.data;
    }

    void resize(uint64_t newCapacity) { asByteArray().resize(newCapacity); }
    uint8_t* acquireBuffer(uint64_t newCapacity) const { return asByteArray().acquireBuffer(newCapacity); }
    void adoptBuffer(uint8_t* buffer, uint64_t newCapacity) { asByteArray().adoptBuffer(buffer, newCapacity); }
    void free() { asByteArray().free(); }
    uint64_t getCapacity_host() const { return readDeviceValue(capacity); }
    uint64_t getNumBytes_host() const { return readDeviceValue(numBytes); }
    void setNumBytes_host(uint64_t value) { writeDeviceValue(numBytes, value); }
    uint64_t takeNumRefusedBytes_host() { return asByteArray().takeNumRefusedEntries_host(); }

private:
    __host__ __device__ __inline__ Array<uint8_t> asByteArray() const { return {capacity, numBytes, numOrigBytes, numRefusedBytes, data}; }
};

// A per-step list whose buffer is carved from the scratch heap. Never traps: an entry that does not fit is
// dropped.
template <typename T>
struct UnmanagedArray
{
    uint32_t* capacity;
    uint32_t* numEntries;
    uint32_t* numOrigEntries;
    T** data;

    // Gives the list a fresh buffer of the given capacity (none for 0) and empties it; run by one thread.
    __device__ __inline__ void setMemory(Heap& heap, uint32_t newCapacity)
    {
        *data = heap.getTypedSubArray<T>(newCapacity);
        *capacity = newCapacity;
        *numEntries = 0;
        *numOrigEntries = 0;
    }

    __device__ __inline__ bool tryAddEntry(T const& entry)
    {
        auto index = kivoAtomicAdd32(numEntries, 1u);
        if (index >= *capacity) {
            kivoAtomicSub32(numEntries, 1u);
            return false;
        }
        (*data)[index] = entry;
        return true;
    }

    __device__ __inline__ T& at(uint32_t index) { return (*data)[index]; }
    __device__ __inline__ int getNumEntries() const { return static_cast<int>(*numEntries); }
    __device__ __inline__ uint32_t getCapacity() const { return *capacity; }

    void init()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(1, capacity);
        memoryManager.acquireMemory(1, numEntries);
        memoryManager.acquireMemory(1, numOrigEntries);
        memoryManager.acquireMemory(1, data);
        writeDeviceValue(capacity, uint32_t(0));
        writeDeviceValue(numEntries, uint32_t(0));
        writeDeviceValue(numOrigEntries, uint32_t(0));
        writeDeviceValue(data, static_cast<T*>(nullptr));
    }

    void free()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.freeMemory(capacity);
        memoryManager.freeMemory(numEntries);
        memoryManager.freeMemory(numOrigEntries);
        memoryManager.freeMemory(data);
    }
};
