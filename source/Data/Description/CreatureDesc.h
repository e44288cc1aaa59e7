#pragma once

#include <cstdint>
#include <optional>

#include "DescriptionEnums.h"

// Bookkeeping of one creature; its cells are the objects whose CellDesc::_creatureId equals _id.
struct CreatureDesc
{
    uint64_t _id = 0;
    std::optional<uint64_t> _ancestorId;
    int32_t _generation = 0;  // how often the genome has been passed on to an offspring
    int32_t _numCells = 0;
    uint64_t _genomeId = 0;  // GenomeDesc::_id in the same content
    MutationState _mutationState = MutationState_Mutated;
    int32_t _lineageId = 0;           // creatures with the same value count as related
    float _accumulatedMutations = 0;  // over the whole ancestry, never reset
    // Since the lineage was formed; past the new-lineage threshold the GPU gives a new lineage and resets it.
    float _accumulatedMutationsInLineage = 0;
    int32_t _headUpdateId = 0;
    uint32_t _nextConstructionId = 0;

    // Draws a fresh id.
    CreatureDesc();

    bool operator==(CreatureDesc const&) const = default;
};
