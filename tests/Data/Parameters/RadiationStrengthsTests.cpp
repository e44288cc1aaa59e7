/*
 * The tests cover how RadiationStrengthsService shares out radiation between the base and the
 * sources. The service works on a list in which index 0 is the base and index i is the source with
 * order number i, plus a set of pinned indices. Reading derives the base as what the sources leave
 * of 1, adapting rebalances the list after one change, and applying writes it back to the
 * parameters.
 */
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Data/Parameters/RadiationStrengthsService.h"

namespace
{
    // Builds one source per strength with order numbers 1, 2 and so on. The indices in pinned
    // follow the service's list: {0, 2} pins the base and the second source, which is stored at
    // array index 1.
    SimulationParameters createSources(std::vector<float> const& strengths, std::set<int> const& pinned = {})
    {
        SimulationParameters result;
        result.numSources = static_cast<int>(strengths.size());
        for (int i = 0; i < result.numSources; ++i) {
            result.sourceOrderNumbers[i] = i + 1;
            result.sourceRelativeStrength.sourceValues[i] = {strengths[i], pinned.contains(i + 1)};
        }
        result.baseRelativeStrengthPinned.pinned = pinned.contains(0);
        return result;
    }

    void expectValues(std::vector<float> const& expected, std::vector<float> const& actual)
    {
        // In a helper this assertion leaves just the helper, before the loop could read past the
        // shorter vector; the calling test goes on.
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(expected[i], actual[i], 1e-6f) << "index " << i;
        }
    }
}

TEST(RadiationStrengthsTests, baseStrengthIsTheRemainderOfTheSources)
{
    auto const& service = RadiationStrengthsService::get();

    auto none = service.getStrengths(SimulationParameters());
    expectValues({1.0f}, none.values);
    EXPECT_TRUE(none.pinned.empty());
    EXPECT_EQ(std::set<int>{0}, service.getStrengths(createSources({}, {0})).pinned);

    // The base gets 1 - 0.3 - 0.2 = 0.5. In the next line the sources sum to 1.3, so the base
    // stops at 0 and the sources are not scaled down.
    expectValues({0.5f, 0.3f, 0.2f}, service.getStrengths(createSources({0.3f, 0.2f})).values);
    expectValues({0.0f, 0.7f, 0.6f}, service.getStrengths(createSources({0.7f, 0.6f})).values);
    EXPECT_EQ((std::set<int>{0, 2}), service.getStrengths(createSources({0.7f, 0.3f}, {0, 2})).pinned);
}

TEST(RadiationStrengthsTests, adaptStrengthsRebalancesTheUnpinnedValues)
{
    struct Case
    {
        std::string name;
        std::vector<float> before;
        std::set<int> pinned;
        // Index into the list of strengths, so 0 changes the base.
        int changedIndex;
        float newValue;
        std::vector<float> expected;
    };
    // In the first case 0.6 leaves 0.4 for two values that summed to 0.7, so both are scaled by
    // 4/7. In the second, 0.3 is pinned and the free 0.2 drops to 0, which still limits the
    // changed value to 0.7. In the third, the missing 0.6 goes to the one free value, although it
    // has no proportion to scale. The last two end with the old values.
    std::vector<Case> const cases = {
        {"proportionally", {0.5f, 0.2f, 0.3f}, {}, 2, 0.6f, {0.5f * 4 / 7, 0.2f * 4 / 7, 0.6f}},
        {"excess beyond free lowers the changed value", {0.2f, 0.3f, 0.5f}, {1}, 2, 0.9f, {0.0f, 0.3f, 0.7f}},
        {"free values of zero share the deficit", {0.0f, 0.7f, 0.3f}, {2}, 1, 0.1f, {0.6f, 0.1f, 0.3f}},
        {"all others pinned", {0.2f, 0.3f, 0.5f}, {0, 1}, 2, 0.9f, {0.2f, 0.3f, 0.5f}},
        {"negative value refused", {0.2f, 0.3f, 0.5f}, {}, 1, -0.1f, {0.2f, 0.3f, 0.5f}},
    };
    for (auto const& testCase : cases) {
        RadiationStrengths before{testCase.before, testCase.pinned};
        auto strengths = before;
        // The new value has to be in the list before the call; the service compares it with the
        // untouched state in before.
        strengths.values[testCase.changedIndex] = testCase.newValue;
        RadiationStrengthsService::get().adaptStrengths(strengths, before, testCase.changedIndex);
        SCOPED_TRACE(testCase.name);
        expectValues(testCase.expected, strengths.values);
        EXPECT_EQ(testCase.pinned, strengths.pinned);
    }
}

