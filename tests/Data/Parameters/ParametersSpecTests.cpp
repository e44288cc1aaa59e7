/*
 * These tests pin down the parameter specification that SimulationParameters::getSpec() returns:
 * its groups, entry counts, names, bounds, tooltips and the members its entries refer to. Two
 * helpers read that one shared object, findEntry by group and entry name and countNestedEntries by
 * recursion through alternatives. A second pair, byteRange and collectMembers, turns member
 * references into byte offsets, so that the last big test can compare the entries with the memory
 * layout of SimulationParameters. The final test leaves the specification aside and checks how
 * resolveBound turns a bound into numbers for a given world size.
 */
#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/SpecificationService.h"

namespace
{
    // Counts the entries below the alternatives of the given specs, at any depth, but not the
    // given specs themselves. An alternative with two plain entries adds 2; if one of those has
    // alternatives of its own, their entries are added by the recursive call.
    int countNestedEntries(std::vector<ParameterSpec> const& specs)
    {
        int result = 0;
        for (auto const& spec : specs) {
            if (auto alternativeSpec = std::get_if<AlternativeSpec>(&spec.valueSpec)) {
                for (auto const& [name, entries] : alternativeSpec->alternatives) {
                    result += static_cast<int>(entries.size()) + countNestedEntries(entries);
                }
            }
        }
        return result;
    }

    // Looks at the top-level entries of a group and does not descend into alternatives. The group
    // name is needed because entry names repeat: "Energy cost" exists for attacker and injector.
    // The result refers into the shared specification, so callers may keep references to its
    // fields. An unknown name throws, which fails the calling test.
    ParameterSpec const& findEntry(std::string const& groupName, std::string const& entryName)
    {
        for (auto const& group : SimulationParameters::getSpec().groups) {
            if (group.name == groupName) {
                for (auto const& spec : group.parameters) {
                    if (spec.name == entryName) {
                        return spec;
                    }
                }
            }
        }
        throw std::runtime_error("no entry " + groupName + " / " + entryName);
    }
}

TEST(ParametersSpecTests, specIsBuiltOnceAndSharedByAllThreads)
{
    // The vector gets its full size before any thread starts and is never resized, so the
    // references captured by the threads stay valid. Each thread writes its own element, which
    // needs no lock.
    std::vector<ParametersSpec const*> addresses(8);
    std::vector<std::thread> threads;
    for (auto& address : addresses) {
        threads.emplace_back([&address] { address = &SimulationParameters::getSpec(); });
    }
    // All threads must be joined before the addresses are read; otherwise the reads would race
    // with the writes.
    for (auto& thread : threads) {
        thread.join();
    }
    for (auto address : addresses) {
        EXPECT_EQ(&SimulationParameters::getSpec(), address);
    }
}

TEST(ParametersSpecTests, groupsInOrderWithTheirEntryCounts)
{
    struct Group
    {
        std::string name;
        // Entries directly in the group, without those inside alternatives.
        int numEntries;
        // Entries inside alternatives, as counted by countNestedEntries. "Force field" has 1
        // direct entry, the field type, and 9 nested ones.
        int numNestedEntries;
    };
    // The order is part of the expectation. A new, moved or removed entry or group needs a
    // matching change here.
    std::vector<Group> const expected = {
        {"General", 5, 0},
        {"Visualization", 15, 0},
        {"Guided energy supply", 8, 0},
        {"Location", 4, 0},
        {"Shape", 3, 4},
        {"Force field", 1, 9},
        {"Physics: Motion", 7, 0},
        {"Physics: Thresholds", 5, 0},
        {"Radiation", 9, 0},
        {"Cell life cycle", 6, 0},
        {"Cell construction", 1, 0},
        {"Spawning points", 1, 0},
        {"Mutations", 1, 0},
        {"Meta-mutations: Properties", 5, 0},
        {"Meta-mutations: Cell identity", 5, 0},
        {"Meta-mutations: Gene structure", 8, 0},
        {"Meta-mutations: Genome structure", 4, 0},
        {"Cell type: Attacker", 6, 0},
        {"Cell type: Digestor", 2, 0},
        {"Cell type: Defender", 2, 0},
        {"Cell type: Injector", 2, 0},
        {"Cell type: Muscle", 4, 0},
        {"Cell type: Sensor", 1, 0},
        {"Cell type: Reconnector", 1, 0},
        {"Cell type: Detonator", 2, 0},
        {"Object color transition rules", 1, 0},
    };
    auto const& groups = SimulationParameters::getSpec().groups;
    // An assertion rather than an expectation, because the loop indexes expected with the
    // positions of groups.
    ASSERT_EQ(expected.size(), groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(expected[i].name, groups[i].name);
        EXPECT_EQ(expected[i].numEntries, groups[i].parameters.size()) << groups[i].name;
        EXPECT_EQ(expected[i].numNestedEntries, countNestedEntries(groups[i].parameters)) << groups[i].name;

        // The last group is expected to have both an expert toggle and a tooltip, and the groups
        // before it neither. Comparing with isLast checks both directions in one statement.
        auto isLast = i + 1 == groups.size();
        EXPECT_EQ(isLast, groups[i].expertToggle != nullptr) << groups[i].name;
        EXPECT_EQ(isLast, groups[i].tooltip.has_value()) << groups[i].name;
    }
    // The toggle is held indirectly: dereferencing it gives a pointer to a member of
    // SimulationParameters, which can be compared without an instance.
    EXPECT_EQ(&SimulationParameters::colorTransitionRulesToggle, *groups.back().expertToggle);
}

