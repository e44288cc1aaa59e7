#pragma once

#include <cstdint>

// The cumulative values of one lineage key (lineage id and customization mask) as the device accumulates
// them; the history keeps those of its latest sample so that a loaded simulation continues counting.
struct LineageKeyTotals
{
    uint32_t lineageId = 0;
    uint32_t customizationMask = 0;
    uint64_t createdCreatures = 0;
    double accumulatedMutations = 0;
    double accumulatedAttackEnergy = 0;
    double accumulatedMuscleDistance = 0;

    bool operator==(LineageKeyTotals const&) const = default;
};
