#pragma once

#include "Data/Description/SimulationDesc.h"

#include "RecordLists.h"
#include "SerializationScope.h"

// The record function of every stored description type: one registration of the fields serves
// saving (mode Save over an output archive) and loading (mode Load over an input archive). The described
// records run their field lists (DescribedRecords.cpp); the others are defined in the records file of their
// group. Each is instantiated for both archive types.
namespace cereal
{
#define KIVO_DECLARE_RECORD(Type) \
    template <typename Archive> \
    void serializeDesc(ScopeMode mode, Archive& archive, Type& desc);

#define KIVO_INSTANTIATE_RECORD(Type) \
    template void serializeDesc<PortableBinaryOutputArchive>(ScopeMode, PortableBinaryOutputArchive&, Type&); \
    template void serializeDesc<PortableBinaryInputArchive>(ScopeMode, PortableBinaryInputArchive&, Type&);

    KIVO_FOR_EACH_RECORD(KIVO_DECLARE_RECORD)
}
