#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Engine/Interface/StatisticsData.h"

// Keeps the cumulative values of lineage keys that have disappeared, so that the cumulative fields of the
// overall timeline do not drop when a lineage dies out.
class LineageStatisticsAccumulator
{
public:
    // Adds the cumulative values of disappeared keys to the sample's customizations (in place).
    void merge(StatisticsData& sample);
    void clear();

    struct CumulativeValues
    {
        double createdCreatures = 0;
        double accumulatedMutations = 0;
        double accumulatedAttackEnergy = 0;
        double accumulatedMuscleDistance = 0;
    };

private:
    struct PendingKey
    {
        uint64_t key;  // lineage id in the high 32 bits, customization mask in the low 32 bits
        CumulativeValues values;
    };

    std::vector<PendingKey> _pending;                             // the keys of the previous sample, ascending
    std::unordered_map<uint32_t, CumulativeValues> _extinctSums;  // by customization mask
};
