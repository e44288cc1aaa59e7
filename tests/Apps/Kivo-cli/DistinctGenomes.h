#pragma once

#include <algorithm>
#include <unordered_set>

#include "Data/Description/ContentDesc.h"
#include "Data/Description/GenomeDescHash.h"

// Evolution shows in genomes that differ in more than their ids: every reproducing creature makes a genome
// copy, mutated or not, so counting copies does not tell whether anything evolved.
namespace DistinctGenomes
{
    // Among the genomes of the living creatures.
    inline std::unordered_set<GenomeDesc> ofCreatures(ContentDesc const& content)
    {
        std::unordered_set<GenomeDesc> result;
        for (auto const& creature : content._creatures) {
            auto genome = std::find_if(
                content._genomes.begin(), content._genomes.end(), [&](GenomeDesc const& candidate) { return candidate._id == creature._genomeId; });
            if (genome != content._genomes.end()) {
                auto withoutId = *genome;
                withoutId._id = 0;
                result.insert(withoutId);
            }
        }
        return result;
    }

    inline int getMaxGeneration(ContentDesc const& content)
    {
        int result = 0;
        for (auto const& creature : content._creatures) {
            result = std::max(result, creature._generation);
        }
        return result;
    }
}
