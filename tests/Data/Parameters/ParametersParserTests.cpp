/*
 * Checks the translation between a parameter set and its JSON form, both as a property tree and as
 * text. Round trips over a set with distinct values reveal lost or exchanged keys, while a stored
 * default file and a list of single keys fix the names and number formats. The remaining tests
 * feed in partial, odd or broken input. Decoding a tree tolerates absent and unknown keys, whereas
 * decoding text also refuses wrong shapes, wrong types, excessive size, counts out of range and
 * newer versions, with a std::runtime_error naming the cause.
 */
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include "Base/Const.h"
#include "Base/StringHelper.h"
#include "Data/Parameters/ParametersParser.h"
#include "Data/Parameters/SpecificationService.h"

using boost::property_tree::ptree;

namespace
{
    // Two layers (order numbers 1 and 4) and three sources (order numbers 2, 3 and 5), ids as decoding
    // assigns them.
    SimulationParameters createLocations()
    {
        SimulationParameters result;
        result.numLayers = 2;
        result.numSources = 3;
        // The numbers of the two types interleave, so slot and order number differ: layer slot 1
        // has order number 4. Code that confuses the two gives wrong keys or values here.
        int32_t const layerOrderNumbers[] = {1, 4};
        int32_t const sourceOrderNumbers[] = {2, 3, 5};
        std::copy(std::begin(layerOrderNumbers), std::end(layerOrderNumbers), result.layerOrderNumbers);
        std::copy(std::begin(sourceOrderNumbers), std::end(sourceOrderNumbers), result.sourceOrderNumbers);
        for (int i = 0; i < 2; ++i) {
            // Ids run through the layers first and go on with the sources: 1 and 2, then 3, 4 and
            // 5.
            result.layerLocationIds[i] = i + 1;
        }
        for (int i = 0; i < 3; ++i) {
            result.sourceLocationIds[i] = 3 + i;
        }
        return result;
    }

    // Gives every stored value of every entry at every location in use a value of its own that survives the
    // text form exactly (floats are multiples of 1/8), so that a lost or mixed-up key shows as a difference.
    class DistinctValues
    {
    public:
        // Only a reference is kept, so the set must outlive this object and is changed in place.
        // Its counts and order numbers must be set before filling, because they decide which
        // locations are visited.
        explicit DistinctValues(SimulationParameters& parameters)
            : _parameters(parameters)
        {}

        void fillAll()
        {
            // This flag is set by hand to true, the opposite of its default, so that losing it in
            // the text would be noticed.
            _parameters.colorTransitionRulesToggle.value = true;
            for (auto const& group : SimulationParameters::getSpec().groups) {
                fillEntries(group.parameters);
            }
        }

    private:
        void fillEntries(std::vector<ParameterSpec> const& specs)
        {
            for (auto const& spec : specs) {
                // Order number 0 is the base; with two layers and three sources the loop visits 0
                // to 5. An entry need not exist at each of them, which fillRef handles through
                // null pointers.
                for (int orderNumber = 0; orderNumber <= _parameters.numLayers + _parameters.numSources; ++orderNumber) {
                    std::visit([&](auto const& valueSpec) { fill(valueSpec, orderNumber); }, spec.valueSpec);
                }
                if (auto alternativeSpec = std::get_if<AlternativeSpec>(&spec.valueSpec)) {
                    // The entries nested under every alternative are filled, not just those of the
                    // selected one, so the round trip also requires the values of unselected
                    // alternatives to be kept.
                    for (auto const& [name, entries] : alternativeSpec->alternatives) {
                        fillEntries(entries);
                    }
                }
            }
        }

        void fill(BoolSpec const& spec, int orderNumber) { fillRef(service().getBoolRef(spec.member, _parameters, orderNumber)); }
        void fill(IntSpec const& spec, int orderNumber) { fillRef(service().getIntRef(spec.member, _parameters, orderNumber)); }
        void fill(FloatSpec const& spec, int orderNumber) { fillRef(service().getFloatRef(spec.member, _parameters, orderNumber)); }
        void fill(Float2Spec const& spec, int orderNumber) { fillRef(service().getFloat2Ref(spec.member, _parameters, orderNumber)); }
        void fill(Char64Spec const& spec, int orderNumber) { fillRef(service().getChar64Ref(spec.member, _parameters, orderNumber)); }
        void fill(AlternativeSpec const& spec, int orderNumber) { fillRef(service().getAlternativeRef(spec.member, _parameters, orderNumber)); }
        void fill(ColorPickerSpec const& spec, int orderNumber) { fillRef(service().getColorPickerRef(spec.member, _parameters, orderNumber)); }
        void fill(ColorTransitionRulesSpec const& spec, int orderNumber)
        {
            fillRef(service().getColorTransitionRulesRef(spec.member, _parameters, orderNumber));
        }

