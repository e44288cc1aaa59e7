#pragma once

#include <cstdint>
#include <type_traits>

#include "Data/Description/SimulationDesc.h"

#include "LoadBudget.h"
#include "RecordLists.h"

// The heap that a default record holds beside its own size: a default cell holds its neural network's vectors
// (about 400 bytes), and a default object holds a default cell, which a list of a million objects takes on top of
// the records themselves. The load budget charges it whenever the reader makes a record.
namespace cereal
{
    template <typename T>
    struct HasFieldList : std::false_type
    {};
#define KIVO_DECLARE_FIELD_LIST(Type) \
    template <> \
    struct HasFieldList<Type> : std::true_type \
    {};
    KIVO_FOR_EACH_DESCRIBED_RECORD(KIVO_DECLARE_FIELD_LIST)
    KIVO_DECLARE_FIELD_LIST(SpawningPointDesc)
    KIVO_DECLARE_FIELD_LIST(SpawningPointGenomeDesc)
#undef KIVO_DECLARE_FIELD_LIST

    // Measured once through the record's field list (DefaultHeapBytes.cpp, where every field list is known).
    template <typename T>
    uint64_t getDefaultHeapBytes();

    // The heap of a default T; records without a field list hold none.
    template <typename T>
    uint64_t getDefaultHeapBytesOf()
    {
        if constexpr (HasFieldList<T>::value) {
            return getDefaultHeapBytes<T>();
        } else {
            return 0;
        }
    }

    // Counts count records of type T about to be made: their own size and the heap of their defaults.
    template <typename T>
    void chargeNewRecords(uint64_t count)
    {
        chargeLoadMemory(count, sizeof(T) + getDefaultHeapBytesOf<T>());
    }
}
