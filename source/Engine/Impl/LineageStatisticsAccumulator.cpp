/*
 * Keeps the totals per customization mask from dropping when a lineage key vanishes between two
 * samples. merge compares the keys of the previous sample, held in _pending, with the new ones and
 * books the last values of vanished keys into _extinctSums, which it then adds to the sample.
 */
#include "Engine/Interface/LineageStatisticsAccumulator.h"

#include <cstddef>

namespace
{
    uint64_t toKey(LineageKeyDataPoint const& point)
    {
        // Lineage 2 with mask 5 gives 0x0000000200000005, so keys order by lineage first, then by
        // mask.
        return (static_cast<uint64_t>(point.lineageId) << 32) | point.customizationMask;
    }
}

void LineageStatisticsAccumulator::merge(StatisticsData& sample)
{
    auto const& points = sample.lineageKeyDataPoints;
    if (!_pending.empty()) {
        // One pass over both lists, which works only if the points come in ascending key order.
        size_t sampleIndex = 0;
        for (auto const& pending : _pending) {
            while (sampleIndex < points.size() && toKey(points[sampleIndex]) < pending.key) {
                ++sampleIndex;
            }
            if (sampleIndex < points.size() && toKey(points[sampleIndex]) == pending.key) {
                continue;
            }
            auto& sums = _extinctSums[static_cast<uint32_t>(pending.key & 0xffffffffu)];
            sums.createdCreatures += pending.values.createdCreatures;
            sums.accumulatedMutations += pending.values.accumulatedMutations;
            sums.accumulatedAttackEnergy += pending.values.accumulatedAttackEnergy;
            sums.accumulatedMuscleDistance += pending.values.accumulatedMuscleDistance;
        }
        _pending.clear();
    }

    for (auto const& point : points) {
        auto const& values = point.values;
        _pending.push_back(
            {toKey(point), {values.createdCreatures, values.accumulatedMutations, values.accumulatedAttackEnergy, values.accumulatedMuscleDistance}});
    }

    // The sums cover all vanished keys since the last clear, so a sample may be merged only once.
    for (auto const& [mask, sums] : _extinctSums) {
        auto& target = sample.customizations[mask];
        target.createdCreatures += sums.createdCreatures;
        target.accumulatedMutations += sums.accumulatedMutations;
        target.accumulatedAttackEnergy += sums.accumulatedAttackEnergy;
        target.accumulatedMuscleDistance += sums.accumulatedMuscleDistance;
    }
}

void LineageStatisticsAccumulator::clear()
{
    _pending.clear();
    _extinctSums.clear();
}
