/*
 * Notes a lineage for each genome id from the creatures, then merges the genomes that differ only
 * in their id. A disagreement in either pass empties the lineage.
 */
#include "InspectedGenomes.h"

#include <algorithm>
#include <unordered_map>

std::vector<InspectedGenome> collectInspectedGenomes(ContentDesc const& content)
{
    std::unordered_map<uint64_t, std::optional<int>> lineageByGenomeId;
    for (auto const& creature : content._creatures) {
        // The first creature sets the lineage and a differing one empties it: lineages 3, 3, 5 end
        // as none.
        auto [iter, inserted] = lineageByGenomeId.try_emplace(creature._genomeId, creature._lineageId);
        if (!inserted && iter->second != creature._lineageId) {
            iter->second.reset();
        }
    }

    std::vector<InspectedGenome> result;
    for (auto const& genome : content._genomes) {
        auto lineageIter = lineageByGenomeId.find(genome._id);
        auto lineageId = lineageIter != lineageByGenomeId.end() ? lineageIter->second : std::nullopt;
        auto copy = genome;
        // With their ids kept, otherwise equal genomes would count as different.
        copy._id = 0;
        auto equalIter = std::find_if(result.begin(), result.end(), [&](auto const& entry) { return entry.genome == copy; });
        if (equalIter != result.end()) {
            if (equalIter->lineageId != lineageId) {
                equalIter->lineageId.reset();
            }
        } else {
            result.emplace_back(InspectedGenome{.genome = copy, .lineageId = lineageId});
        }
    }
    return result;
}