        template <typename T>
        void fillRef(ValueRef<T> const& ref)
        {
            // A null pointer means that the entry has no such part at this location. Value,
            // enabled flag and pinned flag are tested separately because one can exist without the
            // others, as with the base strength, which has a pin but no value.
            if (ref.value) {
                // A color-dependent entry stores several values in a row, and the color dependence
                // tells how many of them belong to it.
                for (int i = 0; i < service().getNumValues(ref.colorDependence); ++i) {
                    assign(ref.value[i]);
                }
            }
            if (ref.enabled) {
                *ref.enabled = nextCounter() % 2 == 0;
            }
            if (ref.pinned) {
                *ref.pinned = nextCounter() % 2 == 0;
            }
        }

        // The overloads take references to non-const values, so the stored type alone picks the
        // overload and a bool is never treated as an int.
        void assign(bool& value) { value = nextCounter() % 2 == 1; }
        // Negative numbers must come back unchanged too, so the round trip also shows that
        // decoding does not clamp values.
        void assign(int& value) { value = -nextCounter(); }
        void assign(float& value) { value = nextFloat(); }
        // Braces evaluate their parts from left to right, so the counter gives a fixed result:
        // starting at 8, x becomes 9 / 8 = 1.125 and y becomes -10 / 8 = -1.25. The differing
        // signs expose an exchange of the two.
        void assign(RealVector2D& value) { value = {nextFloat(), -nextFloat()}; }
        void assign(FloatColorRGB& value) { value = {nextFloat(), nextFloat(), nextFloat()}; }
        // The duration may be any number, but the target is a color index and is kept below
        // MAX_COLORS.
        void assign(ColorTransitionRule& value) { value = {nextCounter(), nextCounter() % MAX_COLORS}; }
        void assign(Char64& value) { StringHelper::copy(value, sizeof(Char64), "Name " + std::to_string(nextCounter())); }

        int nextCounter() { return ++_counter; }
        // The remainder keeps floats between 0 and 511.875, where eighths are exact in a float and
        // in eight decimals. Values repeat after 4096 steps: 1 and 4097 both give 0.125.
        float nextFloat() { return static_cast<float>(nextCounter() % 4096) / 8; }

        static SpecificationService const& service() { return SpecificationService::get(); }

        SimulationParameters& _parameters;
        int _counter = 0;
    };

    ptree parseJson(std::string const& text)
    {
        // The parser reads from a stream. It stores each scalar as text, so a quoted "1" and a
        // bare 1 give the same tree.
        std::stringstream stream(text);
        ptree result;
        boost::property_tree::read_json(stream, result);
        return result;
    }

    std::vector<std::string> childNames(ptree const& tree)
    {
        std::vector<std::string> result;
        // A property tree keeps its children in the order of insertion, so the result can be
        // compared for order as well as for names.
        for (auto const& [name, child] : tree) {
            result.emplace_back(name);
        }
        return result;
    }

    // The trailing dot separates path elements, so a group name can be appended directly.
    std::string const Root = "Simulation parameters.";
}

TEST(ParametersParserTests, defaultParametersMatchTheGoldenFile)
{
    // Binary mode keeps the line ends as stored, since the text is compared byte by byte. Any
    // change to a default, a key name, the order of entries or the number format makes this test
    // fail.
    std::ifstream file(KIVO_PARAMETERS_TEST_DATA_DIR "/default.settings.json", std::ios::binary);
    ASSERT_TRUE(file) << "golden file missing";
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(golden.str(), ParametersParser::get().encodeToJsonString(SimulationParameters()));
    // The reverse direction is checked on its own: the stored text must still load as the
    // defaults.
    EXPECT_EQ(SimulationParameters(), ParametersParser::get().decodeFromJsonString(golden.str()));
}

TEST(ParametersParserTests, wholeRecordSurvivesTheJsonText)
{
    auto parameters = createLocations();
    DistinctValues(parameters).fillAll();

    auto text = ParametersParser::get().encodeToJsonString(parameters);
    EXPECT_EQ(parameters, ParametersParser::get().decodeFromJsonString(text));
    // Encoding the decoded set again must give the same text, so saving a loaded file without
    // changes does not alter it.
    EXPECT_EQ(text, ParametersParser::get().encodeToJsonString(ParametersParser::get().decodeFromJsonString(text)));
}

