/*
 * Checks the lineage table from its parts up to the whole: sorting and selection on hand-made
 * rows, metrics and texts on single data points, and then the table filled from a short live
 * history. Rates compare the latest point with an earlier one and count per 1,000 time steps. A
 * value that cannot be computed is NaN, which equals nothing, not even itself, so the tests ask
 * for it with isnan.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Gui/Controllers/LineageMetrics.h"
#include "Gui/Controllers/LineageTableData.h"
#include "Gui/Controllers/LiveStatisticsHistory.h"

#include "StatisticsFixtures.h"

namespace
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // Sets only the two metrics the sort cases need. Table columns 0 and 1 are the id and the
    // colour mask, so metric m is column m + 2: values[0] is column 2 and values[6] is column 8.
    LineageDisplayData row(int64_t lineageId, uint32_t colorMask, double creatures, double createdRate)
    {
        auto result = LineageDisplayData::forLineage(lineageId);
        result.colorMask = colorMask;
        result.values[0] = creatures;
        result.values[6] = createdRate;
        return result;
    }

    std::vector<int64_t> ids(std::vector<LineageDisplayData> const& rows)
    {
        std::vector<int64_t> result;
        for (auto const& row : rows) {
            result.emplace_back(row.lineageId);
        }
        return result;
    }
}

TEST(LineageTableSortTests, eachColumnSortsBothWaysWithMissingValuesLastAndTiesByLineage)
{
    struct Case
    {
        int column;
        bool ascending;
        std::vector<int64_t> expectedIds;
    };
    // Equal values are ordered by ascending id in both directions: lineages 2 and 3 share mask 2
    // and give 4, 2, 3, 1 when descending. In column 8, lineages 3 and 4 have no rate and stay
    // last either way. Column 11 is set in no row, so only the ids decide.
    std::vector<Case> const cases = {
        {0, true, {1, 2, 3, 4}},
        {0, false, {4, 3, 2, 1}},
        {1, true, {1, 2, 3, 4}},
        {1, false, {4, 2, 3, 1}},
        {2, true, {4, 2, 3, 1}},
        {2, false, {1, 2, 3, 4}},
        {8, true, {2, 1, 3, 4}},
        {8, false, {1, 2, 3, 4}},
        {11, true, {1, 2, 3, 4}},
        {11, false, {1, 2, 3, 4}},
    };
    for (auto const& [column, ascending, expectedIds] : cases) {
        // Built anew for each case, since sorting works in place, and in an order that matches
        // none of the expected ones.
        std::vector<LineageDisplayData> rows = {row(3, 2, 5, NaN), row(1, 1, 7, 2), row(4, 4, 1, NaN), row(2, 2, 5, 1)};
        sortLineageDisplayData(rows, column, ascending);
        EXPECT_EQ(expectedIds, ids(rows)) << "column " << column << (ascending ? " ascending" : " descending");
    }
}

TEST(LineageTableSortTests, headerClicksFlipTheSortColumnOrStartIdsAscendingAndMetricsDescending)
{
    // A click on the current column flips its direction. A click on another column ignores the old
    // direction: columns 0 and 1 start ascending, a metric such as column 5 descending.
    EXPECT_EQ((SortState{1, true}), sortStateAfterHeaderClick({1, false}, 1));
    EXPECT_EQ((SortState{0, true}), sortStateAfterHeaderClick({1, false}, 0));
    EXPECT_EQ((SortState{1, true}), sortStateAfterHeaderClick({5, false}, 1));
    EXPECT_EQ((SortState{5, false}), sortStateAfterHeaderClick({0, true}, 5));
    EXPECT_EQ((SortState{5, true}), sortStateAfterHeaderClick({5, false}, 5));
}

TEST(LineageTableSelectionTests, plainClicksSelectOneLineageAndCtrlClicksToggle)
{
    std::set<int64_t> selected = {1, 2};
    // A plain click drops the earlier selection, here 1 and 2. With the flag set, 5 is added to
    // the 3, and a further click on 3 removes it again.
    selectLineage(selected, 3, false);
    EXPECT_EQ((std::set<int64_t>{3}), selected);
    selectLineage(selected, 5, true);
    EXPECT_EQ((std::set<int64_t>{3, 5}), selected);
    selectLineage(selected, 3, true);
    EXPECT_EQ((std::set<int64_t>{5}), selected);
}

TEST(LineageMetricsTests, averagesAndRatesHandleMissingDivisorsAndEarlierPoints)
{
    DataPoint point{
        .numCreatures = 4,
        .numGenomes = 2,
        .sumNumCells = 12,
        .sumGenerations = 8,
        .sumGenomeNodes = 10,
        .sumMeanMutationRates = 0.5,
        .energy = 99,
        .createdCreatures = 30,
        .accumulatedMutations = 6,
        .accumulatedAttackEnergy = 40,
        .accumulatedMuscleDistance = 8};
    // The created creatures grow by 20, the mutations fall by 1, the attack energy grows by 40 and
    // the muscle distance does not change, so each rate takes a different path.
    auto earlier = point;
    earlier.createdCreatures = 10;
    earlier.accumulatedMutations = 7;
    earlier.accumulatedAttackEnergy = 0;
    earlier.accumulatedMuscleDistance = 8;

    // Averages divide by creatures or genomes: 12 / 4 = 3 cells, 10 / 2 = 5 nodes, 8 / 4 = 2
    // generations, 0.5 / 2 = 0.25. Over a distance of 2 the created creatures give 20 / 2 = 10 and
    // the attack energy, also shared among 4 creatures, 40 / 2 / 4 = 5. A counter that went down
    // has no rate, hence NaN; one that stood still has rate 0.
    std::vector<double> expected = {4, 3, 5, 2, 0.25, 99, 10, NaN, 5, 0};
    for (int metric = 0; metric < NumLineageMetrics; ++metric) {
        auto value = calcMetricValue(point, earlier, 2, metric);
        if (std::isnan(expected[metric])) {
            EXPECT_TRUE(std::isnan(value)) << metric;
        } else {
            EXPECT_DOUBLE_EQ(expected[metric], value) << metric;
        }
    }
    // From metric 6 on the values are rates: they need an earlier point and a distance above 0, or
    // they are missing.
    for (int metric = 6; metric < NumLineageMetrics; ++metric) {
        EXPECT_TRUE(std::isnan(calcMetricValue(point, std::nullopt, 2, metric))) << metric;
        EXPECT_TRUE(std::isnan(calcMetricValue(point, point, 0, metric))) << metric;
    }
    // Without creatures or genomes an average is 0, while a rate per creature is missing. An index
    // past the last metric, such as 10, yields 0.
    DataPoint empty;
    EXPECT_EQ(0.0, calcMetricValue(empty, std::nullopt, 0, 1));
    EXPECT_EQ(0.0, calcMetricValue(empty, std::nullopt, 0, 2));
    EXPECT_TRUE(std::isnan(calcMetricValue(empty, empty, 1, 8)));
    EXPECT_EQ(0.0, calcMetricValue(point, earlier, 1, 10));
}

TEST(LineageMetricsTests, figuresShowMissingAndHugeValuesByWord)
{
    EXPECT_EQ("-", formatFigure(NaN, 2));
    // 3.5e38 is finite as a double but lies above the largest float, about 3.4e38, and is shown as
    // a word.
    EXPECT_EQ("infinity", formatFigure(3.5e38, 0));
    EXPECT_EQ("1,234.5", formatFigure(1234.5, 1));
    EXPECT_EQ(" / 12,345", formatCreatureTotalSuffix(12345));
}

TEST(LineageMetricsTests, lineageColorsComeFromTheIdAndShiftPerMetric)
{
    auto color = lineageColor(0, 0);
    EXPECT_NEAR(0.9f, color.r, 1e-5f);
    EXPECT_NEAR(0.3645f, color.g, 1e-5f);
    EXPECT_NEAR(0.3645f, color.b, 1e-5f);
    EXPECT_EQ(1.0f, color.a);
    // 0x100000007 is 2^32 + 7; its lower 32 bits are 7, and it gets the same colour as 7.
    EXPECT_EQ(lineageColor(0x100000007, 3), lineageColor(7, 3));
    EXPECT_NE(lineageColor(7, 0), lineageColor(7, 1));
}

// A history of two points, 2,000 time steps apart. Lineage 2 appears with two colour masks, so its
// entries have to be merged, and lineage 3 exists only at the second point, so it has nothing to
// be compared with.
class LineageTableTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _history.clear();
        _history.add(
            createRawStatistics({
                {.lineageId = 1, .colorMask = 1, .numCreatures = 3, .createdCreatures = 10},
                {.lineageId = 2, .colorMask = 2, .numCreatures = 2, .createdCreatures = 4},
                {.lineageId = 2, .colorMask = 3, .numCreatures = 1},
            }),
            0);
        _history.add(
            createRawStatistics({
                {.lineageId = 1, .colorMask = 1, .numCreatures = 4, .createdCreatures = 16},
                {.lineageId = 2, .colorMask = 2, .numCreatures = 2, .createdCreatures = 8},
                {.lineageId = 2, .colorMask = 3, .numCreatures = 1, .createdCreatures = 1},
                {.lineageId = 3, .colorMask = 4, .numCreatures = 5},
            }),
            2000);
    }

    LiveStatisticsHistory _history;
    LineageTableData _table;
};

TEST_F(LineageTableTests, allColorsListEveryLineageWithRatesAgainstTheReferencePoint)
{
    _table.update(_history.getPoints(), AllCustomizationColors, 0, true);
    auto const& rows = _table.getRows();
    ASSERT_EQ((std::vector<int64_t>{1, 2, 3}), ids(rows));
    EXPECT_EQ(4.0, rows[0].values[0]);
    // Lineage 1 goes from 10 to 16 created creatures in 2,000 steps: 6 / 2 = 3. Lineage 2 sums
    // both of its masks: (8 + 1 - 4) / 2 = 2.5.
    EXPECT_DOUBLE_EQ(3.0, rows[0].values[6]);
    EXPECT_DOUBLE_EQ(2.5, rows[1].values[6]);
    EXPECT_TRUE(std::isnan(rows[2].values[6]));
    EXPECT_EQ(3u, rows[1].colorMask);
    EXPECT_EQ(3.0, rows[1].countedCreatures.total);
    // Counted per mask bit: the first colour occurs in lineages 1 and 2, the second in lineage 2
    // only, the third in lineage 3. A lineage with several masks counts once per colour.
    EXPECT_EQ((std::array<uint64_t, NumCustomizationColors>{2, 1, 1, 0, 0, 0, 0, 0, 0, 0}), _table.getNumLineagesPerColor());

    auto const& all = _table.getAllLineages();
    // The id -1 marks the row that sums up all lineages. Its 12 creatures are 4 + 2 + 1 + 5.
    EXPECT_EQ(-1, all.lineageId);
    EXPECT_EQ(12.0, all.values[0]);
    EXPECT_DOUBLE_EQ((25.0 - 14.0) / 2, all.values[6]);
    EXPECT_EQ(7u, all.colorMask);
}

TEST_F(LineageTableTests, aColorFilterCountsOnlyCreaturesWithoutOtherColors)
{
    // The filter is a mask too, and 2 admits the second colour only. The creature with mask 3 also
    // has the first colour, so it is left out of the count and the rate and appears among the
    // uncounted ones.
    _table.update(_history.getPoints(), 2, 0, true);
    auto const& rows = _table.getRows();
    ASSERT_EQ((std::vector<int64_t>{2}), ids(rows));
    EXPECT_EQ(2.0, rows[0].values[0]);
    EXPECT_DOUBLE_EQ(2.0, rows[0].values[6]);
    EXPECT_EQ(2u, rows[0].colorMask);
    EXPECT_EQ(2.0, rows[0].countedCreatures.total);
    EXPECT_EQ(1.0, rows[0].uncountedCreatures.total);
    EXPECT_EQ(1.0, rows[0].uncountedCreatures.perColor[0]);
    // Lineages without counted creatures still count per colour.
    EXPECT_EQ((std::array<uint64_t, NumCustomizationColors>{2, 1, 1, 0, 0, 0, 0, 0, 0, 0}), _table.getNumLineagesPerColor());

    auto const& all = _table.getAllLineages();
    EXPECT_EQ(2.0, all.values[0]);
    EXPECT_EQ(2.0, all.countedCreatures.total);
    // Everything outside the filter: 4 of lineage 1, 1 of lineage 2 and 5 of lineage 3.
    EXPECT_EQ(10.0, all.uncountedCreatures.total);
}

TEST_F(LineageTableTests, anEmptyHistoryListsNothingAndKeepsTheAggregate)
{
    _table.update(_history.getPoints(), AllCustomizationColors, 1, false);
    _history.clear();
    _table.update(_history.getPoints(), AllCustomizationColors, 1, false);
    EXPECT_TRUE(_table.getRows().empty());
    EXPECT_EQ((std::array<uint64_t, NumCustomizationColors>{}), _table.getNumLineagesPerColor());
    // The rows and the counts per colour are emptied, but the aggregate keeps the 12 from the
    // update before the history was cleared.
    EXPECT_EQ(12.0, _table.getAllLineages().values[0]);
}

TEST_F(LineageTableTests, aSinglePointHasNoRates)
{
    // Drops the two points of the fixture, since the single new point must have no earlier one to
    // be compared with.
    _history.clear();
    _history.add(createRawStatistics({{.lineageId = 1, .colorMask = 1, .numCreatures = 3, .createdCreatures = 10}}), 5);
    _table.update(_history.getPoints(), AllCustomizationColors, 1, false);
    ASSERT_EQ(1u, _table.getRows().size());
    EXPECT_TRUE(std::isnan(_table.getRows()[0].values[6]));
    EXPECT_TRUE(std::isnan(_table.getAllLineages().values[6]));
}
