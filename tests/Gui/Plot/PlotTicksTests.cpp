/*
 * Checks that Plot::calcTicks returns multiples of a round step within the closed range, with the
 * target count only a guide.
 */
#include <gtest/gtest.h>

#include "Gui/Plot/PlotTicks.h"

TEST(PlotTicksTests, ticksAreRoundMultiplesInsideTheRange)
{
    struct Case
    {
        double min;
        double max;
        int targetCount;
        std::vector<double> expected;
    };
    // From 3 to 17 a step of 10 leaves the single tick 10 despite a target of 3. An empty or
    // reversed range gives no ticks.
    std::vector<Case> const cases = {
        {0, 1, 6, {0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}},
        {-15000, 5000, 7, {-15000, -10000, -5000, 0, 5000}},
        {3, 17, 3, {10}},
        {0, 1000, 4, {0, 500, 1000}},
        {5, 5, 4, {}},
        {7, 1, 4, {}},
    };
    for (auto const& [min, max, targetCount, expected] : cases) {
        auto ticks = Plot::calcTicks(min, max, targetCount);
        ASSERT_EQ(expected.size(), ticks.size()) << min << " " << max;
        for (size_t index = 0; index < ticks.size(); ++index) {
            EXPECT_DOUBLE_EQ(expected[index], ticks[index]) << min << " " << max;
        }
    }
}