TEST(ParametersParserTests, locationIdsAreAssignedAfresh)
{
    auto parameters = createLocations();
    // The ids 17 and 23 do not come back. Decoding numbers the locations 1 to 5 again, so an id
    // must not be expected to survive saving and loading.
    parameters.layerLocationIds[0] = 17;
    parameters.sourceLocationIds[2] = 23;
    EXPECT_EQ(createLocations(), ParametersParser::get().decode(ParametersParser::get().encode(parameters)));
}

TEST(ParametersParserTests, keysFollowGroupEntryLocationAndValue)
{
    auto parameters = createLocations();
    // Slots, not order numbers, appear in the keys: layerValues[1] becomes "Layer 1" although that
    // layer has order number 4. The second member is the enabled flag for the layer and the pin
    // for the source.
    parameters.friction.layerValues[1] = {0.5f, true};
    parameters.sourceRelativeStrength.sourceValues[2] = {0.25f, true};
    parameters.colorTransitionRules.layerValues[0].value.values[4] = {300, 7};
    auto tree = ParametersParser::get().encode(parameters);

    struct Key
    {
        std::string key;
        std::string value;
    };
    // The list covers each kind of key: counts, order numbers, single values, vector parts, one
    // and two color indices, color channels, entries nested under an alternative, flags and rules.
    // Floats have eight decimals even at the largest float, which is written out in full rather
    // than with an exponent.
    for (auto const& [key, value] : std::vector<Key>{
             {"General.Version", "5.0.0-beta.10"},
             {Root + "Number of layers", "2"},
             {Root + "Number of sources", "3"},
             {Root + "Layer order number.Index 1", "4"},
             {Root + "Source order number.Index 2", "5"},
             {Root + "General.Project name.Base.Value", "<unnamed simulation>"},
             {Root + "General.Relative strength.Source 2.Value", "0.25000000"},
             {Root + "General.Relative strength.Source 2.Pinned", "true"},
             {Root + "Physics: Motion.Friction.Base.Value", "0.00100000"},
             {Root + "Physics: Motion.Friction.Layer 1.Value", "0.50000000"},
             {Root + "Physics: Motion.Friction.Layer 1.Enabled", "true"},
             {Root + "Physics: Motion.Inner friction.Base.Value", "0.60000002"},
             {Root + "Location.Position (x,y).Source 0.Value.X", "0.00000000"},
             {Root + "Cell life cycle.Maximum age.Base.Color 9", "2147483647"},
             {Root + "Cell type: Attacker.Food chain color matrix.Layer 1.Color 9,8", "0.00000000"},
             {Root + "Visualization.Customization colors.Base.Color 3.R", "1.00000000"},
             {Root + "Shape.Shape.Layer 0.Value", "0"},
             {Root + "Shape.Shape.Rectangular.Core size (width,height).Layer 0.Value.Y", "100.00000000"},
             {Root + "Shape.Shape.Circular.Radius.Source 1.Value", "0.00000000"},
             {Root + "Force field.Field type.Radial.Orientation.Layer 1.Value", "0"},
             {Root + "Radiation.Relative strength.Base.Pinned", "false"},
             {Root + "Guided energy supply.Backflow limit.Base.Value", "340282346638528859811704183484516925440.00000000"},
             {Root + "Object color transition rules.Enabled", "false"},
             {Root + "Object color transition rules.Target color and duration.Layer 0.Color 4.Duration", "300"},
             {Root + "Object color transition rules.Target color and duration.Layer 0.Color 4.Target", "7"},
             {Root + "Object color transition rules.Target color and duration.Layer 0.Enabled", "false"},
         }) {
        // The fallback text turns an absent key into a readable mismatch instead of an exception,
        // so the other keys are still checked.
        EXPECT_EQ(value, tree.get<std::string>(key, "<missing>")) << key;
    }
    // These keys must be absent. The base's relative strength has a pin but no value under
    // "Radiation", the strengths under "General" belong to sources alone, and "Layer 2" would be a
    // third layer where only two are in use.
    for (auto const& key : {
             Root + "Radiation.Relative strength.Base.Value",
             Root + "General.Relative strength.Base",
             Root + "General.Layer name.Layer 2",
             Root + "Cell type: Muscle.Energy cost.Layer 0",
         }) {
        EXPECT_FALSE(tree.get_child_optional(key)) << key;
    }

    // From here on the order of keys counts, not just their presence. Within an entry the layers
    // come before the sources by slot, even though their order numbers interleave, and the
    // position has no base key.
    EXPECT_EQ((std::vector<std::string>{"General", "Simulation parameters"}), childNames(tree));
    auto rootNames = childNames(tree.get_child("Simulation parameters"));
    EXPECT_EQ(
        (std::vector<std::string>{"Number of layers", "Number of sources", "Layer order number", "Source order number", "General", "Visualization"}),
        std::vector<std::string>(rootNames.begin(), rootNames.begin() + 6));
    EXPECT_EQ(
        (std::vector<std::string>{"Layer 0", "Layer 1", "Source 0", "Source 1", "Source 2"}),
        childNames(tree.get_child(ptree::path_type(Root + "Location.Position (x,y)"))));
    EXPECT_EQ(
        (std::vector<std::string>{"Enabled", "Target color and duration"}),
        childNames(tree.get_child(ptree::path_type(Root + "Object color transition rules"))));
}

