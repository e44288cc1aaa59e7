#pragma once

#include <cstdint>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Object.cuh"

enum ObjectKind_ : uint8_t
{
    ObjectKind_Cell = 1 << 0,
    ObjectKind_FreeCell = 1 << 1,
    ObjectKind_Connected = 1 << 2,  // at least one connection
    // The parts of its motion that a kernel left to the later motion kernels (see MotionProcessor); written
    // by the fluid kernel (forces) and the motion's first kernel (the others).
    ObjectKind_ForcesPending = 1 << 3,
    ObjectKind_PositionPending = 1 << 4,
    ObjectKind_VelocityPending = 1 << 5,
    ObjectKind_FrictionPending = 1 << 6,
};

// The entries of a per-object loop that may hold an object of at least one of the kinds anyOf and of all
// kinds allOf. An entry without a byte counts as of every kind.
struct ObjectKindFilter
{
    uint8_t const* bytes;
    int numEntries;
    uint8_t anyOf;
    uint8_t allOf;
    uint8_t recordedKinds;  // every kind that some byte holds

    // For loops that also run outside a time step, where no byte is written.
    __device__ __inline__ static ObjectKindFilter everyObject() { return {nullptr, 0, 0, 0, 0}; }

    // Whether any entry below n may match; the same for every thread of a launch, so that a launch without
    // one can end in its first block.
    __device__ __inline__ bool mayMatchBelow(int n) const
    {
        if (n > numEntries) {
            return true;
        }
        return (recordedKinds & anyOf) != 0 && (recordedKinds & allOf) == allOf;
    }

    __device__ __inline__ bool mayMatch(int index) const
    {
        if (index >= numEntries) {
            return true;
        }
        auto kinds = bytes[index];
        return (kinds & anyOf) != 0 && (kinds & allOf) == allOf;
    }

    // Whether an entry that calcSystemThreadPartition(n) gives the calling block may match; the same for every
    // thread of the block, so that a block without one can end whole.
    __device__ __inline__ bool mayMatchInBlockOfSystemThreadPartition(int n) const
    {
        auto stride = static_cast<int>(blockDim.x * gridDim.x);
        for (auto first = static_cast<int>(blockIdx.x * blockDim.x); first < n; first += stride) {
            if (mayMatchInRange(first, min(first + static_cast<int>(blockDim.x), n) - 1)) {
                return true;
            }
        }
        return false;
    }

    __device__ __inline__ bool mayMatchInRange(int firstIndex, int lastIndex) const
    {
        for (int index = firstIndex; index <= lastIndex; ++index) {
            if (mayMatch(index)) {
                return true;
            }
        }
        return false;
    }

    // The object records that Array fetches ahead, fetched only for entries that may match.
    __device__ __inline__ void prefetchForLaterThread(Array<Object*> const& objects, int index, int lastIndex, PrefetchedBytes bytes) const
    {
        if (mayMatch(min(index + 4, lastIndex))) {
            objects.prefetchForLaterThread(index, lastIndex, bytes);
        }
    }

    __device__ __inline__ void prefetchForLaterStep(Array<Object*> const& objects, int index, int lastIndex, PrefetchedBytes bytes) const
    {
        if (mayMatch(min(index + 16, lastIndex))) {
            objects.prefetchForLaterStep(index, lastIndex, bytes);
        }
    }
};

// One byte per entry of the object array with the kinds of its object, so that a per-object loop passes
// over the objects it has nothing to do for without reading their records: a record is 456 bytes, seldom in
// the cache, and in a fluid world most loops have nothing to do for almost every object.
//
// The grid kernel at the start of a time step writes a byte for every entry, beside reading the same part of
// each record; the bytes hold for the rest of the step because an object's type is set only when it is
// created, a slot is only ever emptied, and the entries appended later have no byte. Objects lose
// connections in a step (which keeps a byte a superset) but may also gain them: every insertion marks the
// connection bits stale, and the loops that ask for them visit every object for the rest of the step. So a
// loop acts on the same objects in the same order as without the bytes. The union of all bytes lets a
// launch for kinds that no object has end in its first block, instead of each block reading its bytes.
//
// The pending-motion bits are exact where written: the first motion kernel does the rest of an object's
// motion only where the entry has a byte, and a loop without the bytes visits every entry.
struct ObjectKinds
{
    uint8_t** bytes;
    uint32_t* numEntries;
    uint32_t* connectionsStale;  // 0: the connection bits hold
    uint32_t* recordedKinds;     // the union of the bytes

