/*
 * Checks reading, writing, listing and copying of simulation parameters by their display names. A
 * dotted name and a location type are resolved to an entry, which is then read or written in a
 * parameter set at an order number. Values travel as lists of scalars with optional enabled and
 * pinned flags, so tests can compare whole values, including the flags. Refused arguments raise
 * std::invalid_argument with a message naming the parameter, while an order number without a
 * location raises KivoException.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Data/Parameters/ParametersAccessService.h"

namespace
{
    // One layer (order number 1) and two sources (order numbers 2 and 3).
    SimulationParameters createParameters()
    {
        SimulationParameters result;
        result.numLayers = 1;
        result.numSources = 2;
        result.layerOrderNumbers[0] = 1;
        result.sourceOrderNumbers[0] = 2;
        result.sourceOrderNumbers[1] = 3;
        result.layerLocationIds[0] = 1;
        result.sourceLocationIds[0] = 2;
        result.sourceLocationIds[1] = 3;
        return result;
    }

    int const BaseOrderNumber = 0;
    int const LayerOrderNumber = 1;
    // Refers to the second source, whose values are in array slot 1, so confusing order number and
    // slot or taking the first source would show.
    int const SourceOrderNumber = 3;

    class ParametersAccessTests : public ::testing::Test
    {
    protected:
        ParametersAccessService const& _service = ParametersAccessService::get();
        // GoogleTest creates a new fixture for each test, so changes made here do not reach other
        // tests.
        SimulationParameters _parameters = createParameters();

        // Throws for an unknown name because GoogleTest's fatal assertions cannot be used in a
        // function that returns a value; the exception makes the test fail.
        ParameterEntry entry(std::string const& name, LocationType locationType) const
        {
            auto result = _service.findEntry(name, locationType);
            if (!result) {
                throw std::runtime_error("no entry " + name);
            }
            return *result;
        }

        // The group must exist, since the result of the search is dereferenced directly. Names
        // keep the order in which the service lists them.
        std::vector<std::string> entryNames(std::string const& groupName, int orderNumber) const
        {
            std::vector<std::string> result;
            for (auto const& entry : _service.getEntries(*_service.findGroup(groupName), _parameters, orderNumber)) {
                result.emplace_back(entry.name);
            }
            return result;
        }

        // Compares the whole message. Any other exception type passes through and fails the test
        // by itself.
        void expectInvalidArgument(std::string const& expectedMessage, std::function<void()> const& call) const
        {
            try {
                call();
                FAIL() << "no exception, expected: " << expectedMessage;
            } catch (std::invalid_argument const& exception) {
                EXPECT_EQ(expectedMessage, exception.what());
            }
        }
    };

    // Colour dependence and both flags keep their defaults, so an equality check against the
    // result covers them as well.
    ParameterValue values(std::vector<ParameterScalar> const& scalars)
    {
        ParameterValue result;
        result.values = scalars;
        return result;
    }

    ParameterValue withEnabled(ParameterValue value, bool enabled)
    {
        value.enabled = enabled;
        return value;
    }

    ParameterValue withPinned(ParameterValue value, bool pinned)
    {
        value.pinned = pinned;
        return value;
    }
}

TEST_F(ParametersAccessTests, findGroupIgnoresCaseButNotBlanks)
{
    ASSERT_NE(nullptr, _service.findGroup("physics: motion"));
    EXPECT_EQ("Physics: Motion", _service.findGroup("physics: motion")->name);
    // Group names are not trimmed, unlike the parts of a dotted name in the next test.
    EXPECT_EQ(nullptr, _service.findGroup(" Physics: Motion"));
}

TEST_F(ParametersAccessTests, findEntryResolvesDottedNames)
{
    // Blanks around each part and letter case are ignored, and the entry carries the proper
    // spelling.
    auto found = _service.findEntry(" physics: motion . time step size ", LocationType::Base);
    ASSERT_TRUE(found);
    EXPECT_EQ("Physics: Motion.Time step size", found->name);

    // The path goes through an alternative: group Shape, parameter Shape, its option Circular and
    // then the parameter that belongs to this option. The entry's name holds the full path, but
    // its spec just the last part.
    auto nested = _service.findEntry("shape.shape.circular.core RADIUS", LocationType::Layer);
    ASSERT_TRUE(nested);
    EXPECT_EQ("Shape.Shape.Circular.Core radius", nested->name);
    EXPECT_EQ("Core radius", nested->spec->name);

    // Covers a group without a parameter, an empty last part, a path that ends at an alternative,
    // one that continues below a plain value and an unknown group. The core radius, found above
    // for a layer, shows that the location type decides too.
    for (auto const& [name, locationType] : std::vector<std::pair<std::string, LocationType>>{
             {"General", LocationType::Base},
             {"General.", LocationType::Base},
             {"Shape.Shape.Circular.Core radius", LocationType::Base},
             {"Shape.Shape.Circular", LocationType::Layer},
             {"Physics: Motion.Time step size.Value", LocationType::Base},
             {"Physics: Motion.Inner friction", LocationType::Base},
             {"Cell type: Muscle.Energy cost", LocationType::Layer},
             {"No group.Energy cost", LocationType::Base},
         }) {
        EXPECT_FALSE(_service.findEntry(name, locationType)) << name;
    }
}

TEST_F(ParametersAccessTests, entriesOfALocationFollowTheSelectedAlternative)
{
    // Value 1 selects Rectangular, so the list should contain that option's core size and leave
    // out the core radius of Circular.
    _parameters.layerShape.layerValues[0] = 1;
    EXPECT_EQ(
        (std::vector<std::string>{"Shape.Shape", "Shape.Shape.Rectangular.Core size (width,height)", "Shape.Fade-out radius"}),
        entryNames("Shape", LayerOrderNumber));
    EXPECT_EQ((std::vector<std::string>{"General.Source name", "General.Relative strength"}), entryNames("General", SourceOrderNumber));
    // Inner friction is missing here, in line with the failed lookup in the previous test.
    EXPECT_EQ(
        (std::vector<std::string>{
            "Physics: Motion.Time step size",
            "Physics: Motion.Smoothing length",
            "Physics: Motion.Pressure",
            "Physics: Motion.Viscosity",
            "Physics: Motion.Friction",
            "Physics: Motion.Rigidity of solids"}),
        entryNames("Physics: Motion", BaseOrderNumber));

    std::vector<std::string> baseGroups;
    for (auto group : _service.getGroups(LocationType::Base)) {
        baseGroups.emplace_back(group->name);
    }
    EXPECT_EQ(23, baseGroups.size());
    // Force fields can be set for layers, but the base does not offer them.
    EXPECT_EQ(baseGroups.end(), std::find(baseGroups.begin(), baseGroups.end(), "Force field"));
    // The fixture's locations end at order number 3.
    EXPECT_THROW(_service.getEntries(*_service.findGroup("General"), _parameters, 4), KivoException);
}

TEST_F(ParametersAccessTests, valueOfEachKind)
{
    _parameters.hardwareRayTracing.baseValue = false;
    _parameters.genomeUptakeInterval.baseValue = 12345;
    _parameters.layerVelocity.layerValues[0] = {1.0f, -2.0f};
    _parameters.sourceLightColor.sourceValues[1] = {0.1f, 0.2f, 0.3f};
    // The braces set default rules and the enabled flag; the next line then fills in the rule for
    // colour 4.
    _parameters.colorTransitionRules.layerValues[0] = {{}, true};
    _parameters.colorTransitionRules.layerValues[0].value.values[4] = {100, 3};
    std::strcpy(_parameters.sourceName.sourceValues[1], "Sun");

    // The location type selects the entry and the order number selects the slot to read, so both
    // must describe the same location.
    auto get = [&](std::string const& name, LocationType locationType, int orderNumber) {
        return _service.getValue(entry(name, locationType), _parameters, orderNumber);
    };
    // The scalars are typed: the expected value has to be a bool here and an int in the next line,
    // not just equal in number.
    EXPECT_EQ(values({false}), get("Visualization.Hardware ray tracing", LocationType::Base, BaseOrderNumber));
    EXPECT_EQ(values({12345}), get("Spawning points.Genome uptake interval", LocationType::Base, BaseOrderNumber));
    EXPECT_EQ(values({RealVector2D{1.0f, -2.0f}}), get("Location.Velocity (x,y)", LocationType::Layer, LayerOrderNumber));
    EXPECT_EQ(values({FloatColorRGB{0.1f, 0.2f, 0.3f}}), get("Visualization.Light color", LocationType::Source, SourceOrderNumber));
    EXPECT_EQ(values({std::string("Sun")}), get("General.Source name", LocationType::Source, SourceOrderNumber));
    // Nothing was set for this source, so its default shape is read, and it is reported by name
    // although the parameters store an index.
    EXPECT_EQ(values({std::string("Circular")}), get("Shape.Shape", LocationType::Source, SourceOrderNumber));

    auto rules = get("Object color transition rules.Target color and duration", LocationType::Layer, LayerOrderNumber);
    // A value per colour comes as a vector of 10 scalars, and a value per pair of colours as a
    // matrix of 10 x 10 = 100.
    EXPECT_EQ(ColorDependence::Vector, rules.colorDependence);
    ASSERT_EQ(10, rules.values.size());
    EXPECT_EQ(ParameterScalar(ColorTransitionRule{100, 3}), rules.values[4]);
    EXPECT_EQ(true, rules.enabled);

    auto foodChain = get("Cell type: Attacker.Food chain color matrix", LocationType::Base, BaseOrderNumber);
    EXPECT_EQ(ColorDependence::Matrix, foodChain.colorDependence);
    EXPECT_EQ(100, foodChain.values.size());

    // The value type follows from the entry alone, without a parameter set or an order number.
    EXPECT_EQ(
        ParameterValueType::ColorTransitionRules, _service.getValueType(entry("Object color transition rules.Target color and duration", LocationType::Base)));
    EXPECT_EQ(ParameterValueType::Float2, _service.getValueType(entry("Location.Velocity (x,y)", LocationType::Layer)));
}

TEST_F(ParametersAccessTests, disabledLayerOverrideReportsTheBaseValue)
{
    _parameters.friction.baseValue = 0.25f;
    // The layer stores 0.75 but has it switched off, so reading gives 0.25 from the base together
    // with enabled = false. Once the flag is set, the stored 0.75 shows up.
    _parameters.friction.layerValues[0] = {0.75f, false};
    auto friction = entry("Physics: Motion.Friction", LocationType::Layer);
    EXPECT_EQ((ParameterValue{ColorDependence::None, {0.25f}, false, std::nullopt}), _service.getValue(friction, _parameters, LayerOrderNumber));

    _parameters.friction.layerValues[0].enabled = true;
    EXPECT_EQ((ParameterValue{ColorDependence::None, {0.75f}, true, std::nullopt}), _service.getValue(friction, _parameters, LayerOrderNumber));
}

TEST_F(ParametersAccessTests, alternativeIndexOutOfRangeReadsAsNearestAlternative)
{
    // 7 lies past the last option and is read as the last one, Creature; -1 is read as the first,
    // Energy. Reading must cope with such indices without an exception.
    _parameters.objectColoring.baseValue.values[0] = 7;
    _parameters.objectColoring.baseValue.values[1] = -1;
    auto coloring = _service.getValue(entry("Visualization.Object coloring", LocationType::Base), _parameters, BaseOrderNumber);
    EXPECT_EQ(ParameterScalar(std::string("Creature")), coloring.values[0]);
    EXPECT_EQ(ParameterScalar(std::string("Energy")), coloring.values[1]);
}

TEST_F(ParametersAccessTests, setValueStoresEachKind)
{
    // Reads back through the same entry, so the checks cover both conversions, into the parameters
    // and out of them.
    auto set = [&](std::string const& name, LocationType locationType, int orderNumber, ParameterValue const& value) {
        auto found = entry(name, locationType);
        _service.setValue(found, _parameters, orderNumber, value);
        return _service.getValue(found, _parameters, orderNumber);
    };
    EXPECT_EQ(values({0.5f}), set("Physics: Motion.Time step size", LocationType::Base, BaseOrderNumber, values({0.5f})));
    // Option names match regardless of case and come back in their proper spelling. The next check
    // shows that what is stored is the index, 1 for Rectangular.
    EXPECT_EQ(values({std::string("Rectangular")}), set("Shape.Shape", LocationType::Layer, LayerOrderNumber, values({std::string("rectANGULAR")})));
    EXPECT_EQ(1, _parameters.layerShape.layerValues[0]);

    // This parameter can be enabled per layer, so the flag is written along with the value and is
    // expected back.
    auto fieldType = ParameterValue{ColorDependence::None, {std::string("Linear")}, true, std::nullopt};
    EXPECT_EQ(fieldType, set("Force field.Field type", LocationType::Layer, LayerOrderNumber, fieldType));

    auto longName = std::string(100, 'n');
    set("General.Project name", LocationType::Base, BaseOrderNumber, values({longName}));
    // Too long a text is cut instead of refused: of 100 characters, 63 are kept.
    EXPECT_EQ(std::string(63, 'n'), _parameters.projectName.baseValue);

    // Ten equal values, one for each colour; the service reports them as a vector even though they
    // do not differ.
    std::vector<ParameterScalar> perColor(10, 2.5f);
    EXPECT_EQ(
        (ParameterValue{ColorDependence::Vector, perColor, std::nullopt, std::nullopt}),
        set("Physics: Thresholds.Maximum distance", LocationType::Base, BaseOrderNumber, values(perColor)));
}

TEST_F(ParametersAccessTests, relativeStrengthsGoThroughTheirGetterAndSetter)
{
    _parameters.sourceRelativeStrength.sourceValues[0].value = 0.3f;
    _parameters.sourceRelativeStrength.sourceValues[1].value = 0.2f;
    auto baseStrength = entry("Radiation.Relative strength", LocationType::Base);
    auto sourceStrength = entry("General.Relative strength", LocationType::Source);

    auto base = _service.getValue(baseStrength, _parameters, BaseOrderNumber);
    ASSERT_EQ(1, base.values.size());
    // The base strength is what the sources leave over: 1 - 0.3 - 0.2 = 0.5. The tolerance absorbs
    // float rounding.
    EXPECT_NEAR(0.5f, std::get<float>(base.values.front()), 1e-6f);
    EXPECT_EQ(false, base.pinned);

    // Setting the second source to 0.4 leaves 0.6 for the first source and the base. The check
    // below looks at their sum, so it does not depend on how the rest is split between them.
    _service.setValue(sourceStrength, _parameters, SourceOrderNumber, withPinned(values({0.4f}), true));
    EXPECT_EQ((PinnableValue<float>{0.4f, true}), _parameters.sourceRelativeStrength.sourceValues[1]);
    EXPECT_NEAR(
        0.6f,
        _parameters.sourceRelativeStrength.sourceValues[0].value + std::get<float>(_service.getValue(baseStrength, _parameters, 0).values.front()),
        1e-6f);

    // Overfull strengths read 0 at the base; writing that same 0 must not rebalance them.
    _parameters.sourceRelativeStrength.sourceValues[0] = {0.7f, false};
    // The sources now add up to 1.3; the remainder of -0.3 is read as 0.
    _parameters.sourceRelativeStrength.sourceValues[1] = {0.6f, false};
    auto before = _parameters;
    _service.setValue(baseStrength, _parameters, BaseOrderNumber, values({0.0f}));
    EXPECT_EQ(before, _parameters);

    expectInvalidArgument("The parameter 'General.Relative strength' is not available at this location.", [&] {
        // The order number belongs to a layer while the entry is for sources, so the call must be
        // refused before anything is written.
        _service.setValue(sourceStrength, _parameters, LayerOrderNumber, values({0.1f}));
    });
    EXPECT_EQ(before, _parameters);
}

TEST_F(ParametersAccessTests, badValuesAreRefusedWithMessagesNamingTheParameter)
{
    auto timestep = entry("Physics: Motion.Time step size", LocationType::Base);
    auto friction = entry("Physics: Motion.Friction", LocationType::Layer);
    auto muscleCost = entry("Cell type: Muscle.Energy cost", LocationType::Base);
    auto shape = entry("Shape.Shape", LocationType::Layer);
    auto name = entry("General.Layer name", LocationType::Layer);

    struct Case
    {
        ParameterEntry entry;
        int orderNumber;
        ParameterValue value;
        std::string message;
    };
    // Each case breaks a single rule so that its message is unambiguous. The first one passes the
    // ten values that the parameter expects, which leaves the location as the sole mistake.
    std::vector<Case> const cases = {
        {muscleCost,
         LayerOrderNumber,
         values(std::vector<ParameterScalar>(10, 1.0f)),
         "The parameter 'Cell type: Muscle.Energy cost' is not available at this location."},
        {timestep, BaseOrderNumber, values({0.5f, 0.5f}), "The parameter 'Physics: Motion.Time step size' expects 1 value(s) but got 2."},
        {muscleCost, BaseOrderNumber, values({1.0f}), "The parameter 'Cell type: Muscle.Energy cost' expects 10 value(s) but got 1."},
        {timestep, BaseOrderNumber, values({1}), "The value for 'Physics: Motion.Time step size' has the wrong type."},
        {name, LayerOrderNumber, values({1.0f}), "The value for 'General.Layer name' has the wrong type."},
        {shape,
         LayerOrderNumber,
         values({std::string("Hexagonal")}),
         "'Hexagonal' is not a valid option for 'Shape.Shape'. Valid options are 'Circular', 'Rectangular'."},
        {timestep, BaseOrderNumber, withEnabled(values({0.5f}), true), "The parameter 'Physics: Motion.Time step size' cannot be enabled or disabled."},
        {friction, LayerOrderNumber, withPinned(values({0.5f}), true), "The parameter 'Physics: Motion.Friction' cannot be pinned."},
    };
    // The cases share one parameter set, which works because each of the calls is expected to be
    // refused.
    for (auto const& testCase : cases) {
        expectInvalidArgument(testCase.message, [&] { _service.setValue(testCase.entry, _parameters, testCase.orderNumber, testCase.value); });
    }
    // No location has order number 4, which is reported by a different exception class than a bad
    // value.
    EXPECT_THROW(_service.setValue(timestep, _parameters, 4, values({0.5f})), KivoException);
}

TEST_F(ParametersAccessTests, copyGroupValuesRequiresEqualLocations)
{
    auto source = createParameters();
    // Location ids differ between the two sets while counts and order numbers agree; this must not
    // prevent the copy.
    source.sourceLocationIds[1] = 42;
    source.colorTransitionRulesToggle.value = true;
    source.colorTransitionRules.layerValues[0] = {{}, true};
    // Belongs to another group than the one copied, so it must not reach the target.
    source.friction.layerValues[0] = {0.5f, true};

    auto const& group = *_service.findGroup("Object color transition rules");
    EXPECT_TRUE(_service.copyGroupValues(group, source, _parameters));
    EXPECT_TRUE(_parameters.colorTransitionRulesToggle.value);
    EXPECT_EQ(source.colorTransitionRules, _parameters.colorTransitionRules);
    EXPECT_NE(source.friction, _parameters.friction);
    // The target keeps its own id 3; the 42 of the source set is not carried over.
    EXPECT_EQ(3, _parameters.sourceLocationIds[1]);

    auto moreLayers = source;
    // A second layer makes the locations unequal, so the copy is refused by returning false,
    // without an exception.
    moreLayers.numLayers = 2;
    moreLayers.layerOrderNumbers[1] = 4;
    // Taken after the first copy, so the comparison below looks at the refused call alone.
    auto before = _parameters;
    EXPECT_FALSE(_service.copyGroupValues(*_service.findGroup("Physics: Motion"), moreLayers, _parameters));
    EXPECT_EQ(before, _parameters);
}
