#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Data/Statistics/LineageKeyTotals.h"
#include "Engine/Interface/LineageStatisticsAccumulator.h"
#include "Engine/Interface/StatisticsHistory.h"
#include "Engine/Interface/StatisticsRawData.h"

// Builds the statistics history from raw statistics samples: one overall timeline and one timeline per
// living lineage. Samples are averaged into entries at a resolution that doubles whenever a timeline
// passes 1,000 entries, so old history becomes coarser while recent history stays fine.
// The service's own state is not locked: the GPU facade calls it from the thread that holds the GPU.
class StatisticsService
{
public:
    static StatisticsService& get();

    void addDataPoint(StatisticsHistory& history, StatisticsRawData const& rawData, uint64_t timestep);

    // Replaces the history and restarts the sampling.
    void rewriteHistory(StatisticsHistory& history, StatisticsHistoryData const& newData, uint64_t timestep);

    // The simulation's time step was set to timestep: drops every entry at or after it.
    void resetTime(StatisticsHistory& history, uint64_t timestep);

    // The cumulative values of the lineage keys (created creatures, mutations, attack energy, muscle distance), which
    // the world keeps beside its content; keys without any are left out, as restoring them would change nothing.
    static std::vector<LineageKeyTotals> collectLineageKeyTotals(StatisticsRawData const& rawData);

private:
    StatisticsService() = default;

    struct LineageTimelineState
    {
        double resolution = 10;
        int32_t numSamples = 0;
        std::optional<LineageTimelineEntry> sum;
    };

    void resetSampling();
    void extendLoadedHistory(StatisticsHistoryData& data, double time);

    double _timelineResolution = 10;
    int32_t _numTimelineSamples = 0;
    std::optional<TimelineEntry> _timelineSum;
    std::unordered_map<uint32_t, LineageTimelineState> _lineageStates;
    LineageStatisticsAccumulator _lineageAccumulator;
    uint64_t _lastTimestep = 0;
    bool _hasDataPoint = false;
};