TEST(ParametersParserTests, missingKeysTakeTheDefaultsOfBaseAndNewLocations)
{
    // An empty tree is accepted here and gives the defaults, whereas the text "{}" is refused by
    // decodeFromJsonString.
    EXPECT_EQ(SimulationParameters(), ParametersParser::get().decode(ptree()));

    auto tree = parseJson(R"({"Simulation parameters": {
        "Number of layers": "1", "Number of sources": "1",
        "Layer order number": {"Index 0": "1"}, "Source order number": {"Index 0": "2"},
        "Physics: Motion": {"Time step size": {"Base": {"Value": "0.5"}}},
        "General": {"Layer name": {"Layer 0": {"Value": "Pond"}}}}})");
    auto parameters = ParametersParser::get().decode(tree);

    // Everything not named in the text is left at its default, including the other values of the
    // new layer and source. The ids are not in the text but are assigned while decoding: 1 for the
    // layer, 2 for the source.
    SimulationParameters expected;
    expected.numLayers = 1;
    expected.numSources = 1;
    expected.layerOrderNumbers[0] = 1;
    expected.sourceOrderNumbers[0] = 2;
    expected.layerLocationIds[0] = 1;
    expected.sourceLocationIds[0] = 2;
    expected.timestepSize.baseValue = 0.5f;
    StringHelper::copy(expected.layerName.layerValues[0], sizeof(Char64), "Pond");
    EXPECT_EQ(expected, parameters);
}

TEST(ParametersParserTests, unknownKeysAndSlotsBeyondTheCountsAreIgnored)
{
    auto parameters = createLocations();
    auto tree = ParametersParser::get().encode(parameters);
    tree.put(Root + "Unknown group.Entry.Base.Value", "1");
    tree.put(Root + "Physics: Motion.Unknown entry.Base.Value", "1");
    // With two layers, slots 0 and 1 are in use, so "Layer 2" and "Index 2" lie just beyond the
    // count. Reading them would change stored values that no location uses and break the
    // comparison.
    tree.put(Root + "Physics: Motion.Friction.Layer 2.Value", "0.75");
    tree.put(Root + "Layer order number.Index 2", "6");
    // An older version does not prevent loading and leaves no trace in the decoded set.
    tree.put("General.Version", "0.0.1");
    EXPECT_EQ(parameters, ParametersParser::get().decode(tree));
}

TEST(ParametersParserTests, textFormsOfValues)
{
    SimulationParameters parameters;
    // The values probe the limits of eight decimals. 0.3f is written as 0.30000001, which reads
    // back as the same float, and 0.000001f still fits. 0.000000004f is below half of the last
    // decimal, so it is written as zero and is lost.
    parameters.glow.baseValue = 0.3f;
    parameters.smoothingLength.baseValue = 0.000001f;
    parameters.fluidIllumination.baseValue = 0.000000004f;
    // 63 characters are the longest text that fits a Char64 beside its terminator, so nothing may
    // be cut off.
    StringHelper::copy(parameters.projectName.baseValue, sizeof(Char64), std::string(63, 'p'));
    auto tree = ParametersParser::get().encode(parameters);
    EXPECT_EQ("0.30000001", tree.get<std::string>(Root + "Visualization.Glow.Base.Value"));
    EXPECT_EQ("0.00000100", tree.get<std::string>(Root + "Physics: Motion.Smoothing length.Base.Value"));
    EXPECT_EQ("0.00000000", tree.get<std::string>(Root + "Visualization.Fluid illumination.Base.Value"));
    EXPECT_EQ("true", tree.get<std::string>(Root + "Visualization.Hardware ray tracing.Base.Value"));

    auto decoded = ParametersParser::get().decode(tree);
    EXPECT_EQ(0.3f, decoded.glow.baseValue);
    EXPECT_EQ(0.000001f, decoded.smoothingLength.baseValue);
    EXPECT_EQ(0.0f, decoded.fluidIllumination.baseValue);
    // The default of this entry is the largest float. Its long decimal form must be read back
    // exactly, not as infinity or as an error.
    EXPECT_EQ(std::numeric_limits<float>::max(), decoded.externalEnergyBackflowLimit.baseValue);
    EXPECT_EQ(std::string(63, 'p'), decoded.projectName.baseValue);
}

