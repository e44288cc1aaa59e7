/*
 * Checks how SpecificationService turns a specification entry and an order number into pointers
 * into a SimulationParameters record. The helpers walk the specification, choose the getter that
 * fits the entry's value type and reduce the answer to a set of flags, so entries of all types can
 * go through the same checks. The order number selects the base, a layer or a source, and it has
 * to fit the record built by createParametersWithLocations. Some tests sweep the whole
 * specification, others pin single entries, addresses and group availability.
 */
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/SpecificationService.h"

namespace
{
    // Records which pointers of a ValueRef are set, without its value type. This lets a bool, a
    // float and a color be compared with the same expectation. The defaults describe a reference
    // that leads nowhere.
    struct Resolution
    {
        bool hasValue = false;
        bool hasBaseValue = false;
        bool hasEnabled = false;
        bool hasPinned = false;
        ColorDependence colorDependence = ColorDependence::None;
    };

    template <typename T>
    Resolution toResolution(ValueRef<T> const& ref)
    {
        return {ref.value != nullptr, ref.baseValue != nullptr, ref.enabled != nullptr, ref.pinned != nullptr, ref.colorDependence};
    }

    // Resolves an entry of any value type. The getter is chosen at compile time per alternative of
    // the variant, because each getter takes a different member type and the other calls would not
    // compile. The final branch handles whatever is not named above it, so a new value type needs
    // its own branch before that one.
    Resolution resolve(ParameterSpec const& spec, SimulationParameters& parameters, int orderNumber)
    {
        auto const& service = SpecificationService::get();
        return std::visit(
            [&](auto const& valueSpec) {
                using Spec = std::decay_t<decltype(valueSpec)>;
                if constexpr (std::is_same_v<Spec, BoolSpec>) {
                    return toResolution(service.getBoolRef(valueSpec.member, parameters, orderNumber));
                } else if constexpr (std::is_same_v<Spec, IntSpec>) {
                    return toResolution(service.getIntRef(valueSpec.member, parameters, orderNumber));
                } else if constexpr (std::is_same_v<Spec, FloatSpec>) {
                    return toResolution(service.getFloatRef(valueSpec.member, parameters, orderNumber));
                } else if constexpr (std::is_same_v<Spec, Float2Spec>) {
                    return toResolution(service.getFloat2Ref(valueSpec.member, parameters, orderNumber));
                } else if constexpr (std::is_same_v<Spec, Char64Spec>) {
                    return toResolution(service.getChar64Ref(valueSpec.member, parameters, orderNumber));
                } else if constexpr (std::is_same_v<Spec, AlternativeSpec>) {
                    return toResolution(service.getAlternativeRef(valueSpec.member, parameters, orderNumber));
                } else if constexpr (std::is_same_v<Spec, ColorPickerSpec>) {
                    return toResolution(service.getColorPickerRef(valueSpec.member, parameters, orderNumber));
                } else {
                    return toResolution(service.getColorTransitionRulesRef(valueSpec.member, parameters, orderNumber));
                }
            },
            spec.valueSpec);
    }

    // Visits entries depth first, a parent before those nested in its alternatives. The name
    // passed on is the full path, group.entry.alternative.nested entry, so equal names under two
    // alternatives stay distinct and a failure message shows where the entry sits.
    void forEachEntry(
        std::vector<ParameterSpec> const& specs,
        std::string const& prefix,
        std::function<void(ParameterSpec const&, std::string const&)> const& action)
    {
        for (auto const& spec : specs) {
            action(spec, prefix + "." + spec.name);
            if (auto alternativeSpec = std::get_if<AlternativeSpec>(&spec.valueSpec)) {
                for (auto const& [name, entries] : alternativeSpec->alternatives) {
                    forEachEntry(entries, prefix + "." + spec.name + "." + name, action);
                }
            }
        }
    }

    // One location of each kind: base 0, layer 1, source 2 (layer at index 1 and source at index 2 to catch
    // index mix-ups).
    SimulationParameters createParametersWithLocations()
    {
        SimulationParameters result;
        // Layers and sources share one sequence of order numbers, with 0 left for the base. Here
        // layers hold 1 and 2 and sources 3, 4 and 5, so number 2 leads to layer index 1 and
        // number 5 to source index 2. A number used twice would make the lookup ambiguous.
        result.numLayers = 2;
        result.numSources = 3;
        result.layerOrderNumbers[0] = 1;
        result.layerOrderNumbers[1] = 2;
        result.sourceOrderNumbers[0] = 3;
        result.sourceOrderNumbers[1] = 4;
        result.sourceOrderNumbers[2] = 5;
        return result;
    }

    struct Location
    {
        LocationType type;
        int orderNumber;
    };
    // The order numbers repeat those assigned in createParametersWithLocations, so both have to
    // change together.
    std::vector<Location> const Locations = {{LocationType::Base, 0}, {LocationType::Layer, 2}, {LocationType::Source, 5}};

