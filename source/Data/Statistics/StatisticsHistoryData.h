#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "LineageKeyTotals.h"
#include "TimelineEntry.h"

// The statistics history of a simulation as a value; default-constructed it is empty.
struct StatisticsHistoryData
{
    std::vector<TimelineEntry> timeline;                                               // ascending by time
    std::unordered_map<uint32_t, std::vector<LineageTimelineEntry>> lineageTimelines;  // by lineage id, each ascending by time
    std::vector<LineageKeyTotals> lineageKeyTotals;                                    // of the latest sample, ascending by lineage id, then mask

    bool operator==(StatisticsHistoryData const&) const = default;
};
