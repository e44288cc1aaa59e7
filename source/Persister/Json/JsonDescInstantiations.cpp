#include "JsonDescTemplates.h"

// Every description, variant and array with a JSON form, so that callers need only the declarations of
// Persister/Interface/JsonDescriptions.h.
#define KIVO_INSTANTIATE_JSON_DESC_TWINS(Stem) KIVO_JSON_RECORD_TWINS(KIVO_INSTANTIATE_JSON_DESC, Stem)

KIVO_FOR_EACH_JSON_RECORD_WITH_TWIN(KIVO_INSTANTIATE_JSON_DESC_TWINS)
KIVO_FOR_EACH_JSON_RECORD_WITHOUT_TWIN(KIVO_INSTANTIATE_JSON_DESC)
KIVO_FOR_EACH_JSON_VARIANT(KIVO_INSTANTIATE_JSON_DESC)

KIVO_INSTANTIATE_JSON_DESC(std::vector<ConnectionDesc>)
KIVO_INSTANTIATE_JSON_DESC(std::vector<GeneDesc>)
KIVO_INSTANTIATE_JSON_DESC(std::vector<NodeDesc>)
KIVO_INSTANTIATE_JSON_DESC(std::vector<SignalEntryDesc>)
KIVO_INSTANTIATE_JSON_DESC(std::vector<SignalEntryGenomeDesc>)
