#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GeneDesc.h"
#include "MutationRatesDesc.h"

// The building plan of a creature. Gene 0 is the root gene; the other genes are built by constructor nodes
// that refer to them by index.
struct GenomeDesc
{
    uint64_t _id = 0;
    std::string _name;  // inherited by every creature built from the genome
    std::vector<GeneDesc> _genes;
    // Angle between the first connection of the head cell and the creature's front direction.
    float _frontAngle = 0;
    bool _resistanceToInjection = false;  // injectors cannot overwrite the genome of its creatures
    bool _applyMetaMutations = true;      // the mutation rates are mutated themselves
    MutationRatesDesc _mutationRates;

    // Draws a fresh id.
    GenomeDesc();

    bool operator==(GenomeDesc const&) const = default;
};

// Equal in everything but the ids.
bool isSameGenomeIgnoringIds(GenomeDesc const& genome1, GenomeDesc const& genome2);