TEST(ParametersParserTests, readingTakesValuesAsTextOrAsJsonNumbersAndFlags)
{
    // The raw text is interrupted to insert a name of 70 characters, which is cut to 63 rather
    // than refused. The rest mixes a bare number, a quoted number and a bare flag, all of which
    // are accepted.
    auto parameters = ParametersParser::get().decodeFromJsonString(
        R"({"Simulation parameters": {
        "General": {"Project name": {"Base": {"Value": ")"
        + std::string(70, 'x') + R"("}}},
        "Physics: Motion": {"Time step size": {"Base": {"Value": 0.25}}, "Pressure": {"Base": {"Value": "0.5"}}},
        "Visualization": {"Grid lines": {"Base": {"Value": true}}}}})");
    EXPECT_EQ(std::string(63, 'x'), parameters.projectName.baseValue);
    EXPECT_EQ(0.25f, parameters.timestepSize.baseValue);
    EXPECT_EQ(0.5f, parameters.pressure.baseValue);
    EXPECT_TRUE(parameters.gridLines.baseValue);
}

// Each of these used to load as the default parameter set (or without a part of it) and pass for a success.
TEST(ParametersParserTests, textsOfAnotherShapeOrWithValuesOfAnotherTypeAreRefusedNamingTheCause)
{
    // Only a part of the message is compared, enough to show that it names the offending key or
    // value.
    struct Case
    {
        char const* text;
        char const* expectedPart;
    };
    // The first cases are valid JSON without a top-level object, followed by objects lacking the
    // parameters, values of the wrong type and a text that breaks off. 1e999 is a well-formed JSON
    // number but exceeds the range of a float, so it is refused instead of becoming infinity.
    for (auto const& [text, expectedPart] : {
             Case{"1", "The parameters text is not a JSON object."},
             Case{"null", "The parameters text is not a JSON object."},
             Case{"[]", "The parameters text is not a JSON object."},
             Case{"[1,2]", "The parameters text is not a JSON object."},
             Case{"\"x\"", "The parameters text is not a JSON object."},
             Case{"{}", "holds no 'Simulation parameters' object"},
             Case{R"({"Simulation parameters": 5})", "holds no 'Simulation parameters' object"},
             Case{
                 R"({"Simulation parameters": {"Number of sources": "abc"}})",
                 "The value 'abc' of 'Simulation parameters.Number of sources' is not an integer."},
             Case{R"({"Simulation parameters": {"Number of layers": [1]}})", "'Simulation parameters.Number of layers' holds an object or array"},
             Case{
                 R"({"Simulation parameters": {"Physics: Motion": {"Pressure": {"Base": {"Value": "much"}}}}})",
                 "'Simulation parameters.Physics: Motion.Pressure.Base.Value' is not a finite number."},
             Case{R"({"Simulation parameters": {"Physics: Motion": {"Pressure": {"Base": {"Value": 1e999}}}}})", "The value '1e999'"},
             Case{R"({"Simulation parameters": {"Visualization": {"Grid lines": {"Base": {"Value": "maybe"}}}}})", "is not true or false."},
             Case{R"({"Simulation parameters": )", "The text is no valid JSON"},
         }) {
        try {
            ParametersParser::get().decodeFromJsonString(text);
            // ADD_FAILURE does not end the test, so one wrongly accepted text does not hide the
            // results of the cases after it.
            ADD_FAILURE() << text << ": accepted";
        } catch (std::runtime_error const& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find(expectedPart)) << text << ": " << error.what();
        }
    }
}

