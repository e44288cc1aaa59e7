/*
 * Checks how a statistics history is stored and read back, and which lineages remain once it is
 * pruned for saving. Round trips compare the loaded history with the input, or with the input
 * after the expected losses have been applied to it by hand. Where the stored form itself matters,
 * the tests walk the saved bytes or build a scope with ScopeWriter. Pruning and scoring are called
 * directly on histories in memory.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Persister/Impl/RecordFunctions.h"
#include "Persister/Impl/StatisticsPruning.h"

#include "RichDescriptions.h"
#include "ScopeTestSupport.h"

namespace
{
    StatisticsHistoryData roundTrip(StatisticsHistoryData history)
    {
        auto const bytes = saveToBytes(history);
        StatisticsHistoryData loaded;
        // An ASSERT macro returns without a value and so does not compile in this function. After
        // a failed load the caller therefore still gets whatever loaded holds.
        EXPECT_TRUE(loadFromBytes(bytes, loaded));
        return loaded;
    }

    // The count sits only in the last of two entries, the one from which the score is taken when
    // the content has no creatures of the lineage.
    std::vector<LineageTimelineEntry> lineageEndingWith(double numCreatures)
    {
        LineageTimelineEntry entry;
        entry.values.values.numCreatures = numCreatures;
        return {LineageTimelineEntry(), entry};
    }

    ContentDesc contentWithCreatures(int32_t lineageId, int count)
    {
        ContentDesc result;
        for (int i = 0; i < count; ++i) {
            CreatureDesc creature;
            creature._lineageId = lineageId;
            result._creatures.push_back(creature);
        }
        return result;
    }

    // The stored blob of the overall timeline's colour timelines (data key 16) as its element count.
    uint64_t numStoredColorTimelines(StatisticsHistoryData history)
    {
        auto const bytes = saveToBytes(history);
        auto const historyScope = readStoredScope(bytes);
        // first blob: the overall timeline (key 0)
        auto const overallBytes = bytes.substr(historyScope.blobsOffset + 8);
        // The eight bytes skipped above are the length in front of the blob, the same prefix that
        // the loop below reads for the inner blobs.
        auto const overallScope = readStoredScope(overallBytes);
        // The fixed number of skips below depends on this key order: key 16 is the third blob only
        // as long as exactly keys 1 and 2 come before it.
        EXPECT_EQ((std::vector<int32_t>{1, 2, 16, 17}), overallScope.dataKeys);
        std::istringstream stream(overallBytes.substr(overallScope.blobsOffset), std::ios::binary);
        // skip the blobs of keys 1 and 2, then read the count inside the blob of key 16
        for (int skipped = 0; skipped < 2; ++skipped) {
            uint64_t length = 0;
            stream.read(reinterpret_cast<char*>(&length), 8);
            stream.seekg(static_cast<std::streamoff>(length), std::ios::cur);
        }
        uint64_t length = 0;
        stream.read(reinterpret_cast<char*>(&length), 8);
        // One more byte stands between the blob's length and the count.
        stream.seekg(1, std::ios::cur);
        uint64_t count = 0;
        stream.read(reinterpret_cast<char*>(&count), 8);
        return count;
    }
}

TEST(StatisticsRecordsTests, historyRoundTripKeepsTimesExactlyAndValuesAsFloats)
{
    auto history = createStatisticsHistory();
    // 0.1 has different nearest values as float and as double, so the narrowing becomes visible. A
    // value such as 0.5 would come back equal either way.
    history.timeline[1].customizations[3].energy = 0.1;
    history.lineageTimelines.at(5)[0].values.maxGeneration = 17;

    auto const loaded = roundTrip(history);
    ASSERT_EQ(history.timeline.size(), loaded.timeline.size());
    EXPECT_EQ(history.timeline[2].time, loaded.timeline[2].time);
    EXPECT_EQ(history.timeline[2].realTime, loaded.timeline[2].realTime);
    EXPECT_EQ(static_cast<double>(0.1f), loaded.timeline[1].customizations.at(3).energy);
    // The lineage counter has no column in the file.
    EXPECT_EQ(0u, loaded.lineageTimelines.at(5)[0].values.maxGeneration);
    // With the two expected losses applied to the original, the comparison of the whole histories
    // covers all the remaining fields.
    history.timeline[1].customizations[3].energy = static_cast<double>(0.1f);
    history.lineageTimelines.at(5)[0].values.maxGeneration = 0;
    EXPECT_EQ(history, loaded);

    EXPECT_EQ(StatisticsHistoryData(), roundTrip(StatisticsHistoryData()));
}

TEST(StatisticsRecordsTests, lineageKeyTotalsComeBackExactlySortedAndOncePerKey)
{
    auto history = createStatisticsHistory();
    auto const expected = history.lineageKeyTotals;
    std::reverse(history.lineageKeyTotals.begin(), history.lineageKeyTotals.end());
    EXPECT_EQ(expected, roundTrip(history).lineageKeyTotals);
    // Pruning hands the totals on in the reversed order, so putting them in order is left to the
    // round trip.
    EXPECT_EQ(history.lineageKeyTotals, cereal::pruneStatisticsForSaving(history, ContentDesc()).lineageKeyTotals);

    // Columns that end early or are absent leave zeros; of two entries for one key the first stays.
    auto const columns = ScopeWriter().data(1, std::vector<uint32_t>{9, 5, 9}).data(3, std::vector<uint64_t>{4, 7}).bytes().substr(1);
    // Key 1 holds the ids and key 3 the created creatures. The rows are 9 with 4, 5 with 7, and 9
    // with nothing; the last repeats an id and is dropped, and sorting puts 5 before 9.
    StatisticsHistoryData loaded;
    ASSERT_TRUE(loadFromBytes(ScopeWriter().rawData(2, columns).bytes(), loaded));
    EXPECT_EQ((std::vector<LineageKeyTotals>{{.lineageId = 5, .createdCreatures = 7}, {.lineageId = 9, .createdCreatures = 4}}), loaded.lineageKeyTotals);

    // Without totals the record keeps the form it had before they existed, so such files are written as before.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), storedScopeOf(history).dataKeys);
    history.lineageKeyTotals.clear();
    EXPECT_EQ((std::vector<int32_t>{0, 1}), storedScopeOf(history).dataKeys);

    // A history written before the totals existed has none: the values start again from zero.
    ASSERT_TRUE(loadFromBytes(ScopeWriter().bytes(), loaded));
    // The object still held two totals from the load above, so this also shows that loading clears
    // old totals instead of adding to them.
    EXPECT_TRUE(loaded.lineageKeyTotals.empty());
}

TEST(StatisticsRecordsTests, colourMissingAtSomePointsComesBackWithZeros)
{
    StatisticsHistoryData history;
    history.timeline.resize(3);
    history.timeline[0].customizations[2].numCreatures = 4;
    history.timeline[2].customizations[2].numCreatures = 6;
    auto const loaded = roundTrip(history);
    ASSERT_EQ(3u, loaded.timeline.size());
    // The middle point had no entry for colour 2. After loading it has a default one, so a colour
    // used at one point exists at the others too.
    EXPECT_EQ(DataPoint(), loaded.timeline[1].customizations.at(2));
    EXPECT_EQ(6.0, loaded.timeline[2].customizations.at(2).numCreatures);
}

TEST(StatisticsRecordsTests, equalColourTimelinesAreStoredOnce)
{
    StatisticsHistoryData history;
    history.timeline.resize(2);
    // Colours 0 and 3 both get the energies 2.0 and 0.0, colour 5 gets 1.0 and 0.0: three colours,
    // two distinct timelines.
    for (uint32_t color : {0u, 3u, 5u}) {
        history.timeline[0].customizations[color].energy = color == 5 ? 1.0 : 2.0;
        history.timeline[1].customizations[color].energy = 0.0;
    }
    EXPECT_EQ(2u, numStoredColorTimelines(history));
    auto const loaded = roundTrip(history);
    EXPECT_EQ(history, loaded);

    // -0.0 equals 0.0; a NaN equals nothing.
    history.timeline[1].customizations[3].energy = -0.0;
    EXPECT_EQ(2u, numStoredColorTimelines(history));
    history.timeline[1].customizations[3].energy = std::numeric_limits<double>::quiet_NaN();
    history.timeline[1].customizations[0].energy = std::numeric_limits<double>::quiet_NaN();
    // Colours 0 and 3 now both hold 2.0 and NaN. They are compared as numbers and not as bytes, so
    // they no longer count as equal and each is stored.
    EXPECT_EQ(3u, numStoredColorTimelines(history));
    EXPECT_TRUE(std::isnan(roundTrip(history).timeline[1].customizations.at(0).energy));
}

TEST(StatisticsRecordsTests, pruningKeepsTheBestScoredLineages)
{
    StatisticsHistoryData history;
    history.timeline.resize(2);
    for (uint32_t id = 1; id <= 251; ++id) {
        history.lineageTimelines[id] = lineageEndingWith(id == 1 ? 0.0 : 1.0);
    }
    // Exactly at the limit of 250 nothing is dropped, not even lineage 1 with its score of zero.
    auto const all250 = [&] {
        auto copy = history;
        copy.lineageTimelines.erase(251);
        return cereal::pruneStatisticsForSaving(copy, ContentDesc());
    }();
    EXPECT_EQ(250u, all250.lineageTimelines.size());

    auto const pruned = cereal::pruneStatisticsForSaving(history, ContentDesc());
    EXPECT_EQ(250u, pruned.lineageTimelines.size());
    // With 251 lineages one has to go, and lineage 1 scores 0.0 against 1.0 for the others.
    EXPECT_EQ(0u, pruned.lineageTimelines.count(1));
    EXPECT_EQ(history.timeline, pruned.timeline);
    // Pruning returns a reduced copy, and the history passed in keeps its 251 lineages.
    EXPECT_EQ(251u, history.lineageTimelines.size());

    // Equal scores: the smaller id goes first. Creatures in the content count instead of the timeline.
    history.lineageTimelines[1] = lineageEndingWith(1.0);
    // All 251 lineages now score 1.0, so the largest id loses the tie.
    EXPECT_EQ(0u, cereal::pruneStatisticsForSaving(history, ContentDesc()).lineageTimelines.count(251));
    // Two creatures raise lineage 251 to a score of 2.0, above the 1.0 that the others keep from
    // their timelines.
    EXPECT_EQ(1u, cereal::pruneStatisticsForSaving(history, contentWithCreatures(251, 2)).lineageTimelines.count(251));
}

TEST(StatisticsRecordsTests, lineageScore)
{
    // Lineage 1 has only a timeline, lineage 2 an empty one that must give zero, and lineage 3 has
    // both. Its count of 3.0 wins although the timeline ends with 9.0, so the score is not the
    // larger of the two.
    std::unordered_map<uint32_t, std::vector<LineageTimelineEntry>> timelines = {{1, lineageEndingWith(5.0)}, {2, {}}, {3, lineageEndingWith(9.0)}};
    std::unordered_map<uint32_t, double> creatureCounts = {{3, 3.0}};
    EXPECT_EQ(5.0, cereal::getLineageScore(1, timelines, creatureCounts));
    EXPECT_EQ(0.0, cereal::getLineageScore(2, timelines, creatureCounts));
    EXPECT_EQ(3.0, cereal::getLineageScore(3, timelines, creatureCounts));
}
