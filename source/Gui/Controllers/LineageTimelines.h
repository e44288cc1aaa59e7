#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "Data/Statistics/StatisticsHistoryData.h"
#include "Engine/Interface/StatisticsData.h"
#include "Gui/Controllers/LineageDisplayData.h"

// The series of the ten lineage metrics over time: of all lineages inside the colour filter together (the
// aggregate record) and of each selected lineage. Recomputed only when one of their inputs changes.
// Main thread only; the caller holds the mutex of the simulation's history while it is read.
class LineageTimelines
{
public:
    enum TimelineMode
    {
        LastTimesteps = 0,
        EntireHistory = 1,
    };

    struct Inputs
    {
        int timelineMode = EntireHistory;
        int lastSteps = 100000;
        uint32_t colorFilter = AllCustomizationColors;
        std::set<int64_t> selectedLineageIds;
        // Source of a selected lineage's colour mask when its series hold none.
        std::vector<LineageDisplayData> const* tableRows = nullptr;
    };

    void updateFromHistory(StatisticsHistoryData const& history, Inputs const& inputs, LineageDisplayData& allLineages);
    // The last lastSteps time steps of the live history, and the point just before them.
    void updateFromLiveHistory(std::vector<StatisticsData> const& liveHistory, Inputs const& inputs, LineageDisplayData& allLineages);

    // One record per selected lineage, in ascending id order.
    std::vector<LineageDisplayData> const& getSelectedLineages() const { return _selectedLineages; }

private:
    struct CacheKey
    {
        int timelineMode = 0;
        int lastSteps = 0;
        uint32_t colorFilter = 0;
        double newestTimestep = -1;
        std::set<int64_t> selectedLineageIds;
        std::vector<double> newestLineageTimesteps;  // whole history only

        bool operator==(CacheKey const&) const = default;
    };
    bool isUpToDate(CacheKey&& key);

    std::vector<LineageDisplayData> _selectedLineages;
    std::optional<CacheKey> _cacheKey;
};
