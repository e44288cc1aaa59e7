/*
 * Turns one raw statistics sample into interface data: values per lineage, values per pair of
 * lineage and customization mask, and sums per mask. The conversion stamps the sample with both
 * the simulation time step and the wall clock. The lookup searches the points per pair, which keep
 * the order of the raw records.
 */
#include "Engine/Interface/StatisticsData.h"

#include <algorithm>
#include <chrono>

namespace
{
    DataPoint toDataPoint(LineageStatisticsEntry const& entry)
    {
        // The values are matched to the fields of DataPoint by position, so both orders must
        // change together.
        return DataPoint{
            static_cast<double>(entry.numCreatures),
            static_cast<double>(entry.numGenomes),
            static_cast<double>(entry.sumNumCells),
            static_cast<double>(entry.sumGenerations),
            static_cast<double>(entry.sumGenomeNodes),
            entry.sumMeanMutationRates,
            entry.energy,
            static_cast<double>(entry.createdCreatures),
            entry.accumulatedMutations,
            entry.accumulatedAttackEnergy,
            entry.accumulatedMuscleDistance};
    }

    double getRealTimeInSeconds()
    {
        // 100-nanosecond ticks divided in integer arithmetic, so the seconds are whole.
        auto ticks =
            std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(std::chrono::system_clock::now().time_since_epoch()).count();
        return static_cast<double>(ticks / 10000000);
    }
}

std::vector<LineageKeyDataPoint>::const_iterator StatisticsData::findFirstLineageKeyDataPoint(uint32_t lineageId) const
{
    // The binary search needs the points sorted by lineageId, an order that
    // convertToStatisticsData takes over from the raw records and does not create. For ids 2, 2, 5
    // a search for 2 gives the first point, 3 gives the point of 5 and 9 gives the end, so the
    // caller must compare the id it finds.
    return std::lower_bound(lineageKeyDataPoints.begin(), lineageKeyDataPoints.end(), lineageId, [](LineageKeyDataPoint const& point, uint32_t id) {
        return point.lineageId < id;
    });
}

StatisticsData convertToStatisticsData(StatisticsRawData const& rawData, uint64_t timestep)
{
    StatisticsData result;
    result.time = static_cast<double>(timestep);
    result.realTime = getRealTimeInSeconds();

    result.lineages.reserve(rawData.lineages.size());
    for (auto const& entry : rawData.lineages) {
        result.lineages[entry.lineageId] = LineageDataPoint{entry.customizationMask, entry.representativeCellId, entry.maxGeneration, toDataPoint(entry)};
    }
    for (auto const& entry : rawData.lineageCustomizations) {
        auto values = toDataPoint(entry);
        result.lineageKeyDataPoints.push_back({entry.lineageId, entry.customizationMask, entry.representativeCellId, entry.maxGeneration, values});
        // A mask seen for the first time starts from a new element; two lineages with 3 and 4
        // creatures under the same mask add up to 7 there.
        auto& sums = result.customizations[entry.customizationMask];
        sums = sums + values;
    }
    return result;
}
