#include "Persister/Impl/RecordLists.h"

#include "JsonDescTemplates.h"

// Every description, variant and array with a JSON form, so that callers need only the declarations of
// Persister/Impl/Json/JsonDescriptions.h.
KIVO_FOR_EACH_DESCRIBED_RECORD(KIVO_INSTANTIATE_JSON_DESC)
KIVO_FOR_EACH_JSON_VARIANT(KIVO_INSTANTIATE_JSON_DESC)

KIVO_INSTANTIATE_JSON_DESC(std::vector<ConnectionDesc>)
KIVO_INSTANTIATE_JSON_DESC(std::vector<GeneDesc>)
KIVO_INSTANTIATE_JSON_DESC(std::vector<NodeDesc>)
KIVO_INSTANTIATE_JSON_DESC(std::vector<SignalEntryDesc>)
KIVO_INSTANTIATE_JSON_DESC(std::vector<SignalEntryGenomeDesc>)
