#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Data/Statistics/StatisticsHistoryData.h"

namespace cereal
{
    // At most this many lineage timelines go into a file, however long the run was.
    inline constexpr size_t MaxStoredLineages = 250;

    // All overall points and the best-scored lineage timelines of the history; changes neither argument.
    StatisticsHistoryData pruneStatisticsForSaving(StatisticsHistoryData const& history, ContentDesc const& content);

    // A lineage still alive in the content is scored by its creature count there; an extinct one by
    // value 0 of its last timeline point.
    double getLineageScore(
        uint32_t lineageId,
        std::unordered_map<uint32_t, std::vector<LineageTimelineEntry>> const& lineageTimelines,
        std::unordered_map<uint32_t, double> const& creatureCountByLineage);
}