TEST(ParametersParserTests, aTextBeyondTheBudgetOfAParametersTextIsRefusedBeforeParsing)
{
    // The array starts with one element and the loop adds 400000, so its 400001 elements alone
    // exceed the limit. The text is valid JSON and "x" is an unknown key that would otherwise be
    // ignored, which leaves the number of values as the only reason to refuse it.
    std::string text = R"({"Simulation parameters": {"Number of layers": "1", "x": [0)";
    for (int i = 0; i < 400'000; ++i) {
        text += ",0";
    }
    text += "]}}";
    try {
        ParametersParser::get().decodeFromJsonString(text);
        ADD_FAILURE() << "accepted";
    } catch (std::runtime_error const& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("more than 400000 values, the limit for a parameters text")) << error.what();
    }
}

// Order numbers that do not name each location once would mix up the values of different locations.
TEST(ParametersParserTests, brokenOrderNumbersAreRepaired)
{
    // The text gives counts but no order numbers, so the three locations have none to tell them
    // apart.
    auto parameters = ParametersParser::get().decodeFromJsonString(R"({"Simulation parameters": {
        "Number of layers": "2", "Number of sources": "1",
        "General": {"Layer name": {"Layer 0": {"Value": "First"}, "Layer 1": {"Value": "Second"}}}}})");
    // The repair numbers the layers first and then the source, by slot. Names stay in their slots,
    // so "First" still belongs to the first layer, and the base is not touched.
    EXPECT_EQ(1, parameters.layerOrderNumbers[0]);
    EXPECT_EQ(2, parameters.layerOrderNumbers[1]);
    EXPECT_EQ(3, parameters.sourceOrderNumbers[0]);
    EXPECT_STREQ("First", parameters.layerName.layerValues[0]);
    EXPECT_STREQ("Second", parameters.layerName.layerValues[1]);
    EXPECT_STREQ("<unnamed simulation>", parameters.projectName.baseValue);
}

// A count beyond the capacity or a foreign version would run other parameters than the stored ones.
TEST(ParametersParserTests, countsBeyondTheCapacitiesAndForeignVersionsAreRefused)
{
    struct Case
    {
        std::string text;
        std::string expectedMessage;
    };
    // The counts are passed as text, so the cases can hold any number, including negative ones.
    auto const withCounts = [](std::string const& layers, std::string const& sources) {
        return R"({"Simulation parameters": {"Number of layers": ")" + layers + R"(", "Number of sources": ")" + sources + R"("}})";
    };
    auto const withVersion = [](std::string const& version) {
        return R"({"General": {"Version": ")" + version + R"("}, "Simulation parameters": {"Number of layers": "0"}})";
    };
    // Here the whole message is compared, as it has to name the value found and the permitted
    // range. A pre-release of a later version, 5.1.0-beta.1, already counts as newer than
    // 5.0.0-beta.10.
    for (auto const& [text, expectedMessage] : {
             Case{withCounts("99", "0"), "The parameters give 99 as 'Number of layers'; it must be between 0 and 20."},
             Case{withCounts("1000000", "0"), "The parameters give 1000000 as 'Number of layers'; it must be between 0 and 20."},
             Case{withCounts("-1", "0"), "The parameters give -1 as 'Number of layers'; it must be between 0 and 20."},
             Case{withCounts("0", "99"), "The parameters give 99 as 'Number of sources'; it must be between 0 and 40."},
             Case{withCounts("0", "-1"), "The parameters give -1 as 'Number of sources'; it must be between 0 and 40."},
             Case{withVersion("banana"), "The parameters give 'banana' as their version, which is no version of this program."},
             Case{withVersion("99.0.0"), "The parameters were written by the newer version 99.0.0, which this program (version 5.0.0-beta.10) cannot read."},
             Case{
                 withVersion("5.1.0-beta.1"),
                 "The parameters were written by the newer version 5.1.0-beta.1, which this program (version 5.0.0-beta.10) cannot read."},
         }) {
        try {
            ParametersParser::get().decodeFromJsonString(text);
            ADD_FAILURE() << text;
        } catch (std::runtime_error const& error) {
            EXPECT_EQ(expectedMessage, error.what()) << text;
        }
    }
    // The bounds themselves are allowed, as are older versions and the program's own. 5.0.0-beta.9
    // must rank below beta.10, which holds only if the last part is compared as a number; as text,
    // "9" would come after "10".
    for (auto const& text : {withCounts("20", "40"), withVersion("4.9.0"), withVersion("5.0.0-beta.9"), withVersion(Const::ProgramVersion)}) {
        EXPECT_NO_THROW(ParametersParser::get().decodeFromJsonString(text)) << text;
    }
}