TEST(ParametersSpecTests, defaultEntryIsVisibleFloatWithoutMember)
{
    ParameterSpec spec;
    ASSERT_TRUE(std::holds_alternative<FloatSpec>(spec.valueSpec));
    auto const& floatSpec = std::get<FloatSpec>(spec.valueSpec);
    EXPECT_TRUE(spec.visible);
    EXPECT_EQ("%.3f", floatSpec.format);
    EXPECT_EQ(0.0f, std::get<float>(floatSpec.min));
    EXPECT_EQ(0.0f, std::get<float>(floatSpec.max));
    // The monostate alternative stands for "no member bound"; collectMembers relies on the same
    // convention.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(floatSpec.member));
    // Without a member there is no value to show or edit, so the entry is unavailable for the
    // base, layers and sources alike.
    for (auto locationType : {LocationType::Base, LocationType::Layer, LocationType::Source}) {
        EXPECT_FALSE(SpecificationService::get().isAvailable(spec, locationType));
    }
}

TEST(ParametersSpecTests, onlyInnerFrictionIsHidden)
{
    for (auto const& group : SimulationParameters::getSpec().groups) {
        for (auto const& spec : group.parameters) {
            // Compares two booleans, so the test fails both when "Inner friction" becomes visible
            // and when another direct entry of a group becomes hidden.
            EXPECT_EQ(group.name == "Physics: Motion" && spec.name == "Inner friction", !spec.visible) << spec.name;
        }
    }
}

TEST(ParametersSpecTests, specialSettingsOfSingleEntries)
{
    auto const& normalEnergy = std::get<FloatSpec>(findEntry("Cell life cycle", "Normal energy").valueSpec);
    // The lower bound is itself a member with a value per colour, not a fixed number. std::get
    // also checks the type: it throws if the variant holds a reference to another kind of member.
    EXPECT_EQ(&SimulationParameters::minCellEnergy, *std::get<MemberRef<BaseLayerParameter<ColorVector<float>>>>(normalEnergy.lowerBoundMember));

    auto const& sourceStrength = std::get<FloatSpec>(findEntry("General", "Relative strength").valueSpec);
    auto const& baseStrength = std::get<FloatSpec>(findEntry("Radiation", "Relative strength").valueSpec);
    // Two empty optionals compare equal, so the presence of the accessor has to be asserted before
    // the comparison below means anything.
    ASSERT_TRUE(sourceStrength.getterSetter.has_value());
    EXPECT_EQ(sourceStrength.getterSetter, baseStrength.getterSetter);

    auto const& corePosition = std::get<Float2Spec>(findEntry("Location", "Position (x,y)").valueSpec);
    EXPECT_TRUE(corePosition.mousePicker);
    // The maximum is a marker that is resolved against the world size later, so no number can be
    // compared here.
    EXPECT_TRUE(std::holds_alternative<WorldSizeBound>(corePosition.max));

    auto const& energyAmount = std::get<FloatSpec>(findEntry("Guided energy supply", "External energy amount").valueSpec);
    EXPECT_EQ(100000000.0f, std::get<float>(energyAmount.max));
    EXPECT_TRUE(energyAmount.infinity);
    EXPECT_TRUE(energyAmount.logarithmic);
    EXPECT_EQ("%.0f", energyAmount.format);

    // The two entries share a name but not their range and format: up to 1 with five decimals
    // here, up to 1000 with three decimals for the injector.
    auto const& attackerCost = std::get<FloatSpec>(findEntry("Cell type: Attacker", "Energy cost").valueSpec);
    auto const& injectorCost = std::get<FloatSpec>(findEntry("Cell type: Injector", "Energy cost").valueSpec);
    EXPECT_EQ("%.5f", attackerCost.format);
    EXPECT_EQ(1.0f, std::get<float>(attackerCost.max));
    EXPECT_EQ("%.3f", injectorCost.format);
    EXPECT_EQ(1000.0f, std::get<float>(injectorCost.max));
}