    // Finds a top-level entry; nested ones are not searched. The location type is part of the key
    // because a group may use one name for different entries at different locations. The result
    // refers into the specification behind getSpec() and is not a copy.
    ParameterSpec const& findEntry(std::string const& groupName, std::string const& entryName, LocationType locationType)
    {
        for (auto const& group : SimulationParameters::getSpec().groups) {
            for (auto const& spec : group.parameters) {
                if (group.name == groupName && spec.name == entryName && SpecificationService::get().isAvailable(spec, locationType)) {
                    return spec;
                }
            }
        }
        // A misspelled name ends the test with a message instead of handing a null reference to
        // the caller.
        throw std::runtime_error("no entry " + groupName + " / " + entryName);
    }
}

TEST(SpecificationServiceTests, everyEntryResolvesExactlyWhereItIsAvailable)
{
    auto parameters = createParametersWithLocations();
    for (auto const& group : SimulationParameters::getSpec().groups) {
        forEachEntry(group.parameters, group.name, [&](ParameterSpec const& spec, std::string const& name) {
            auto numAvailable = 0;
            for (auto const& location : Locations) {
                // The entry is resolved at all three locations, including those where it is not
                // available, since the lookup must then yield empty pointers and not fail.
                auto resolution = resolve(spec, parameters, location.orderNumber);
                auto available = SpecificationService::get().isAvailable(spec, location.type);
                numAvailable += available ? 1 : 0;
                // A pinned pointer alone counts as resolved, because an entry can offer a pin but
                // no value at the base. Hidden entries skip this comparison, but the check after
                // the loop demands that they are available nowhere and that visible ones are
                // available somewhere.
                if (spec.visible) {
                    EXPECT_EQ(available, resolution.hasValue || resolution.hasPinned) << name;
                }
            }
            EXPECT_EQ(spec.visible, numAvailable > 0) << name;
        });
    }
}

TEST(SpecificationServiceTests, namesAreUniquePerGroupAndLocationType)
{
    for (auto const& group : SimulationParameters::getSpec().groups) {
        for (auto const& location : Locations) {
            // A multiset keeps duplicates, so count() exposes a name that was inserted twice. A
            // set would swallow it. Equal names are allowed as long as their entries belong to
            // different location types.
            std::multiset<std::string> names;
            forEachEntry(group.parameters, group.name, [&](ParameterSpec const& spec, std::string const& name) {
                if (SpecificationService::get().isAvailable(spec, location.type)) {
                    names.insert(name);
                }
            });
            for (auto const& name : names) {
                EXPECT_EQ(1, names.count(name)) << name;
            }
        }
    }
}

TEST(SpecificationServiceTests, resolutionByWrapperKind)
{
    struct Case
    {
        std::string group;
        std::string entry;
        Location location;
        Resolution expected;
    };
    // The flags follow the order value, base value, enabled, pinned. Friction shows the usual
    // pattern: at the base only a value, at a layer also the base value and an enabled switch. The
    // force field type has a switch at a layer but no base value, and the relative strength has
    // only a pin at the base and both value and pin at a source.
    std::vector<Case> const cases = {
        {"Physics: Motion", "Friction", Locations[0], {true, false, false, false, ColorDependence::None}},
        {"Physics: Motion", "Friction", Locations[1], {true, true, true, false, ColorDependence::None}},
        {"Radiation", "Relative strength", Locations[0], {false, false, false, true, ColorDependence::None}},
        {"Radiation", "Relative strength", Locations[1], {}},
        {"General", "Relative strength", Locations[2], {true, false, false, true, ColorDependence::None}},
        {"Radiation", "Radiation angle", Locations[2], {true, true, true, false, ColorDependence::None}},
        {"Cell type: Attacker", "Food chain color matrix", Locations[0], {true, false, false, false, ColorDependence::Matrix}},
        {"Cell type: Attacker", "Food chain color matrix", Locations[1], {true, true, true, false, ColorDependence::Matrix}},
        {"Physics: Thresholds", "Maximum distance", Locations[0], {true, false, false, false, ColorDependence::Vector}},
        {"Force field", "Field type", Locations[1], {true, false, true, false, ColorDependence::None}},
        {"Visualization", "Customization colors", Locations[0], {true, false, false, false, ColorDependence::Vector}},
    };
    for (auto const& testCase : cases) {
        auto parameters = createParametersWithLocations();
        // An expectation without value and pin means that the entry does not exist at the tested
        // location, where findEntry would throw. The entry is then looked up at the base but still
        // resolved with the tested order number, as for "Relative strength" at the layer.
        auto const& spec = findEntry(
            testCase.group, testCase.entry, testCase.expected.hasValue || testCase.expected.hasPinned ? testCase.location.type : LocationType::Base);
        auto resolution = resolve(spec, parameters, testCase.location.orderNumber);
        auto const& expected = testCase.expected;
        EXPECT_EQ(expected.hasValue, resolution.hasValue) << testCase.entry;
        EXPECT_EQ(expected.hasBaseValue, resolution.hasBaseValue) << testCase.entry;
        EXPECT_EQ(expected.hasEnabled, resolution.hasEnabled) << testCase.entry;
        EXPECT_EQ(expected.hasPinned, resolution.hasPinned) << testCase.entry;
        EXPECT_EQ(expected.colorDependence, resolution.colorDependence) << testCase.entry;
    }
}