    // For the entries 0 ... numObjects - 1, which the caller then writes; run by one thread.
    __device__ __inline__ void setMemory(Heap& heap, uint32_t numObjects)
    {
        *bytes = heap.getTypedSubArray<uint8_t>(numObjects);
        *numEntries = numObjects;
        *connectionsStale = 0;
        *recordedKinds = 0;
    }

    // Returns the byte written; the writer adds the bytes of all its entries to the union afterwards.
    __device__ __inline__ uint8_t write(int index, Object const* object)
    {
        uint8_t kinds = 0;
        if (object) {
            kinds |= object->type == ObjectType_Cell ? ObjectKind_Cell : 0;
            kinds |= object->type == ObjectType_FreeCell ? ObjectKind_FreeCell : 0;
            kinds |= object->numConnections != 0 ? ObjectKind_Connected : 0;
        }
        (*bytes)[index] = kinds;
        return kinds;
    }

    __device__ __inline__ bool hasByte(int index) const { return index < static_cast<int>(*numEntries); }

    // For an entry with a byte; the writer adds the kinds to the union afterwards.
    __device__ __inline__ void addKinds(int index, uint8_t kinds) { (*bytes)[index] |= kinds; }

    // Read before written: in a world of cells every writer has them, and an addition each would make all
    // workers contend for the word.
    __device__ __inline__ void addToRecordedKinds(uint8_t kinds)
    {
        if ((*recordedKinds & kinds) != kinds) {
            atomicOr(recordedKinds, static_cast<uint32_t>(kinds));
        }
    }

    __device__ __inline__ void markConnectionsStale() { atomicExch(connectionsStale, 1u); }

    // After the time step: loops outside it, and the garbage collection that reorders the array, leave every
    // entry without a byte.
    __device__ __inline__ void forgetEntries() { *numEntries = 0; }

    __device__ __inline__ ObjectKindFilter getFilterForAnyOf(uint8_t kinds) const { return getFilter(kinds, 0); }
    __device__ __inline__ ObjectKindFilter getFilterForAllOf(uint8_t kinds) const { return getFilter(kinds, kinds); }

    // Whether no entry below n may hold one of the kinds; the same for every block.
    __device__ __inline__ bool holdsNoneOf(uint8_t kinds, int n) const { return !getFilterForAnyOf(kinds).mayMatchBelow(n); }

    // Whether no entry that calcSystemThreadPartition(n) gives the calling block may hold one of the kinds.
    __device__ __inline__ bool isBlockWithoutAnyOf(uint8_t kinds, int n) const { return !getFilterForAnyOf(kinds).mayMatchInBlockOfSystemThreadPartition(n); }

    // The same for the entries that calcBlockPartition(n) gives the calling block.
    __device__ __inline__ bool isBlockPartitionWithoutAnyOf(uint8_t kinds, int n) const
    {
        auto partition = calcBlockPartition(n);
        return !getFilterForAnyOf(kinds).mayMatchInRange(partition.startIndex, partition.endIndex);
    }

    void init()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(1, bytes);
        memoryManager.acquireMemory(1, numEntries);
        memoryManager.acquireMemory(1, connectionsStale);
        memoryManager.acquireMemory(1, recordedKinds);
        writeDeviceValue(bytes, static_cast<uint8_t*>(nullptr));
        writeDeviceValue(numEntries, uint32_t(0));
        writeDeviceValue(connectionsStale, uint32_t(0));
        writeDeviceValue(recordedKinds, uint32_t(0));
    }

    void free()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.freeMemory(bytes);
        memoryManager.freeMemory(numEntries);
        memoryManager.freeMemory(connectionsStale);
        memoryManager.freeMemory(recordedKinds);
    }

private:
    // Stale connection bits are left out of the filter; a filter left with no kind passes every entry. Only a
    // filter that asks for connections reads the mark, which the construction writes while its cell filters
    // are in use.
    __device__ __inline__ ObjectKindFilter getFilter(uint8_t anyOf, uint8_t allOf) const
    {
        if (((anyOf | allOf) & ObjectKind_Connected) != 0 && *connectionsStale != 0) {
            anyOf = static_cast<uint8_t>(anyOf & ~ObjectKind_Connected);
            allOf = static_cast<uint8_t>(allOf & ~ObjectKind_Connected);
        }
        return {*bytes, anyOf != 0 ? static_cast<int>(*numEntries) : 0, anyOf, allOf, static_cast<uint8_t>(*recordedKinds)};
    }
};
