/*
 * Checks the defaults and equality of SimulationDesc, and the + and / operators of the statistics
 * types it stores. Adding entries and dividing the sum by a number yields a mean. Times and
 * DataPoint values take part in that arithmetic, whereas the lineage mask, representative and
 * generation are merged by rules of their own and survive a division unchanged.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/SimulationDesc.h"

TEST(SimulationDescTests, defaultSimulationIsAnEmptyWorldOf1000By1000)
{
    SimulationDesc simulation;
    EXPECT_EQ(0, simulation._timestep);
    EXPECT_EQ(std::chrono::milliseconds(0), simulation._realTime);
    EXPECT_EQ(4.0f, simulation._zoom);
    // The default view centre is the middle of the default world, 1000 / 2 in both directions, so
    // the two defaults belong together.
    EXPECT_EQ((RealVector2D{500, 500}), simulation._center);
    EXPECT_EQ((IntVector2D{1000, 1000}), simulation._worldSize);
    EXPECT_EQ(SimulationParameters(), simulation._parameters);
    EXPECT_EQ(ContentDesc(), simulation._content);
    EXPECT_TRUE(simulation._statistics.timeline.empty());
    EXPECT_TRUE(simulation._statistics.lineageTimelines.empty());
}

TEST(SimulationDescTests, equalityCoversContentAndStatistics)
{
    SimulationDesc simulation;
    auto copy = simulation;
    EXPECT_EQ(simulation, copy);

    copy._content._energies.push_back(EnergyDesc());
    EXPECT_NE(simulation, copy);

    // Resetting the copy before the next change ensures that a single difference causes the
    // inequality.
    copy = simulation;
    copy._statistics.lineageTimelines[3] = {LineageTimelineEntry()};
    EXPECT_NE(simulation, copy);

    copy = simulation;
    copy._realTime = std::chrono::milliseconds(1);
    EXPECT_NE(simulation, copy);
}

TEST(StatisticsHistoryDataTests, dataPointsAddAndDivideFieldByField)
{
    // The values are positional and all different, so a field that is skipped or mixed up in an
    // operator gives a wrong number. A field appended to DataPoint would need a further value here
    // to be covered.
    DataPoint a{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    DataPoint b{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
    EXPECT_EQ((DataPoint{11, 22, 33, 44, 55, 66, 77, 88, 99, 110, 121}), a + b);
    EXPECT_EQ((DataPoint{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}), b / 2);
}

TEST(StatisticsHistoryDataTests, lineageSumKeepsTheRepresentativeOfTheMoreAdvancedSide)
{
    // Id 0 means that a side has no representative, so the other side's id wins whatever the
    // generations are. Otherwise the higher generation wins, and a tie keeps the left operand.
    // With a = (5, generation 1) and b = (0, generation 9), the sum keeps id 5 but takes
    // generation 9, so the two fields can come from different sides.
    struct RepresentativeCase
    {
        std::string name;
        uint64_t representativeA;
        uint32_t generationA;
        uint64_t representativeB;
        uint32_t generationB;
        uint64_t expected;
    };
    for (auto const& [name, representativeA, generationA, representativeB, generationB, expected] : std::vector<RepresentativeCase>{
             {"b is more advanced", 5, 1, 6, 2, 6},
             {"a is more advanced", 5, 3, 6, 2, 5},
             {"equal generations keep a", 5, 2, 6, 2, 5},
             {"a has none", 0, 9, 6, 2, 6},
             {"b has none", 5, 1, 0, 9, 5},
         }) {
        // Masks 1 and 4 have no bit in common, and the sum must carry both, which gives 5.
        LineageDataPoint a{
            .customizationMask = 1, .representativeCellId = representativeA, .maxGeneration = generationA, .values = DataPoint{.numCreatures = 1}};
        LineageDataPoint b{
            .customizationMask = 4, .representativeCellId = representativeB, .maxGeneration = generationB, .values = DataPoint{.numCreatures = 2}};
        auto sum = a + b;
        EXPECT_EQ(expected, sum.representativeCellId) << name;
        EXPECT_EQ(5u, sum.customizationMask) << name;
        EXPECT_EQ(std::max(generationA, generationB), sum.maxGeneration) << name;
        EXPECT_EQ(3.0, sum.values.numCreatures) << name;
    }

    LineageDataPoint point{.customizationMask = 3, .representativeCellId = 8, .maxGeneration = 4, .values = DataPoint{.energy = 10}};
    // Division scales the nested values, here 10 / 2 = 5. Halving a mask or an id would produce a
    // different, meaningless one.
    auto halved = point / 2;
    EXPECT_EQ(3u, halved.customizationMask);
    EXPECT_EQ(8u, halved.representativeCellId);
    EXPECT_EQ(4u, halved.maxGeneration);
    EXPECT_EQ(5.0, halved.values.energy);
}

TEST(StatisticsHistoryDataTests, timelineEntriesMergeTheirCustomizations)
{
    TimelineEntry a;
    a.time = 10;
    a.realTime = 100;
    // Key 2 occurs in both entries and must add up to 2 + 5 = 7. Keys 1 and 4 occur on one side
    // each and must be carried over unchanged.
    a.customizations = {{1, DataPoint{.numCreatures = 1}}, {2, DataPoint{.numCreatures = 2}}};
    TimelineEntry b;
    b.time = 20;
    b.realTime = 300;
    b.customizations = {{2, DataPoint{.numCreatures = 5}}, {4, DataPoint{.numCreatures = 7}}};

    auto sum = a + b;
    EXPECT_EQ(30, sum.time);
    EXPECT_EQ(400, sum.realTime);
    ASSERT_EQ(3, sum.customizations.size());
    EXPECT_EQ(1, sum.customizations.at(1).numCreatures);
    EXPECT_EQ(7, sum.customizations.at(2).numCreatures);
    EXPECT_EQ(7, sum.customizations.at(4).numCreatures);

    auto mean = sum / 2;
    EXPECT_EQ(15, mean.time);
    EXPECT_EQ(200, mean.realTime);
    // 7 / 2 must stay 3.5, so averaged creature counts are not rounded to whole numbers.
    EXPECT_EQ(3.5, mean.customizations.at(2).numCreatures);

    LineageTimelineEntry lineageA{.time = 2, .realTime = 4, .values = LineageDataPoint{.values = DataPoint{.energy = 6}}};
    // The sum holds time 4, real time 8 and energy 12, and dividing by 4 gives 1, 2 and 3. This
    // shows that both operators reach through the two nested values members.
    auto lineageMean = (lineageA + lineageA) / 4;
    EXPECT_EQ(1, lineageMean.time);
    EXPECT_EQ(2, lineageMean.realTime);
    EXPECT_EQ(3, lineageMean.values.values.energy);
}