// Compares addresses, not values, since many slots hold equal defaults and a reference to the
// wrong slot would go unnoticed.
TEST(SpecificationServiceTests, pointersAddressTheSlotOfTheLocation)
{
    auto parameters = createParametersWithLocations();
    auto const& service = SpecificationService::get();

    auto const& friction = std::get<FloatSpec>(findEntry("Physics: Motion", "Friction", LocationType::Layer).valueSpec);
    // Order number 2 belongs to layer index 1. Value and switch come from that slot, the base
    // value from the shared base member.
    auto layerRef = service.getFloatRef(friction.member, parameters, 2);
    EXPECT_EQ(&parameters.friction.layerValues[1].value, layerRef.value);
    EXPECT_EQ(&parameters.friction.baseValue, layerRef.baseValue);
    EXPECT_EQ(&parameters.friction.layerValues[1].enabled, layerRef.enabled);

    auto const& angle = std::get<FloatSpec>(findEntry("Radiation", "Radiation angle", LocationType::Source).valueSpec);
    auto sourceRef = service.getFloatRef(angle.member, parameters, 5);
    EXPECT_EQ(&parameters.sourceRadiationAngle.sourceValues[2].value, sourceRef.value);
    // For this source parameter the base pointer is the value pointer itself, so comparing the two
    // values never shows a difference.
    EXPECT_EQ(sourceRef.value, sourceRef.baseValue);

    auto const& foodChain = std::get<FloatSpec>(findEntry("Cell type: Attacker", "Food chain color matrix", LocationType::Base).valueSpec);
    auto matrixRef = service.getFloatRef(foodChain.member, parameters, 0);
    // A matrix is handed out as a pointer to its first element. The color dependence tells how
    // many values follow: 100 for a matrix, 10 for a vector, 1 otherwise.
    EXPECT_EQ(&parameters.attackerFoodChainColorMatrix.baseValue.values[0][0], matrixRef.value);
    EXPECT_EQ(100, service.getNumValues(matrixRef.colorDependence));
    EXPECT_EQ(10, service.getNumValues(ColorDependence::Vector));
    EXPECT_EQ(1, service.getNumValues(ColorDependence::None));

    // The toggle is found through the group's member reference, without an order number, because
    // it exists once per record.
    auto toggle = service.getBaseMemberRef(SimulationParameters::getSpec().groups.back().expertToggle, parameters);
    EXPECT_EQ(&parameters.colorTransitionRulesToggle.value, toggle);
}

// The record uses the order numbers 0 to 5, so 6 is the first one that belongs to no location.
TEST(SpecificationServiceTests, unknownOrderNumberFails)
{
    auto parameters = createParametersWithLocations();
    auto const& glow = std::get<FloatSpec>(findEntry("Visualization", "Glow", LocationType::Base).valueSpec);
    // Catches by hand in order to compare the message as well. FAIL() covers the case where the
    // call returns normally.
    try {
        SpecificationService::get().getFloatRef(glow.member, parameters, 6);
        FAIL();
    } catch (KivoException const& exception) {
        EXPECT_STREQ("CHECK failed with expression: false", exception.what());
    }
}

TEST(SpecificationServiceTests, groupAvailability)
{
    struct Case
    {
        std::string group;
        bool atBase;
        bool atLayer;
        bool atSource;
    };
    // The columns are base, layer and source. "Location" exists only where there is something to
    // place, so not at the base, and "Force field" belongs to layers alone.
    std::vector<Case> const cases = {
        {"General", true, true, true},
        {"Visualization", true, true, true},
        {"Guided energy supply", true, false, false},
        {"Location", false, true, true},
        {"Force field", false, true, false},
        {"Physics: Motion", true, true, false},
        {"Radiation", true, true, true},
        {"Cell life cycle", true, true, false},
        {"Meta-mutations: Properties", true, false, false},
        {"Cell type: Muscle", true, false, false},
        {"Object color transition rules", true, true, false},
    };
    auto const& service = SpecificationService::get();
    for (auto const& testCase : cases) {
        auto const& groups = SimulationParameters::getSpec().groups;
        auto group = std::find_if(groups.begin(), groups.end(), [&](auto const& group) { return group.name == testCase.group; });
        // Stops the test before the end iterator is dereferenced below, which would happen if a
        // group were renamed.
        ASSERT_NE(groups.end(), group);
        EXPECT_EQ(testCase.atBase, service.isGroupAvailable(*group, LocationType::Base)) << testCase.group;
        EXPECT_EQ(testCase.atLayer, service.isGroupAvailable(*group, LocationType::Layer)) << testCase.group;
        EXPECT_EQ(testCase.atSource, service.isGroupAvailable(*group, LocationType::Source)) << testCase.group;
    }
}
