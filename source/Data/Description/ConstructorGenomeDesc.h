#pragma once

#include <cstdint>
#include <optional>

#include "DescriptionEnums.h"

// Constructor settings of a genome node. _geneIndex is one of the two places where a genome refers to its
// own genes; every operation that inserts, removes or reorders genes rewrites it.
struct ConstructorGenomeDesc
{
    std::optional<int32_t> _autoTriggerInterval = 100;  // empty: triggered through channel #0
    int32_t _geneIndex = 0;
    float _constructionAngle = 0;
    ProvideEnergy _provideEnergy = ProvideEnergy_CellOnly;
    bool _separation = false;
    int32_t _numBranches = 1;
    int32_t _numConcatenations = 1;  // 2147483647 means unlimited repetitions

    bool operator==(ConstructorGenomeDesc const&) const = default;
};