TEST(RadiationStrengthsTests, addingSourceTakesFromUnpinnedValues)
{
    auto const& service = RadiationStrengthsService::get();
    // The new source gets an equal share of 1/3, and the existing values shrink from 0.5 to 1/3 to
    // keep the sum at 1.
    auto unpinned = service.calcStrengthsForAddingSource({{0.5f, 0.5f}, {}});
    expectValues({1.0f / 3, 1.0f / 3, 1.0f / 3}, unpinned.values);

    // With all values pinned there is nothing to take from, so the new source starts at 0 and is
    // not pinned.
    auto pinned = service.calcStrengthsForAddingSource({{0.5f, 0.5f}, {0, 1}});
    expectValues({0.5f, 0.5f, 0.0f}, pinned.values);
    EXPECT_EQ((std::set<int>{0, 1}), pinned.pinned);
}

TEST(RadiationStrengthsTests, applyStrengthsStoresSourcesAndPinnedFlags)
{
    auto parameters = createSources({0.1f, 0.1f});
    // Sources 1 and 2 go to array elements 0 and 1 as given, although the list sums to 1.5. For
    // the base the test checks the pinned flag, as its strength is derived from the sources.
    RadiationStrengthsService::get().applyStrengths(parameters, {{0.9f, 0.4f, 0.2f}, {0, 2}});
    EXPECT_TRUE(parameters.baseRelativeStrengthPinned.pinned);
    EXPECT_EQ((PinnableValue<float>{0.4f, false}), parameters.sourceRelativeStrength.sourceValues[0]);
    EXPECT_EQ((PinnableValue<float>{0.2f, true}), parameters.sourceRelativeStrength.sourceValues[1]);

    auto unchanged = parameters;
    try {
        // Two sources need three values, so a single one is refused.
        RadiationStrengthsService::get().applyStrengths(parameters, {{1.0f}, {}});
        FAIL();
    } catch (KivoException const& exception) {
        EXPECT_STREQ("CHECK failed with expression: parameters.numSources + 1 == strengths.values.size()", exception.what());
    }
    // The size is checked before anything is written, so a refused call leaves the parameters as
    // they were.
    EXPECT_EQ(unchanged, parameters);
}

TEST(RadiationStrengthsTests, relativeStrengthByOrderNumber)
{
    auto const& service = RadiationStrengthsService::get();

    auto parameters = createSources({0.5f, 0.5f});
    // The sources sum to 1, so the base starts at 0. Raising it to 0.4 leaves 0.6, which the two
    // equal sources share as 0.3 each.
    service.setStrength(0.4f, parameters, 0);
    EXPECT_NEAR(0.4f, service.getStrength(parameters, 0), 1e-6f);
    EXPECT_NEAR(0.3f, service.getStrength(parameters, 1), 1e-6f);
    EXPECT_NEAR(0.3f, service.getStrength(parameters, 2), 1e-6f);
    // Setting a strength does not pin the value, neither for the base nor for a source.
    EXPECT_FALSE(parameters.baseRelativeStrengthPinned.pinned);
    EXPECT_FALSE(parameters.sourceRelativeStrength.sourceValues[0].pinned);

    auto overfull = createSources({0.7f, 0.6f});
    EXPECT_EQ(0.0f, service.getStrength(overfull, 0));
    EXPECT_EQ(0.6f, service.getStrength(overfull, 2));

    // With two sources the valid order numbers are 0 to 2, so 3 belongs to no location.
    EXPECT_THROW(service.setStrength(0.1f, parameters, 3), KivoException);
}
