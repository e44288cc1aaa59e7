#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Interface/LineageStatisticsAccumulator.h"
#include "Engine/Interface/StatisticsData.h"
#include "Engine/Interface/StatisticsRawData.h"

// The statistics window's own short-term history of the running simulation, newest last. It covers about
// the last 100,000 time steps with at most 20,001 points; the per-lineage-and-colour details, the large
// part of a point, are kept only for the newest 1,000 time steps. Main thread only.
class LiveStatisticsHistory
{
public:
    static constexpr double TimeWindow = 100000;
    static constexpr double LeadInGap = 1000;
    static constexpr size_t MaxPoints = 20000;
    static constexpr double DetailWindow = 1000;

    void add(StatisticsRawData const& rawData, uint64_t timestep);
    void clear();

    std::vector<StatisticsData> const& getPoints() const { return _points; }

    // The steps of add, public for their own tests.
    void removePointsAfter(double timestep);
    void thinOut();
    void compactDetails();

private:
    std::vector<StatisticsData> _points;
};

// The lineage accumulator of the live history, apart from the one of the simulation's own history.
LineageStatisticsAccumulator& getLiveLineageAccumulator();
