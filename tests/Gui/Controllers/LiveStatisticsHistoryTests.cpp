/*
 * Feeds a LiveStatisticsHistory hand-picked time steps and checks which points survive its
 * thinning, which of them keep their lineage details, and what is dropped when time goes back.
 * Most additions reuse one fixed raw record, so the time step is what varies. The helpers reduce
 * the points to plain vectors, so a mismatch shows the whole sequence and not just one element.
 */
#include <gtest/gtest.h>

#include "Gui/Controllers/LiveStatisticsHistory.h"

#include "StatisticsFixtures.h"

class LiveStatisticsHistoryTests : public ::testing::Test
{
protected:
    void SetUp() override { _history.clear(); }

    std::vector<double> timesteps() const
    {
        std::vector<double> result;
        for (auto const& point : _history.getPoints()) {
            result.emplace_back(point.time);
        }
        return result;
    }

    // Works as a probe for details because _raw contains a lineage: an empty list on a point made
    // from it means the details were removed later.
    std::vector<bool> hasDetails() const
    {
        std::vector<bool> result;
        for (auto const& point : _history.getPoints()) {
            result.emplace_back(!point.lineageKeyDataPoints.empty());
        }
        return result;
    }

    StatisticsRawData const _raw = createRawStatistics({{.lineageId = 1, .colorMask = 1, .numCreatures = 3, .createdCreatures = 5}});
    LiveStatisticsHistory _history;
};

TEST_F(LiveStatisticsHistoryTests, thinningKeepsTheWindowAndOneLeadInPoint)
{
    for (uint64_t timestep = 0; timestep <= 200000; timestep += 10000) {
        _history.add(_raw, timestep);
    }
    // This addition thins by the newest point so far, 200,000: the window begins at 100,000, and
    // 90,000 stays as its lead-in.
    _history.add(_raw, 200500);
    std::vector<double> expected;
    for (double timestep = 90000; timestep <= 200000; timestep += 10000) {
        expected.emplace_back(timestep);
    }
    expected.emplace_back(200500);
    EXPECT_EQ(expected, timesteps());
}

TEST_F(LiveStatisticsHistoryTests, leadInPointLiesAtLeastTheGapBeforeTheWindow)
{
    for (uint64_t timestep : {0, 500, 1000, 1600, 1900, 101500, 101600}) {
        _history.add(_raw, timestep);
    }
    // Thinning before the last addition: the window up to 101,500 starts at 1,600; 1,000 lies less than 1,000
    // before it, so 500 is the lead-in and only 0 goes.
    EXPECT_EQ((std::vector<double>{500, 1000, 1600, 1900, 101500, 101600}), timesteps());
}

TEST_F(LiveStatisticsHistoryTests, atMost20000PointsAreKeptBeforeAnAddition)
{
    // Thinning comes before the append: the last addition cuts the history to 20,000 points, 4,999
    // to 24,998, and then adds 24,999, which makes 20,001.
    for (uint64_t timestep = 0; timestep < 25000; ++timestep) {
        _history.add(_raw, timestep);
    }
    EXPECT_EQ(20001u, _history.getPoints().size());
    EXPECT_EQ(4999.0, _history.getPoints().front().time);
    EXPECT_EQ(24999.0, _history.getPoints().back().time);
}

TEST_F(LiveStatisticsHistoryTests, goingBackInTimeDropsTheNewerPointsAndTheAccumulatedTotals)
{
    _history.add(_raw, 100);
    _history.add(_raw, 200);
    // The lineage disappears: its created creatures stay in the totals of its colour set.
    _history.add(createRawStatistics({}), 300);
    EXPECT_EQ(5.0, _history.getPoints().back().customizations.at(1).createdCreatures);

    // 150 lies before 200 and 300, so both go and 100 stays. The 5 creatures carried over from the
    // vanished lineage go with them.
    _history.add(createRawStatistics({}), 150);
    EXPECT_EQ((std::vector<double>{100, 150}), timesteps());
    EXPECT_FALSE(_history.getPoints().back().customizations.contains(1));
}

TEST_F(LiveStatisticsHistoryTests, detailsStayOnlyForTheNewestThousandTimestepsAndTheLastOfEqualPoints)
{
    for (uint64_t timestep : {0, 500, 1000, 1800, 2000, 2000}) {
        _history.add(_raw, timestep);
    }
    // Point 1,000 is the newest one at least 1,000 time steps older than 2,000: the reference of the rates.
    EXPECT_EQ((std::vector<bool>{false, false, true, true, false, true}), hasDetails());
    // Losing details does not remove a point: both points at 2,000 remain, the earlier one without
    // details.
    EXPECT_EQ(6u, _history.getPoints().size());
}
