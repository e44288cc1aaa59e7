/*
 * Checks the series drawn for the aggregate and for selected lineages, built either from the
 * stored history or from the live one. Each test fills a history and the inputs, calls an update,
 * and reads the aggregate from the object it passed in and the lineages from the timelines object.
 * Rates look back at least 1,000 time steps, which decides where a series can start to have them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Gui/Controllers/LineageTimelines.h"
#include "Gui/Controllers/LiveStatisticsHistory.h"

#include "StatisticsFixtures.h"

namespace
{
    // The real time is offset from the time step, by 1000 here and by 2000 for lineages, so that
    // mixing up the two axes would show.
    TimelineEntry timelineEntry(double timestep, std::unordered_map<uint32_t, DataPoint> const& customizations)
    {
        return TimelineEntry{.time = timestep, .realTime = 1000 + timestep, .customizations = customizations};
    }

    LineageTimelineEntry lineageEntry(double timestep, uint32_t colorMask, double creatures, double created)
    {
        return LineageTimelineEntry{
            .time = timestep,
            .realTime = 2000 + timestep,
            .values = LineageDataPoint{.customizationMask = colorMask, .values = DataPoint{.numCreatures = creatures, .createdCreatures = created}}};
    }

    // A vector holding NaN never equals another one, so missing values become -1, which no series
    // expected here contains.
    std::vector<double> finiteOrMinusOne(std::vector<double> const& series)
    {
        std::vector<double> result;
        for (auto value : series) {
            result.emplace_back(std::isnan(value) ? -1 : value);
        }
        return result;
    }
}

class LineageTimelinesTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _history.timeline = {
            timelineEntry(0, {{1, DataPoint{.numCreatures = 2, .createdCreatures = 0}}, {3, DataPoint{.numCreatures = 1, .createdCreatures = 0}}}),
            timelineEntry(500, {{1, DataPoint{.numCreatures = 3, .createdCreatures = 5}}}),
            timelineEntry(1000, {{1, DataPoint{.numCreatures = 4, .createdCreatures = 10}}}),
            timelineEntry(2000, {{1, DataPoint{.numCreatures = 5, .createdCreatures = 8}}}),
        };
        // The mask changes from 1 to 5 at the last entry, to show which entry a lineage takes its
        // colours from. The uneven distances between the entries make the choice of the reference
        // point visible in the rates.
        _history.lineageTimelines[7] = {lineageEntry(0, 1, 1, 0), lineageEntry(1500, 1, 2, 3), lineageEntry(2500, 5, 3, 6)};
        _inputs.timelineMode = LineageTimelines::EntireHistory;
    }

    StatisticsHistoryData _history;
    LineageTimelines::Inputs _inputs;
    LineageDisplayData _allLineages;
    LineageTimelines _timelines;
};

TEST_F(LineageTimelinesTests, theAggregateFollowsTheFilterAndRepeatsValuesThatCannotBeComputed)
{
    _timelines.updateFromHistory(_history, _inputs, _allLineages);
    EXPECT_EQ(-1, _allLineages.lineageId);
    EXPECT_EQ((std::vector<double>{0, 500, 1000, 2000}), _allLineages.timesteps);
    EXPECT_EQ((std::vector<double>{1000, 1500, 2000, 3000}), _allLineages.timestamps);
    // The first value adds up both masks, 2 + 1 = 3; the later points hold mask 1 only.
    EXPECT_EQ((std::vector<double>{3, 3, 4, 5}), _allLineages.timelines[0]);
    // The rate needs 1,000 time steps behind a point; at 2,000 the counter went down, so 1,000's rate repeats.
    EXPECT_EQ((std::vector<double>{-1, -1, 10, 10}), finiteOrMinusOne(_allLineages.timelines[6]));
    EXPECT_TRUE(_timelines.getSelectedLineages().empty());

    _inputs.colorFilter = 2;
    _timelines.updateFromHistory(_history, _inputs, _allLineages);
    // Masks 1 and 3 both contain the first colour, which a filter of 2 does not admit. The points
    // stay in the series with the value 0 instead of disappearing.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}), _allLineages.timelines[0]);
}

TEST_F(LineageTimelinesTests, selectedLineagesGetTheirOwnSeriesInIdOrder)
{
    std::vector<LineageDisplayData> tableRows = {LineageDisplayData::forLineage(9)};
    tableRows[0].colorMask = 8;
    _inputs.selectedLineageIds = {9, 7};
    // A plain pointer to the local rows, which therefore have to live until the update is done.
    _inputs.tableRows = &tableRows;
    _timelines.updateFromHistory(_history, _inputs, _allLineages);

    auto const& selected = _timelines.getSelectedLineages();
    ASSERT_EQ(2u, selected.size());
    EXPECT_EQ(7, selected[0].lineageId);
    // The mask of the latest entry, not of the first.
    EXPECT_EQ(5u, selected[0].colorMask);
    EXPECT_EQ((std::vector<double>{0, 1500, 2500}), selected[0].timesteps);
    EXPECT_EQ((std::vector<double>{1, 2, 3}), selected[0].timelines[0]);
    // Each rate uses the nearest point at least 1,000 steps back: at 1500 that is 0, giving 3 /
    // 1.5 = 2; at 2500 it is 1500, giving (6 - 3) / 1 = 3. The first point has none behind it.
    EXPECT_EQ((std::vector<double>{-1, 2, 3}), finiteOrMinusOne(selected[0].timelines[6]));
    // Absent from the history: no series, the table row's colours.
    EXPECT_EQ(9, selected[1].lineageId);
    EXPECT_TRUE(selected[1].timesteps.empty());
    EXPECT_EQ(8u, selected[1].colorMask);
}

TEST_F(LineageTimelinesTests, aNewPointOfASelectedLineageRebuildsTheSeries)
{
    _inputs.selectedLineageIds = {7};
    _timelines.updateFromHistory(_history, _inputs, _allLineages);
    _history.lineageTimelines[7].emplace_back(lineageEntry(3000, 1, 4, 8));
    // The inputs are the same as before, so the added entry alone has to bring about the new
    // series.
    _timelines.updateFromHistory(_history, _inputs, _allLineages);
    EXPECT_EQ(4u, _timelines.getSelectedLineages()[0].timesteps.size());
}

TEST_F(LineageTimelinesTests, liveModeShowsTheLastStepsWithThePointBeforeAndOlderReferences)
{
    LiveStatisticsHistory live;
    live.clear();
    // Creatures grow by 1 and created creatures by 2,000 with each 1,000 steps, so the rate is
    // 2,000 wherever a reference exists.
    for (uint64_t timestep = 0; timestep <= 5000; timestep += 1000) {
        auto creatures = static_cast<uint32_t>(1 + timestep / 1000);
        live.add(createRawStatistics({{.lineageId = 4, .colorMask = 1, .numCreatures = creatures, .createdCreatures = 2 * timestep}}), timestep);
    }
    _inputs.timelineMode = LineageTimelines::LastTimesteps;
    _inputs.lastSteps = 2500;
    _inputs.selectedLineageIds = {4};
    _timelines.updateFromLiveHistory(live.getPoints(), _inputs, _allLineages);

    // The last 2,500 steps begin at 2500, between two points; the point before, at 2000, is
    // included so that the line reaches the left edge.
    EXPECT_EQ((std::vector<double>{2000, 3000, 4000, 5000}), _allLineages.timesteps);
    // The first shown point already has a rate, (4000 - 2000) / 1 = 2000, because its reference at
    // 1000 is looked up outside the shown range.
    EXPECT_EQ((std::vector<double>{2000, 2000, 2000, 2000}), _allLineages.timelines[6]);
    auto const& lineage = _timelines.getSelectedLineages().at(0);
    EXPECT_EQ((std::vector<double>{2000, 3000, 4000, 5000}), lineage.timesteps);
    EXPECT_EQ((std::vector<double>{3, 4, 5, 6}), lineage.timelines[0]);
    EXPECT_EQ((std::vector<double>{2000, 2000, 2000, 2000}), lineage.timelines[6]);
    EXPECT_EQ(1u, lineage.colorMask);
}
