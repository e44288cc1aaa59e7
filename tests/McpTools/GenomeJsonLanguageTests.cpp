/*
 * Exercises the small language of paths and conditions that addresses values inside the JSON form
 * of a genome. Tables lead from path text to parsed segments, from a path to the values it finds
 * in a document or to the nodes of a level's schema, and from a condition to true or false.
 * JsonPath::parse feeds the later tables too, so a fault in it also shows up there. Error texts
 * are compared word for word, which ties rewordings and new schema fields to the rows here. The
 * closing tests check which members the JSON views contain and which paths may need the network.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "McpTools/Impl/Genome/GenomeJsonViews.h"
#include "McpTools/Impl/Genome/GenomeMassEditService.h"
#include "McpTools/Impl/Genome/JsonCondition.h"
#include "McpTools/Impl/Genome/JsonPath.h"

#include "GenomeTestWorld.h"
#include "TestCaseName.h"

using GenomeTestWorld::getErrorMessage;
using GenomeTestWorld::parse;
using SegmentType = JsonPath::SegmentType;

namespace
{
    JsonPath::Segment field(std::string const& name)
    {
        return {.type = SegmentType::Field, .name = name, .index = 0};
    }

    JsonPath::Segment index(int32_t value)
    {
        return {.type = SegmentType::Index, .name = {}, .index = value};
    }

    JsonPath::Segment const anyField{.type = SegmentType::AnyField, .name = {}, .index = 0};
    JsonPath::Segment const anyIndex{.type = SegmentType::AnyIndex, .name = {}, .index = 0};

    // Copies the found values into one JSON array and serializes it, so that a single string
    // comparison checks the values, their number and their order. No pointer may be null, since
    // each is dereferenced.
    std::string toText(std::vector<boost::json::value const*> const& values)
    {
        boost::json::array result;
        for (auto value : values) {
            result.emplace_back(*value);
        }
        return boost::json::serialize(result);
    }
}

// The text serves three purposes: input for the parser, expected result of getText and part of the
// test name.
struct ValidPathCase
{
    std::string text;
    std::vector<JsonPath::Segment> segments;
};

class JsonPathParseValidTest : public ::testing::TestWithParam<ValidPathCase>
{};

TEST_P(JsonPathParseValidTest, parsesIntoSegments)
{
    auto path = JsonPath::parse(GetParam().text);
    EXPECT_EQ(GetParam().segments, path.getSegments());
    // The text is kept as it was written even where the segment is normalized: "[007]" yields
    // index 7, but getText still returns "[007]".
    EXPECT_EQ(GetParam().text, path.getText());
}

// A star is a wildcard only when it is the whole name, so "a*" is an ordinary field. Indices
// accept leading zeros and "-0", and reach up to 2147483647, the largest int32_t. Names of gtest
// cases must be unique and consist of letters, digits and underscores, which texts such as "*" and
// "[*]" do not contain; hence the index is passed along with the text.
INSTANTIATE_TEST_SUITE_P(
    Paths,
    JsonPathParseValidTest,
    ::testing::Values(
        ValidPathCase{"cellType.sensor.maxRange", {field("cellType"), field("sensor"), field("maxRange")}},
        ValidPathCase{"cellType.*.mode.*.restrictToColors", {field("cellType"), anyField, field("mode"), anyField, field("restrictToColors")}},
        ValidPathCase{"neuralNetwork.weights[3]", {field("neuralNetwork"), field("weights"), index(3)}},
        ValidPathCase{"neuralNetwork.weights[*]", {field("neuralNetwork"), field("weights"), anyIndex}},
        ValidPathCase{"*", {anyField}},
        ValidPathCase{"[*]", {anyIndex}},
        ValidPathCase{"a*", {field("a*")}},
        ValidPathCase{"[-0]", {index(0)}},
        ValidPathCase{"[007]", {index(7)}},
        ValidPathCase{"[2147483647]", {index(2147483647)}},
        ValidPathCase{"[0].x", {index(0), field("x")}},
        ValidPathCase{"a[1][*].b", {field("a"), index(1), anyIndex, field("b")}}),
    [](auto const& info) { return TestCaseName::numbered(info.index, info.param.text); });

struct InvalidPathCase
{
    std::string text;
    std::string message;
};

class JsonPathParseInvalidTest : public ::testing::TestWithParam<InvalidPathCase>
{};

TEST_P(JsonPathParseInvalidTest, failsWithReason)
{
    // GetParam is static, so the lambda needs no capture. A path that parses without an exception
    // fails its row, because getErrorMessage then has no parser message to return.
    EXPECT_EQ(GetParam().message, getErrorMessage([] { JsonPath::parse(GetParam().text); }));
}

// Positions in the messages count from zero: in "a[0]b" the 'b' is at position 4. For "a.]" the
// empty name is reported, not the bracket. An index one above the int32_t maximum is refused with
// the same message as a non-number instead of wrapping around. "[-1]" fails although "[-0]"
// parses, so it is the negative value that is rejected, not the minus sign as such.
INSTANTIATE_TEST_SUITE_P(
    Paths,
    JsonPathParseInvalidTest,
    ::testing::Values(
        InvalidPathCase{"", "Invalid path '': the path is empty."},
        InvalidPathCase{".a", "Invalid path '.a': empty field name."},
        InvalidPathCase{"a..b", "Invalid path 'a..b': empty field name."},
        InvalidPathCase{"a.", "Invalid path 'a.': empty field name."},
        InvalidPathCase{"a.[0]", "Invalid path 'a.[0]': empty field name."},
        InvalidPathCase{"a.]", "Invalid path 'a.]': empty field name."},
        InvalidPathCase{"a]b", "Invalid path 'a]b': unexpected ']' at position 1."},
        InvalidPathCase{"a[0]b", "Invalid path 'a[0]b': unexpected 'b' at position 4."},
        InvalidPathCase{"a[", "Invalid path 'a[': '[' without ']'."},
        InvalidPathCase{"a[0", "Invalid path 'a[0': '[' without ']'."},
        InvalidPathCase{"a[]", "Invalid path 'a[]': '[]' must contain a non-negative index or '*'."},
        InvalidPathCase{"a[x]", "Invalid path 'a[x]': '[x]' must contain a non-negative index or '*'."},
        InvalidPathCase{"a[-1]", "Invalid path 'a[-1]': '[-1]' must contain a non-negative index or '*'."},
        InvalidPathCase{"a[1x]", "Invalid path 'a[1x]': '[1x]' must contain a non-negative index or '*'."},
        InvalidPathCase{"a[+1]", "Invalid path 'a[+1]': '[+1]' must contain a non-negative index or '*'."},
        InvalidPathCase{"a[ 1]", "Invalid path 'a[ 1]': '[ 1]' must contain a non-negative index or '*'."},
        InvalidPathCase{"a[2147483648]", "Invalid path 'a[2147483648]': '[2147483648]' must contain a non-negative index or '*'."}),
    [](auto const& info) { return TestCaseName::numbered(info.index, info.param.text); });

// The expected values are the serialized array without any spaces, and "[]" means that nothing was
// found.
struct FindValuesCase
{
    std::string path;
    std::string expectedValues;
};

class JsonPathFindValuesTest : public ::testing::TestWithParam<FindValuesCase>
{};

TEST_P(JsonPathFindValuesTest, findsValuesDepthFirstInDocumentOrder)
{
    // The document is const so that findValues yields pointers to const values, which is what
    // toText takes.
    auto const document = parse(R"({"a": {"x": 1, "y": [1, 2, {"z": 3}]}, "b": null, "c": {"u": [4, 5]}, "d": {"u": [6]}})");
    EXPECT_EQ(GetParam().expectedValues, toText(JsonPath::parse(GetParam().path).findValues(document)));
}

// A path that does not fit the document finds nothing and raises no error, be it a missing member,
// an index past the end ("a.y[3]" with three elements) or a step into a number. A null, in
// contrast, is a value that is found. In "*.u[*]" the members "a" and "b" have no "u" and drop
// out, "c" adds 4 and 5, "d" adds 6. Arrays are not entered implicitly: "a.y.z" is empty although
// the third element of "y" has a "z".
INSTANTIATE_TEST_SUITE_P(
    Paths,
    JsonPathFindValuesTest,
    ::testing::Values(
        FindValuesCase{"a.x", "[1]"},
        FindValuesCase{"b", "[null]"},
        FindValuesCase{"*.u[*]", "[4,5,6]"},
        FindValuesCase{"a.y[*]", R"([1,2,{"z":3}])"},
        FindValuesCase{"a.y[2].z", "[3]"},
        FindValuesCase{"a.y[3]", "[]"},
        FindValuesCase{"a.missing", "[]"},
        FindValuesCase{"a.x.deeper", "[]"},
        FindValuesCase{"a[0]", "[]"},
        FindValuesCase{"a.y.z", "[]"},
        FindValuesCase{"[*]", "[]"},
        FindValuesCase{"a.x[*]", "[]"},
        FindValuesCase{"a.x.*", "[]"}),
    [](auto const& info) { return TestCaseName::numbered(info.index, info.param.path); });

TEST(JsonPathTest, wildcardsAloneSelectMembersOrElements)
{
    auto const object = parse(R"({"p": 1, "q": "s"})");
    auto const array = parse("[true, 2]");
    EXPECT_EQ(R"([1,"s"])", toText(JsonPath::parse("*").findValues(object)));
    EXPECT_EQ("[true,2]", toText(JsonPath::parse("[*]").findValues(array)));
    // The two wildcards are not interchangeable: a star without brackets does not select the
    // elements of an array.
    EXPECT_EQ("[]", toText(JsonPath::parse("*").findValues(array)));
}

TEST(JsonPathTest, mutableValuesCanBeChangedInPlace)
{
    auto document = parse(R"({"a": [1, 2], "b": [3]})");
    // The pointers lead into the document itself, so writing through them changes it. as_int64
    // throws for any other kind of value; it fits here because the parser stores these small whole
    // numbers as int64_t, and the products keep that kind for the comparison below.
    for (auto value : JsonPath::parse("*[*]").findValues(document)) {
        *value = value->as_int64() * 10;
    }
    EXPECT_EQ(parse(R"({"a": [10, 20], "b": [30]})"), document);
}

// The number of expected nodes selects the branch of the test; the message matters only when that
// number is 0.
struct SchemaPathCase
{
    GenomeEditLevel level;
    std::string path;
    size_t expectedNodes;  // 0: fails with the message
    std::string message;
};

class JsonPathSchemaTest : public ::testing::TestWithParam<SchemaPathCase>
{};

TEST_P(JsonPathSchemaTest, resolvesAgainstTheLevelSchema)
{
    auto const& schema = GenomeMassEditService::get().getLevelFields(GetParam().level);
    auto path = JsonPath::parse(GetParam().path);
    if (GetParam().expectedNodes > 0) {
        EXPECT_EQ(GetParam().expectedNodes, path.findSchemaNodes(schema).size());
    } else {
        // An unknown path has to throw. Returning an empty list instead would not satisfy these
        // rows.
        EXPECT_EQ(GetParam().message, getErrorMessage([&] { path.findSchemaNodes(schema); }));
    }
}

// Wildcards need only some alternatives to lead on: "cellType.*" has 14 nodes, but
// "cellType.*.mode.*.restrictToColors" still resolves, to 6. Only when none leads on, as in
// "cellType.*.x", is the path an error. The levels do not reach into their children, so "genes" is
// unknown at the genome level and "nodes" at the gene level. The wording differs between a field
// of an object and an alternative of a choice such as "cellType".
INSTANTIATE_TEST_SUITE_P(
    Paths,
    JsonPathSchemaTest,
    ::testing::Values(
        SchemaPathCase{GenomeEditLevel_Node, "cellType.sensor.maxRange", 1, ""},
        SchemaPathCase{GenomeEditLevel_Node, "cellType.*", 14, ""},
        SchemaPathCase{GenomeEditLevel_Node, "cellType.*.mode.*.restrictToColors", 6, ""},
        SchemaPathCase{GenomeEditLevel_Node, "neuralNetwork.weights[500]", 1, ""},
        SchemaPathCase{GenomeEditLevel_Node, "constructor.geneIndex", 1, ""},
        SchemaPathCase{GenomeEditLevel_Genome, "mutationRates.addNodeMutation.nodeProbability", 1, ""},
        SchemaPathCase{GenomeEditLevel_Gene, "stiffness", 1, ""},
        SchemaPathCase{
            GenomeEditLevel_Node,
            "cellType.sensr",
            0,
            "Unknown path 'cellType.sensr': 'sensr' is not an alternative of 'cellType', allowed are: base, depot, sensor, generator, "
            "attacker, injector, muscle, defender, reconnector, detonator, digestor, memory, communicator and void."},
        SchemaPathCase{
            GenomeEditLevel_Node,
            "colr",
            0,
            "Unknown path 'colr': 'colr' is not a field of the top level, allowed are: referenceAngle, color, restartConstruction, "
            "neuralNetwork, cellType and constructor."},
        SchemaPathCase{GenomeEditLevel_Node, "color.x", 0, "Unknown path 'color.x': 'color' has no fields."},
        SchemaPathCase{GenomeEditLevel_Node, "cellType[0]", 0, "Unknown path 'cellType[0]': 'cellType' is not an array."},
        SchemaPathCase{GenomeEditLevel_Node, "[0]", 0, "Unknown path '[0]': the top level is not an array."},
        SchemaPathCase{GenomeEditLevel_Node, "cellType.*.x", 0, "Unknown path 'cellType.*.x': 'cellType.*' has no fields."},
        SchemaPathCase{
            GenomeEditLevel_Node,
            "cellType.*.mode.foo",
            0,
            "Unknown path 'cellType.*.mode.foo': 'foo' is not an alternative of 'cellType.*.mode', allowed are: detectEnergy, "
            "detectSolid, detectFreeCell and detectCreature."},
        SchemaPathCase{
            GenomeEditLevel_Genome,
            "genes[0].name",
            0,
            "Unknown path 'genes[0].name': 'genes' is not a field of the top level, allowed are: name, frontAngle, "
            "resistanceToInjection, applyMetaMutations and mutationRates."},
        SchemaPathCase{
            GenomeEditLevel_Gene,
            "nodes",
            0,
            "Unknown path 'nodes': 'nodes' is not a field of the top level, allowed are: name, shape, stiffness, connectionDistance "
            "and homogeneousCellType."}),
    [](auto const& info) { return TestCaseName::numbered(info.index, info.param.path); });

TEST(GenomeMassEditServiceTest, cellTypeNamesFollowTheSchema)
{
    // The order counts as well as the names; it is the same order in which the schema error for
    // "cellType.sensr" lists the alternatives.
    std::vector<std::string> expected{
        "base",
        "depot",
        "sensor",
        "generator",
        "attacker",
        "injector",
        "muscle",
        "defender",
        "reconnector",
        "detonator",
        "digestor",
        "memory",
        "communicator",
        "void"};
    EXPECT_EQ(expected, GenomeMassEditService::get().getCellTypeNames());
}

// At the top level 1 and 1.0 are equal whatever kind of number holds them, but a number never
// equals a string. Inside an array the kind counts, so [1] and [1.0] differ. The order of the
// members in an object is irrelevant.
TEST(JsonValuesEqualTest, numbersCompareByValueOnlyAtTheTop)
{
    EXPECT_TRUE(jsonValuesEqual(boost::json::value(1), boost::json::value(1.0)));
    EXPECT_TRUE(jsonValuesEqual(boost::json::value(uint64_t(1)), boost::json::value(int64_t(1))));
    EXPECT_FALSE(jsonValuesEqual(boost::json::value(1), boost::json::value("1")));
    EXPECT_FALSE(jsonValuesEqual(parse("[1]"), parse("[1.0]")));
    EXPECT_TRUE(jsonValuesEqual(parse(R"({"a": 1, "b": [2]})"), parse(R"({"b": [2], "a": 1})")));
}

// The operand is JSON text that the test parses, so a string operand carries its own quotes inside
// the raw literal.
struct ConditionCase
{
    std::string path;
    JsonCondition::Operator op;
    std::string operand;
    bool expected;
};

class JsonConditionTest : public ::testing::TestWithParam<ConditionCase>
{};

TEST_P(JsonConditionTest, holdsWhenOneValueAtThePathFulfilsIt)
{
    auto const document = parse(R"({"a": 1, "b": 2.0, "n": null, "s": "x", "arr": [1, "str", 0.2], "o": {"k": 1, "l": [1.0]}, "nulls": [null, null]})");
    JsonCondition condition{.path = JsonPath::parse(GetParam().path), .op = GetParam().op, .value = parse(GetParam().operand)};
    EXPECT_EQ(GetParam().expected, condition.isFulfilled(document)) << GetParam().path << " " << GetParam().operand;
}

using Op = JsonCondition::Operator;
// Most operators need one matching value: "arr[*]" is below 0.5 because of 0.2, and the string in
// between is passed over. Ne is different, since a single equal value makes it false: "arr[*]" Ne
// 1 fails although "str" and 0.2 differ from 1, while Ne 7 holds. Ne is also false for a missing
// or null value, so it is not the plain opposite of Eq. Exists treats null like a missing value.
// Operands of the wrong kind give false and do not throw.
INSTANTIATE_TEST_SUITE_P(
    Conditions,
    JsonConditionTest,
    ::testing::Values(
        // A path without values
        ConditionCase{"missing", Op::Eq, "1", false},
        ConditionCase{"missing", Op::Ne, "1", false},
        ConditionCase{"missing", Op::Lt, "5", false},
        ConditionCase{"missing", Op::In, "[1]", false},
        ConditionCase{"missing", Op::Exists, "false", true},
        ConditionCase{"missing", Op::Exists, "true", false},
        // Null values
        ConditionCase{"n", Op::Eq, "null", true},
        ConditionCase{"n", Op::Ne, "1", false},
        ConditionCase{"nulls[*]", Op::Exists, "true", false},
        ConditionCase{"n", Op::Exists, "false", true},
        // Several values
        ConditionCase{"arr[*]", Op::Eq, "1", true},
        ConditionCase{"arr[*]", Op::In, R"([5, "str"])", true},
        ConditionCase{"arr[*]", Op::In, "[5]", false},
        ConditionCase{"arr[*]", Op::Ne, "1", false},
        ConditionCase{"arr[*]", Op::Ne, "7", true},
        ConditionCase{"arr[*]", Op::Lt, "0.5", true},
        ConditionCase{"arr[*]", Op::Gt, "1", false},
        ConditionCase{"arr[*]", Op::Ge, "1", true},
        ConditionCase{"arr[*]", Op::Le, "0.2", true},
        // Number equality across kinds
        ConditionCase{"b", Op::Eq, "2", true},
        ConditionCase{"a", Op::In, "[1.0, 2]", true},
        ConditionCase{"s", Op::Eq, R"("x")", true},
        ConditionCase{"s", Op::Eq, R"("X")", false},
        // Objects and arrays
        ConditionCase{"o", Op::Eq, R"({"l": [1.0], "k": 1})", true},
        ConditionCase{"o.l", Op::Eq, "[1]", false},
        ConditionCase{"o.l", Op::Eq, "[1.0]", true},
        // Operands of the wrong kind
        ConditionCase{"a", Op::Lt, R"("5")", false},
        ConditionCase{"a", Op::In, "1", false},
        ConditionCase{"s", Op::Lt, "5", false}),
    [](auto const& info) { return TestCaseName::numbered(info.index, info.param.path + " " + info.param.operand); });

TEST(GenomeJsonViewsTest, headersLeaveOutTheChildLevelAndKeepTheDescription)
{
    using namespace GenomeTestWorld;
    auto genome = createGenome("g", {createGene("root", {createNode(BaseGenomeDesc(), 1), createNode(BaseGenomeDesc(), 2)})});
    // The copy proves that building the headers leaves the description untouched, including the
    // genes and nodes that the headers omit.
    auto const original = genome;

    auto genomeHeader = serializeGenomeHeader(genome);
    auto geneHeader = serializeGeneHeader(genome._genes[0]);
    EXPECT_EQ(original, genome);

    // Collects the member names in the order in which the JSON object stores them, so the
    // comparisons below fix the order of the fields too. as_object throws if the view is not an
    // object.
    auto keys = [](boost::json::value const& view) {
        std::vector<std::string> result;
        for (auto const& member : view.as_object()) {
            result.emplace_back(member.key());
        }
        return result;
    };
    EXPECT_EQ((std::vector<std::string>{"name", "frontAngle", "resistanceToInjection", "applyMetaMutations", "mutationRates"}), keys(genomeHeader));
    EXPECT_EQ((std::vector<std::string>{"name", "shape", "stiffness", "connectionDistance", "homogeneousCellType"}), keys(geneHeader));
    EXPECT_EQ(
        (std::vector<std::string>{"referenceAngle", "color", "restartConstruction", "neuralNetwork", "cellType", "constructor"}),
        keys(serializeNode(genome._genes[0]._nodes[0], true)));
    // With false as the second argument the network is missing and the other members keep their
    // order.
    EXPECT_EQ(
        (std::vector<std::string>{"referenceAngle", "color", "restartConstruction", "cellType", "constructor"}),
        keys(serializeNode(genome._genes[0]._nodes[0], false)));

    // The fields do not depend on the content: a genome without genes gives the same header
    // members.
    GenomeDesc emptyGenome;
    EXPECT_EQ(keys(genomeHeader), keys(serializeGenomeHeader(emptyGenome)));
}

TEST(GenomeJsonViewsTest, onlyPathsThatMayReachTheNetworkAskForIt)
{
    // The first segment decides. A named field other than "neuralNetwork" rules the network out,
    // while a wildcard or an index counts as a possible hit, even "[0]", which finds nothing in an
    // object. A wrong false would be the harmful answer, because a node serialized without its
    // network has nothing there for the path to find.
    for (auto const& [path, expected] : std::vector<std::pair<std::string, bool>>{
             {"cellType", false}, {"color", false}, {"neuralNetwork.biases[0]", true}, {"*", true}, {"[0]", true}, {"[*].x", true}}) {
        EXPECT_EQ(expected, mayReachNeuralNetwork(JsonPath::parse(path))) << path;
    }
}
