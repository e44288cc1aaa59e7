/*
 * Generates the binary serializeDesc of each described record from its field list. Each function
 * opens a scope on the archive, applies requireWrittenFields and then lets describe pass the
 * fields through that same scope, so a field missing from the list is not passed on.
 */
#include "Data/Description/Fields/CellTypeFields.h"
#include "Data/Description/Fields/CellTypeModeFields.h"
#include "Data/Description/Fields/GenomeFields.h"
#include "Data/Description/Fields/MutationRatesFields.h"
#include "Data/Description/Fields/ObjectFields.h"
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
