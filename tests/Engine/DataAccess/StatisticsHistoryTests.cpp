/*
 * Checks how samples of lineage statistics are turned into a timeline of bounded length. Each test
 * feeds samples with rising timesteps through the service into a history and inspects a copy of
 * it. Covered are averaging within the resolution, thinning, going back in time, continuing a
 * loaded history, and cumulative values that outlast their lineage. One separate test looks at the
 * conversion of a single sample into data points.
 */
#include <gtest/gtest.h>

#include "Engine/Impl/StatisticsService.h"
#include "Engine/Interface/StatisticsData.h"

namespace
{
    // Ties the representative cell id to the lineage id, for example 1001 for lineage 1, so a test
    // can tell whose values ended up in an entry.
    LineageStatisticsEntry createEntry(uint32_t lineageId, uint32_t mask, uint32_t numCreatures, uint64_t createdCreatures = 0)
    {
        LineageStatisticsEntry result;
        result.lineageId = lineageId;
        result.customizationMask = mask;
        result.numCreatures = numCreatures;
        result.createdCreatures = createdCreatures;
        result.maxGeneration = numCreatures;
        result.representativeCellId = 1000 + lineageId;
        return result;
    }

    // Every lineage has one customization mask, so its key entry equals its lineage entry.
    StatisticsRawData createRawData(std::vector<LineageStatisticsEntry> const& entries)
    {
        StatisticsRawData result;
        result.lineages = entries;
        result.lineageCustomizations = entries;
        return result;
    }

    // Extracts the times only, so that tests can compare the shape of a timeline in a single
    // expectation.
    std::vector<double> times(std::vector<TimelineEntry> const& timeline)
    {
        std::vector<double> result;
        for (auto const& entry : timeline) {
            result.push_back(entry.time);
        }
        return result;
    }
}

class StatisticsHistoryTests : public ::testing::Test
{
protected:
    // The history is new for each test, but the service is obtained through get() and outlives
    // them. Rewriting with empty data at timestep 0 gives all tests the same starting point.
    void SetUp() override { _service.rewriteHistory(_history, StatisticsHistoryData(), 0); }

    // Timesteps should rise from call to call unless a test wants the history cleared, as an
    // earlier sample does that.
    void add(uint64_t timestep, std::vector<LineageStatisticsEntry> const& entries = {createEntry(1, 1, 5)})
    {
        _service.addDataPoint(_history, createRawData(entries), timestep);
    }

    StatisticsService& _service = StatisticsService::get();
    StatisticsHistory _history;
};

TEST_F(StatisticsHistoryTests, firstSampleBecomesTheFirstEntry)
{
    add(0);
    auto data = _history.getCopy();
    ASSERT_EQ(1, data.timeline.size());
    EXPECT_EQ(0, data.timeline.front().time);
    EXPECT_EQ(5, data.timeline.front().customizations.at(1).numCreatures);
    ASSERT_EQ(1, data.lineageTimelines.at(1).size());
    EXPECT_EQ(1001, data.lineageTimelines.at(1).front().values.representativeCellId);
}

TEST_F(StatisticsHistoryTests, entryIsWrittenPastTheResolutionAtTheMeanTimeOfItsSamples)
{
    add(0);
    add(10, {createEntry(1, 1, 10)});
    // The sample at 10 is not yet more than the resolution of 10 past the first entry, so it is
    // only collected.
    EXPECT_EQ(std::vector<double>{0}, times(_history.getCopy().timeline));
    add(20, {createEntry(1, 1, 20)});
    auto data = _history.getCopy();
    // The second entry combines the samples at 10 and 20: time (10 + 20) / 2 = 15 and creatures
    // (10 + 20) / 2 = 15.
    EXPECT_EQ((std::vector<double>{0, 15}), times(data.timeline));
    EXPECT_EQ(15, data.timeline.back().customizations.at(1).numCreatures);
}