TEST(ParametersSpecTests, alternativesInOrder)
{
    // Collects the names in their stored order. std::get throws if the entry has no alternatives,
    // which fails the test.
    auto alternativeNames = [](ParameterSpec const& spec) {
        std::vector<std::string> result;
        for (auto const& [name, entries] : std::get<AlternativeSpec>(spec.valueSpec).alternatives) {
            result.emplace_back(name);
        }
        return result;
    };
    EXPECT_EQ(
        (std::vector<std::string>{"Energy", "Customization", "Lineage + Customization", "Lineage", "Creature"}),
        alternativeNames(findEntry("Visualization", "Object coloring")));
    EXPECT_EQ((std::vector<std::string>{"Circular", "Rectangular"}), alternativeNames(findEntry("Shape", "Shape")));
    auto const& fieldType = findEntry("Force field", "Field type");
    EXPECT_EQ((std::vector<std::string>{"None", "Radial", "Central", "Linear", "Perlin noise"}), alternativeNames(fieldType));
    // Index 1 is "Radial", as "None" comes first. Its first entry has alternatives itself, which
    // makes this a check of the second nesting level.
    auto const& radial = std::get<AlternativeSpec>(fieldType.valueSpec).alternatives.at(1).second;
    EXPECT_EQ((std::vector<std::string>{"Clockwise", "Counter clockwise"}), alternativeNames(radial.at(0)));
}

// Tooltips are shown to users and served to agents; the bullet is U+F054 of the icon font (3 bytes).
TEST(ParametersSpecTests, longTooltipsHaveTheirExactLengthAndBullets)
{
    struct Case
    {
        std::string group;
        std::string entry;
        // Length in bytes, not characters: a bullet icon counts as 3.
        size_t numBytes;
        int numBullets;
    };
    std::vector<Case> const cases = {
        {"Visualization", "Object coloring", 764, 5},
        {"Cell life cycle", "Normal energy", 701, 4},
        {"Cell life cycle", "Decay rate of dying cells", 427, 3},
    };
    // The pattern includes the space after the icon, so an icon without that space is not counted.
    std::string const bullet = "\xEF\x81\x94 ";
    for (auto const& testCase : cases) {
        auto const& tooltip = *findEntry(testCase.group, testCase.entry).tooltip;
        EXPECT_EQ(testCase.numBytes, tooltip.size()) << testCase.entry;
        int numBullets = 0;
        for (auto pos = tooltip.find(bullet); pos != std::string::npos; pos = tooltip.find(bullet, pos + 1)) {
            // A bullet has to follow an empty line. A bullet within the first two bytes would make
            // pos - 2 wrap around, and substr would then throw.
            EXPECT_EQ("\n\n", tooltip.substr(pos - 2, 2));
            ++numBullets;
        }
        EXPECT_EQ(testCase.numBullets, numBullets) << testCase.entry;
        EXPECT_NE('\n', tooltip.back());
    }
}

TEST(ParametersSpecTests, sigmaTooltipsEmbedTheMutationName)
{
    auto const& tooltip = *findEntry("Meta-mutations: Gene structure", "Copy node section sigma").tooltip;
    EXPECT_EQ(
        "Standard deviation of the Gaussian change of the probability of the copy node section mutations stored in a genome. It only "
        "acts on genomes for which 'Apply meta-mutations' is enabled, and is applied once per offspring.",
        tooltip);
    // The surrounding words are included so that the name is found in its place in the sentence
    // and not elsewhere in the text.
    EXPECT_NE(std::string::npos, findEntry("Meta-mutations: Cell identity", "Void sigma").tooltip->find("the probability of the void mutations stored"));
}

namespace
{
    // A half-open range of offsets within SimulationParameters: begin belongs to the member, end
    // is the first byte after it. The name is used in failure messages.
    struct ByteRange
    {
        size_t begin;
        size_t end;
        std::string name;
    };

    // Takes the offset from the addresses in a real object, because a pointer to member cannot be
    // converted to a number portably. A member of 12 bytes at offset 8 gives the range 8 to 20.
    // The size is that of the whole wrapper, so the values for base, layers and sources inside it
    // count as one member.
    template <typename Wrapper>
    ByteRange byteRange(SimulationParameters const& parameters, Wrapper SimulationParameters::*member, std::string const& name)
    {
        auto begin = static_cast<size_t>(reinterpret_cast<char const*>(&(parameters.*member)) - reinterpret_cast<char const*>(&parameters));
        return {begin, begin + sizeof(Wrapper), name};
    }

