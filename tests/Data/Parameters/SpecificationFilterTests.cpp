/*
 * Checks how a search text narrows the parameter specification. Each result comes from the filter
 * helper, which runs the service on the full specification, and findGroup and entryNames then pick
 * out what the assertions need. A match on a group name keeps the group as it is, while a match on
 * entry names keeps only the matching entries of that group.
 */
#include <gtest/gtest.h>

#include "Data/Parameters/SpecificationFilterService.h"

namespace
{
    // Takes an optional so that tests can tell a missing text from an empty one. The result is a
    // new specification, owned by the caller.
    ParametersSpec filter(std::optional<std::string> const& text)
    {
        return SpecificationFilterService::get().filterSpec(SimulationParameters::getSpec(), ParametersFilter{text});
    }

    // Returns a pointer into the given specification, or null if no group has exactly this name.
    // Keep the filter result in a local variable first, since a pointer into a temporary would
    // dangle.
    ParameterGroupSpec const* findGroup(ParametersSpec const& spec, std::string const& name)
    {
        for (auto const& group : spec.groups) {
            if (group.name == name) {
                return &group;
            }
        }
        return nullptr;
    }

    std::vector<std::string> entryNames(ParameterGroupSpec const& group)
    {
        std::vector<std::string> result;
        for (auto const& spec : group.parameters) {
            result.emplace_back(spec.name);
        }
        return result;
    }
}

TEST(SpecificationFilterTests, inactiveFilterKeepsTheWholeSpecification)
{
    EXPECT_EQ(SimulationParameters::getSpec(), filter(std::nullopt));
    EXPECT_EQ(SimulationParameters::getSpec(), filter(""));
    EXPECT_FALSE(ParametersFilter{""}.isActive());
    EXPECT_EQ(ParametersFilter{}, ParametersFilter{std::nullopt});
    // Both filters are inactive and give the same result, but equality compares the stored text,
    // so an empty text differs from none.
    EXPECT_NE(ParametersFilter{""}, ParametersFilter{});
    EXPECT_EQ(0, std::hash<ParametersFilter>()(ParametersFilter{}));
}

TEST(SpecificationFilterTests, matchingGroupIsCopiedWhole)
{
    // The upper-case text still finds its group, so matching ignores case.
    auto result = filter("MUSCLE");
    ASSERT_EQ(1, result.groups.size());
    // The index is a position in the full specification. A group inserted before it shifts the
    // number.
    EXPECT_EQ(SimulationParameters::getSpec().groups.at(21), result.groups.front());
}

TEST(SpecificationFilterTests, entriesPassByTheirNames)
{
    auto result = filter("radius");
    auto detonator = findGroup(result, "Cell type: Detonator");
    ASSERT_TRUE(detonator);
    EXPECT_EQ(std::vector<std::string>{"Blast radius"}, entryNames(*detonator));
    ASSERT_TRUE(findGroup(result, "Cell type: Sensor"));
    EXPECT_EQ(std::vector<std::string>{"Radius"}, entryNames(*findGroup(result, "Cell type: Sensor")));
    ASSERT_TRUE(findGroup(result, "Cell type: Reconnector"));
    EXPECT_FALSE(findGroup(result, "Cell type: Muscle"));
    for (auto const& group : result.groups) {
        for (auto const& spec : group.parameters) {
            EXPECT_TRUE(spec.visible) << spec.name;
        }
    }
}

TEST(SpecificationFilterTests, alternativeEntryPassesThroughItsNestedEntries)
{
    // The text matches neither the group nor its top-level entry, only an entry nested in one
    // alternative. The enclosing entry survives as the path to it.
    auto result = filter("core radius");
    auto shape = findGroup(result, "Shape");
    ASSERT_TRUE(shape);
    ASSERT_EQ(1, shape->parameters.size());
    auto const& alternatives = std::get<AlternativeSpec>(shape->parameters.front().valueSpec).alternatives;
    ASSERT_EQ(2, alternatives.size());
    EXPECT_EQ("Circular", alternatives[0].first);
    ASSERT_EQ(1, alternatives[0].second.size());
    EXPECT_EQ("Core radius", alternatives[0].second.front().name);
    // An alternative without a match stays with an empty list, so the choices keep their number
    // and order.
    EXPECT_EQ("Rectangular", alternatives[1].first);
    EXPECT_TRUE(alternatives[1].second.empty());
}

TEST(SpecificationFilterTests, hiddenEntryIsShownOnlyWhenItsOwnNameMatches)
{
    // A match on the entry's own name turns its visible flag on. A match on the group name copies
    // the group unchanged, so the same entry stays hidden there.
    auto byEntry = filter("friction");
    auto motion = findGroup(byEntry, "Physics: Motion");
    ASSERT_TRUE(motion);
    EXPECT_EQ((std::vector<std::string>{"Friction", "Inner friction"}), entryNames(*motion));
    EXPECT_TRUE(motion->parameters.at(1).visible);

    auto byGroup = filter("physics");
    auto hidden = findGroup(byGroup, "Physics: Motion")->parameters.at(5);
    EXPECT_EQ("Inner friction", hidden.name);
    EXPECT_FALSE(hidden.visible);
}

TEST(SpecificationFilterTests, remainingGroupKeepsTooltipAndToggleAndOthersVanish)
{
    // Matches an entry of the last group only. The reduced group must still carry the tooltip and
    // expert toggle of its source.
    auto result = filter("target color");
    ASSERT_EQ(1, result.groups.size());
    auto const& group = result.groups.front();
    EXPECT_EQ(SimulationParameters::getSpec().groups.back().tooltip, group.tooltip);
    EXPECT_EQ(SimulationParameters::getSpec().groups.back().expertToggle, group.expertToggle);

    // No name can contain a text longer than itself, so every group loses all its entries and is
    // dropped.
    EXPECT_TRUE(filter("a text that is longer than every name of every group and entry").groups.empty());
    EXPECT_EQ(26, SimulationParameters::getSpec().groups.size());
}