TEST_F(StatisticsHistoryTests, overflowingTimelineIsThinnedToHalfAndTheResolutionDoubles)
{
    std::vector<TimelineEntry> beforeThinning;
    uint64_t timestep = 0;
    while (true) {
        // Copies are taken around every sample, because thinning happens inside addDataPoint and
        // the state before it could not be read afterwards.
        auto before = _history.getCopy().timeline;
        add(timestep);
        auto after = _history.getCopy().timeline;
        // Besides checking the limit, this ends the test if the timeline grows past 1000 without
        // being thinned, so the loop does not go on.
        ASSERT_LE(after.size(), 1000);
        if (after.size() < before.size()) {
            beforeThinning = before;
            // Rebuilds the list as it was at the moment of thinning: the 1000 entries from before
            // the sample plus the one this sample added, 1001 in all.
            beforeThinning.push_back(after.back());
            break;
        }
        timestep += 10;
    }
    auto thinned = _history.getCopy().timeline;
    ASSERT_EQ(1001, beforeThinning.size());
    ASSERT_EQ(501, thinned.size());
    for (size_t i = 0; i + 1 < thinned.size(); ++i) {
        // Every second entry survives, so entry 3 of the thinned timeline was entry 6 before. The
        // indices 0, 2, ..., 1000 make up the 501 entries.
        EXPECT_EQ(beforeThinning[2 * i].time, thinned[i].time);
    }
    EXPECT_EQ(beforeThinning.back().time, thinned.back().time);

    // Resolution 20: the next entry needs a sample more than 20 steps after the last one.
    auto lastTime = thinned.back().time;
    // Exactly 20 steps are not more than the resolution, so this sample is collected without a new
    // entry. The one at 30 steps then completes it.
    add(static_cast<uint64_t>(lastTime) + 20);
    EXPECT_EQ(501, _history.getCopy().timeline.size());
    add(static_cast<uint64_t>(lastTime) + 30);
    EXPECT_EQ(502, _history.getCopy().timeline.size());
}

TEST_F(StatisticsHistoryTests, resetTimeDropsLaterEntriesAndAnEarlierSampleClearsTheHistory)
{
    for (uint64_t timestep = 0; timestep <= 100; timestep += 10) {
        add(timestep);
    }
    // Entries at or after the given time are dropped, in the timeline as well as in the timelines
    // of the lineages.
    _service.resetTime(_history, 50);
    auto data = _history.getCopy();
    ASSERT_FALSE(data.timeline.empty());
    EXPECT_LT(data.timeline.back().time, 50);
    for (auto const& entry : data.lineageTimelines.at(1)) {
        EXPECT_LT(entry.time, 50);
    }

    // One step before the last remaining entry. Such a sample does not fit behind the timeline, so
    // the history starts over with this sample as its only entry.
    auto earlierTime = data.timeline.back().time - 1;
    add(static_cast<uint64_t>(earlierTime));
    EXPECT_EQ(std::vector<double>{earlierTime}, times(_history.getCopy().timeline));
}

TEST_F(StatisticsHistoryTests, lineageMissingFromASampleLosesItsTimeline)
{
    add(0, {createEntry(1, 1, 5), createEntry(2, 1, 7)});
    add(20, {createEntry(1, 1, 5)});
    EXPECT_FALSE(_history.getCopy().lineageTimelines.contains(2));

    // Lineage 2 returns after its timeline was removed. It starts anew with a single entry at 40
    // and gets nothing back from time 0.
    add(40, {createEntry(1, 1, 5), createEntry(2, 1, 9)});
    auto data = _history.getCopy();
    ASSERT_EQ(1, data.lineageTimelines.at(2).size());
    EXPECT_EQ(40, data.lineageTimelines.at(2).front().time);
    EXPECT_EQ(9, data.lineageTimelines.at(2).front().values.values.numCreatures);
}