    // Appends one range for each entry that has a member, and extends the prefix on the way down,
    // so that a failure names the full path of group, entry, alternative and nested entry.
    // Existing elements of result are kept, which lets the caller gather all groups in one list.
    void
    collectMembers(std::vector<ParameterSpec> const& specs, std::string const& prefix, SimulationParameters const& parameters, std::vector<ByteRange>& result)
    {
        for (auto const& spec : specs) {
            auto name = prefix + "." + spec.name;
            // The outer visit selects the kind of value, the inner one the type of the bound
            // member. The lambda is compiled for each kind, so a new value spec needs a variant
            // called member as well.
            std::visit(
                [&](auto const& valueSpec) {
                    std::visit(
                        [&](auto const& memberRef) {
                            // Has to be decided at compile time, since a monostate cannot be
                            // dereferenced. The decay removes the const reference that would make
                            // the comparison fail.
                            if constexpr (!std::is_same_v<std::decay_t<decltype(memberRef)>, std::monostate>) {
                                result.emplace_back(byteRange(parameters, *memberRef, name));
                            }
                        },
                        valueSpec.member);
                },
                spec.valueSpec);
            // An entry with alternatives can bind a member of its own, handled above, and its
            // nested entries bind further ones. All alternatives are visited, whichever is
            // selected in the parameters.
            if (auto alternativeSpec = std::get_if<AlternativeSpec>(&spec.valueSpec)) {
                for (auto const& [alternativeName, entries] : alternativeSpec->alternatives) {
                    collectMembers(entries, name + "." + alternativeName, parameters, result);
                }
            }
        }
    }
}

// Every member after the bookkeeping is bound by exactly one entry (or is a group's expert toggle), so that
// generic code - clamping, copying, access by name, files - reaches all of them.
TEST(ParametersSpecTests, entriesBindEveryMemberOnce)
{
    SimulationParameters parameters;
    std::vector<ByteRange> ranges = {byteRange(parameters, &SimulationParameters::sourceLocationIds, "bookkeeping")};
    // Stretches the range to the start of the object, so that everything up to and including
    // sourceLocationIds counts as covered without an entry.
    ranges.front().begin = 0;
    for (auto const& group : SimulationParameters::getSpec().groups) {
        collectMembers(group.parameters, group.name, parameters, ranges);
        if (group.expertToggle) {
            ranges.emplace_back(byteRange(parameters, *group.expertToggle, group.name));
        }
    }
    // Entries are listed in display order, which need not be the order of the members in memory.
    // The sweep below needs ascending offsets.
    std::sort(ranges.begin(), ranges.end(), [](auto const& range, auto const& other) { return range.begin < other.begin; });

    size_t covered = 0;
    for (auto const& range : ranges) {
        EXPECT_LE(covered, range.begin) << range.name << " binds a member that is bound already";
        // Smaller gaps are accepted as alignment padding. With a 4-byte alignment, a flag ending
        // at offset 41 and a float starting at 44 leave 3 bytes, which passes; a skipped float
        // leaves at least 4 and fails. If the ranges overlap, the unsigned difference wraps to a
        // huge number, so this check fails too.
        EXPECT_LT(range.begin - covered, alignof(float)) << "unbound bytes before " << range.name;
        covered = range.end;
    }
    EXPECT_LT(sizeof(SimulationParameters) - covered, alignof(float)) << "unbound bytes at the end";
}

TEST(ParametersSpecTests, aWorldSizeBoundStandsForTheLargerExtentOrTheExtentPerAxis)
{
    IntVector2D const worldSize{300, 700};
    // For a single number the larger side counts, here the height of 700. The vector variant below
    // keeps both sides, 300 for x and 700 for y. Variants that already hold a value are returned
    // as they are, whatever the world size.
    EXPECT_EQ(700.0f, resolveBound(std::variant<float, WorldSizeBound>(WorldSizeBound()), worldSize));
    EXPECT_EQ(2.5f, resolveBound(std::variant<float, WorldSizeBound>(2.5f), worldSize));
    EXPECT_EQ((RealVector2D{300.0f, 700.0f}), resolveBound(std::variant<RealVector2D, WorldSizeBound>(WorldSizeBound()), worldSize));
    EXPECT_EQ((RealVector2D{1.0f, 2.0f}), resolveBound(std::variant<RealVector2D, WorldSizeBound>(RealVector2D{1.0f, 2.0f}), worldSize));
}
