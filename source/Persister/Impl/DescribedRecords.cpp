#include "CellTypeFields.h"
#include "CellTypeModeFields.h"
#include "GenomeFields.h"
#include "MutationRatesFields.h"
#include "ObjectFields.h"
#include "RecordFunctions.h"
#include "WrittenFieldRequirements.h"

// The binary form of every record with a field list.
namespace cereal
{
#define KIVO_DEFINE_DESCRIBED_RECORD(Type) \
    template <typename Archive> \
    void serializeDesc(ScopeMode mode, Archive& archive, Type& desc) \
    { \
        SerializationScope<Archive> scope(mode, archive); \
        requireWrittenFields(scope, desc); \
        describe(scope, desc); \
    } \
    KIVO_INSTANTIATE_RECORD(Type)

    KIVO_FOR_EACH_DESCRIBED_RECORD(KIVO_DEFINE_DESCRIBED_RECORD)
#undef KIVO_DEFINE_DESCRIBED_RECORD
}