TEST_F(StatisticsHistoryTests, firstSampleAfterRewriteExtendsTheLoadedTimelinesWithTheirLastValues)
{
    StatisticsHistoryData loaded;
    TimelineEntry entry;
    entry.time = 100;
    // The loaded data uses mask 4 and lineage 8, while the later sample uses mask 1 and lineage 1.
    // This shows which of the two an entry stems from.
    entry.customizations[4].numCreatures = 3;
    loaded.timeline = {entry};
    LineageTimelineEntry lineageEntry;
    lineageEntry.time = 100;
    lineageEntry.values.values.numCreatures = 3;
    loaded.lineageTimelines[8] = {lineageEntry};
    _service.rewriteHistory(_history, loaded, 100);

    // The first sample only contributes its time. The new entries at 200 repeat the loaded values,
    // and neither mask 1 nor lineage 1 shows up yet.
    add(200, {createEntry(1, 1, 50)});
    auto data = _history.getCopy();
    EXPECT_EQ((std::vector<double>{100, 200}), times(data.timeline));
    EXPECT_EQ(3, data.timeline.back().customizations.at(4).numCreatures);
    EXPECT_FALSE(data.timeline.back().customizations.contains(1));
    ASSERT_EQ(2, data.lineageTimelines.at(8).size());
    EXPECT_EQ(200, data.lineageTimelines.at(8).back().time);
    EXPECT_FALSE(data.lineageTimelines.contains(1));
}

TEST_F(StatisticsHistoryTests, cumulativeValuesOfDisappearedLineageKeysStayInTheTimeline)
{
    add(0, {createEntry(1, 1, 5, 10), createEntry(2, 1, 5, 4)});
    add(20, {createEntry(1, 1, 5, 12)});
    auto last = _history.getCopy().timeline.back();
    // Lineage 2 is gone, but its 4 created creatures still count: 12 + 4 = 16. The number of
    // living creatures is not cumulative and comes from lineage 1 alone.
    EXPECT_EQ(16, last.customizations.at(1).createdCreatures);
    EXPECT_EQ(5, last.customizations.at(1).numCreatures);
}

TEST(StatisticsDataTests, findFirstLineageKeyDataPointIsALowerBound)
{
    // The entries are passed in ascending order of lineage id and mask. Lineage 3 appears with two
    // masks, so the search has to return the first of its entries.
    auto data = convertToStatisticsData(createRawData({createEntry(1, 1, 1), createEntry(3, 1, 1), createEntry(3, 2, 1), createEntry(7, 1, 1)}), 5);
    EXPECT_EQ(5, data.time);
    EXPECT_EQ(3, data.findFirstLineageKeyDataPoint(2)->lineageId);
    EXPECT_EQ(1, data.findFirstLineageKeyDataPoint(3)->customizationMask);
    EXPECT_EQ(data.lineageKeyDataPoints.end(), data.findFirstLineageKeyDataPoint(8));
    // Sums over all lineages with the same mask: lineages 1, 3 and 7 have one creature each under
    // mask 1.
    EXPECT_EQ(3, data.customizations.at(1).numCreatures);
    EXPECT_EQ(1, data.customizations.at(2).numCreatures);
}

TEST_F(StatisticsHistoryTests, theHistoryKeepsTheCumulativeValuesOfTheLatestSample)
{
    auto withMutations = createEntry(2, 4, 1);
    withMutations.accumulatedMutations = 0.5;
    // Lineage 3 has neither created creatures nor mutations and is therefore missing from the
    // totals, whereas one non-zero value is enough for lineage 2.
    add(0, {createEntry(1, 1, 5, 7), withMutations, createEntry(3, 1, 2)});
    EXPECT_EQ(
        (std::vector<LineageKeyTotals>{
            {.lineageId = 1, .customizationMask = 1, .createdCreatures = 7}, {.lineageId = 2, .customizationMask = 4, .accumulatedMutations = 0.5}}),
        _history.getCopy().lineageKeyTotals);

    // The totals follow every sample, even one that is still within the resolution, and lineage 2
    // disappears with it.
    add(10, {createEntry(1, 1, 5, 9)});
    EXPECT_EQ((std::vector<LineageKeyTotals>{{.lineageId = 1, .customizationMask = 1, .createdCreatures = 9}}), _history.getCopy().lineageKeyTotals);
}
