/*
 * Turns each key into one customization record and adds it to the sum for its lineageId in the
 * same pass. The sums sit in an ordered map, so the lineages come out by ascending id, while the
 * customization records are sorted at the end.
 */
#include "StatisticsFixtures.h"

#include <algorithm>
#include <map>

StatisticsRawData createRawStatistics(std::vector<LineageKeyFixture> const& keys)
{
    StatisticsRawData result;
    std::map<uint32_t, LineageStatisticsEntry> lineages;
    for (auto const& key : keys) {
        // All creatures of a key count with 4 cells, 10 energy and the key's maxGeneration: 3
        // creatures at generation 5 give 12 cells, 30 energy and a sum of 15. The 64-bit factors
        // keep large products from wrapping.
        LineageStatisticsEntry entry{
            .lineageId = key.lineageId,
            .customizationMask = key.colorMask,
            .numCreatures = key.numCreatures,
            .numGenomes = key.numCreatures,
            .sumNumCells = 4ull * key.numCreatures,
            .sumGenerations = key.maxGeneration * uint64_t{key.numCreatures},
            .sumGenomeNodes = 0,
            .sumMeanMutationRates = 0,
            .energy = 10.0 * key.numCreatures,
            .representativeCellId = key.numCreatures > 0 ? 1000 + key.lineageId * 16 + key.colorMask : 0,
            .maxGeneration = key.maxGeneration,
            .createdCreatures = key.createdCreatures,
            .accumulatedMutations = 0,
            .accumulatedAttackEnergy = 0,
            .accumulatedMuscleDistance = 0,
        };
        result.lineageCustomizations.emplace_back(entry);
        // The first key of a lineage is stored as the starting sum, so only later keys may be
        // added.
        auto [sum, isNew] = lineages.try_emplace(key.lineageId, entry);
        if (!isNew) {
            auto& lineage = sum->second;
            lineage.customizationMask |= entry.customizationMask;
            lineage.numCreatures += entry.numCreatures;
            lineage.numGenomes += entry.numGenomes;
            lineage.sumNumCells += entry.sumNumCells;
            lineage.sumGenerations += entry.sumGenerations;
            lineage.energy += entry.energy;
            lineage.createdCreatures += entry.createdCreatures;
            // On equal generations the earlier key keeps its representative cell.
            if (entry.maxGeneration > lineage.maxGeneration) {
                lineage.maxGeneration = entry.maxGeneration;
                lineage.representativeCellId = entry.representativeCellId;
            }
        }
    }
    std::sort(result.lineageCustomizations.begin(), result.lineageCustomizations.end(), [](auto const& a, auto const& b) {
        return a.lineageId != b.lineageId ? a.lineageId < b.lineageId : a.customizationMask < b.customizationMask;
    });
    for (auto const& [id, lineage] : lineages) {
        result.lineages.emplace_back(lineage);
    }
    return result;
}
