/*
 * Sends numbers and values at and just beyond the published limits and checks what each tool makes
 * of them. The first test expects refusals that leave the world and the parameters as they were,
 * the second expects set_parameters to write the nearest bound and say so, and the third does the
 * same for a genome. Arguments are assembled as JSON text and sent through callToolWithText,
 * because the outcome may hang on the last digit of a number. SetUp supplies what the cases refer
 * to: a creature, a solid with a known id and a layer at location 1.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "McpWorldEditingTestSupport.h"

namespace
{
    std::string asJson(std::string const& text)
    {
        return boost::json::serialize(boost::json::value(text));
    }
}

// Every tool judges a number as the client sent it against the bound it publishes: on the bound it is taken,
// a hair beyond it (in double or in float) it is refused or corrected and said to be, and a value of the wrong
// form or kind is refused. The arguments travel as written, so each number reaches the server digit for digit.
class McpValueBoundsTests : public McpWorldEditingTest
{
protected:
    void SetUp() override
    {
        // The base class creates the engine and the server, which the lines below need.
        McpWorldEditingTest::SetUp();
        ContentDesc content;
        addCreature(content, {{60, 40}, {61, 40}});
        ObjectDesc solid;
        solid._type = SolidDesc();
        solid._pos = {30, 30};
        // Kept for the change_object cases, which name their target by this id.
        _solidId = solid._id;
        content._objects.emplace_back(solid);
        _simulationFacade->setSimulationData(content);
        // The added layer is the location 1 that the cases for position and layer name write to;
        // without it they would fail over the location and not over the value.
        callText("add_layer");
    }

    struct Answer
    {
        bool isError = false;
        std::string text;
    };

    // Expects neither success nor failure, unlike callText and callError, so a test can check both
    // the flag and the text itself.
    Answer call(std::string const& tool, std::string const& arguments)
    {
        auto const result = callToolWithText(tool, arguments);
        return Answer{.isError = result.at("isError").as_bool(), .text = std::string(result.at("content").at(0).at("text").as_string())};
    }

    std::string solid() const { return std::to_string(_solidId); }

    uint64_t _solidId = 0;
};

TEST_F(McpValueBoundsTests, valuesBeyondABoundOrOfTheWrongFormAreRefusedByEveryToolAndChangeNothing)
{
    // Pastes the value in as it stands: velocity("[0,1e999]") ends in "object":{"vel":[0,1e999]}},
    // and a text needs its own quotes, as in the "fast" case.
    auto const velocity = [&](std::string const& value) { return R"({"id":")" + solid() + R"(","object":{"vel":)" + value + "}}"; };
    auto const mutationRates = [](std::string const& sigma) {
        return R"({"restrict_to_selection":false,"mutation_rates":{"geometryMutation1":{"valueChangeSigma":)" + sigma + "}}}";
    };
    auto const seed = [](std::string const& gene) { return R"({"x":10,"y":10,"genome":{"genes":[)" + gene + "]}}"; };
    // Location 0 is the default and holds the base parameters used here; the layer's own
    // parameters are addressed with 1.
    auto const parameter = [](std::string const& path, std::string const& value, int location = 0) {
        return R"({"changes":[{"path":")" + path + R"(","location":)" + std::to_string(location) + R"(,"value":)" + value + "}]}";
    };
    auto const velocityRule = std::string("'vel' must be between -100 and 100.");
    auto const sigmaRule = std::string("'mutationRates.geometryMutation1.valueChangeSigma' must be between 0 and 1.");
    struct Case
    {
        std::string tool;
        std::string arguments;
        std::string refusal;
    };
    // 100.00000000000001 and 1.0000000000000002 are the next doubles above 100 and 1. Narrowed to
    // float they equal the bound, so a check made after narrowing would accept them. 1.00000006
    // lies just past the middle between 1 and the next float and rounds up, while 1e999 exceeds
    // even a double. The names test the limit of 63 bytes with 64, and a NUL in the middle; that
    // string needs its length of 8, or it would end after "cut".
    std::vector<Case> const cases{
        {"change_object", velocity("[0,100.00000000000001]"), velocityRule},
        {"change_object", velocity("[0,-100.00001]"), velocityRule},
        {"change_object", velocity("[0,1e999]"), "'object.vel[1]' is 1e999, beyond the largest number that kivo takes (1.7976931348623157e+308) in size."},
        {"change_object", velocity("[0,1,2]"), "'vel': must be an array [x, y]"},
        {"change_object", velocity("\"fast\""), "'vel': must be an array [x, y]"},
        {"apply_mass_operations", mutationRates("2"), sigmaRule},
        {"apply_mass_operations", mutationRates("1.0000000000000002"), sigmaRule},
        {"apply_mass_operations", mutationRates("\"small\""), "'mutationRates.geometryMutation1.valueChangeSigma': must be a number"},
        {"apply_mass_operations",
         R"({"restrict_to_selection":false,"min_glow":1.0000000000000002,"max_glow":1})",
         "'min_glow' must be between 0 and 1, but is 1.0000000000000002."},
        {"mass_edit_genomes",
         R"({"restrict_to_selection":false,"edits":[{"level":"genome","op":"set","path":"mutationRates.geometryMutation1.valueChangeSigma","value":2}]})",
         "with a value outside its range in 'mutationRates.geometryMutation1.valueChangeSigma'"},
        {"create_seed", seed(R"({"stiffness":1.0000000000000002})"), "'genes[0].stiffness' must be between 0 and 1."},
        {"create_seed", seed(R"({"stiffness":1.00000006})"), "'genes[0].stiffness' must be between 0 and 1."},
        {"create_seed",
         seed(R"({"nodes":[{"neuralNetwork":{"activationFunctions":[256,2,2,2,2,2,2,2,2,2,2,2]}}]})"),
         "'genes[0].nodes[0].neuralNetwork.activationFunctions[0]': must be an integer between 0 and 5"},
        {"set_parameters",
         parameter("Guided energy supply.External energy amount", "1e999"),
         "'changes[0].value' is 1e999, beyond the largest number that kivo takes (1.7976931348623157e+308) in size."},
        {"set_parameters", parameter("Location.Position (x,y)", "[10,20,30]", 1), "The value for 'Location.Position (x,y)' must be an array [x, y]."},
        {"set_parameters", parameter("Location.Position (x,y)", "[10]", 1), "The value for 'Location.Position (x,y)' must be an array [x, y]."},
        {"set_parameters",
         parameter("Guided energy supply.External energy amount", "\"lots\""),
         "The value for 'Guided energy supply.External energy amount' must be a number or \"infinity\"."},
        {"set_parameters", parameter("Physics: Motion.Friction", "true"), "The value for 'Physics: Motion.Friction' must be a number."},
        {"set_parameters", parameter("Cell life cycle.Maximum age", "1.5"), "The value for 'Cell life cycle.Maximum age' must be an integer or \"infinity\"."},
        {"set_parameters",
         parameter("Cell life cycle.Maximum age", "[1,2,3]"),
         "The value for 'Cell life cycle.Maximum age' must be a single value or an array with 10 entries."},
        {"set_parameters",
         parameter("General.Layer name", asJson(std::string(64, 'n')), 1),
         "The value for 'General.Layer name' must be a string of at most 63 bytes without a NUL character."},
        {"set_parameters",
         parameter("General.Layer name", asJson(std::string("cut\0here", 8)), 1),
         "The value for 'General.Layer name' must be a string of at most 63 bytes without a NUL character."},
    };
    for (auto const& test : cases) {
        SCOPED_TRACE(test.tool + " " + test.arguments);
        // Both states are taken afresh for each case, so one that does change something does not
        // make the following ones fail too.
        auto const worldBefore = world();
        auto const parametersBefore = _simulationFacade->getSimulationParameters();
        auto const answer = call(test.tool, test.arguments);
        EXPECT_TRUE(answer.isError);
        // Only a part is compared, since some refusals surround the rule with further words.
        EXPECT_THAT(answer.text, ::testing::HasSubstr(test.refusal));
        EXPECT_EQ(worldBefore, world());
        EXPECT_TRUE(parametersBefore == _simulationFacade->getSimulationParameters());
    }
}

// set_parameters corrects instead of refusing: a number beyond its bound is written at the bound and marked,
// also a hair beyond and where "infinity" lies beyond the maximum.
TEST_F(McpValueBoundsTests, parameterValuesBeyondTheirBoundAreWrittenAtTheBoundAndMarkedAsAdjusted)
{
    // Both given and written are JSON texts; adjusted is the mark expected in the answer.
    struct Case
    {
        std::string path;
        int location;
        std::string given;
        std::string written;
        bool adjusted;
    };
    auto const energy = std::string("Guided energy supply.External energy amount");
    auto const friction = std::string("Physics: Motion.Friction");
    auto const position = std::string("Location.Position (x,y)");
    auto const maxAge = std::string("Cell life cycle.Maximum age");
    // A single value for a parameter that differs by color is answered as an array of ten entries:
    // "1" becomes [1,1,1,1,1,1,1,1,1,1]. The first entry is there before the loop, which therefore
    // starts at 1.
    auto const tenTimes = [](std::string const& value) {
        std::string result = "[" + value;
        for (int color = 1; color < 10; ++color) {
            result += "," + value;
        }
        return result + "]";
    };
    // Each group begins with a value on the bound, which must come back unmarked. 100000008 is the
    // next float above 100000000, whereas 100000000.00000003 differs from it only as a double;
    // both are marked. -1e-300 would become zero as a float, yet counts as below 0. The position
    // is bounded by the world of 100 x 80. For the maximum age, 0 is raised to 1, and in a given
    // array only the entry beyond the bound is replaced. "infinity" is kept and not treated as too
    // large.
    for (auto const& test : std::vector<Case>{
             {energy, 0, "100000000", "100000000", false},
             {energy, 0, "1e9", "100000000", true},
             {energy, 0, "100000000.00000003", "100000000", true},
             {energy, 0, "100000008", "100000000", true},
             {energy, 0, "\"infinity\"", "\"infinity\"", false},
             {energy, 0, "-1e-300", "0", true},
             {friction, 0, "1", "1", false},
             {friction, 0, "1.0000000000000002", "1", true},
             {friction, 0, "1.0000001", "1", true},
             {position, 1, "[100,80]", "[100,80]", false},
             {position, 1, "[100,80.00000000000001]", "[100,80]", true},
             {position, 1, "[-1e-300,5]", "[0,5]", true},
             {"General.Layer name", 1, asJson(std::string(63, 'n')), asJson(std::string(63, 'n')), false},
             {maxAge, 0, "10000000", tenTimes("10000000"), false},
             {maxAge, 0, "10000001", tenTimes("10000000"), true},
             {maxAge, 0, "1e30", tenTimes("10000000"), true},
             {maxAge, 0, "0", tenTimes("1"), true},
             {maxAge, 0, "[1,2,3,4,5,6,7,8,9,10000001]", "[1,2,3,4,5,6,7,8,9,10000000]", true},
             {maxAge, 0, "\"infinity\"", tenTimes("\"infinity\""), false},
         }) {
        SCOPED_TRACE(test.path + " " + test.given);
        auto const answer = call(
            "set_parameters",
            R"({"changes":[{"path":")" + test.path + R"(","location":)" + std::to_string(test.location) + R"(,"value":)" + test.given + "}]}");
        // Ends the test on a refusal, because its text could not be parsed as JSON below.
        ASSERT_FALSE(answer.isError) << answer.text;
        // The call holds a single change, so its entry is the first. It is copied, as the parsed
        // answer is gone after this line.
        auto const changed = boost::json::parse(answer.text).at("changed").at(0);
        // Comparing the compact text also tells the number 100000000 from the text "infinity".
        EXPECT_EQ(test.written, McpArguments::toCompactJson(changed.at("value")));
        EXPECT_EQ(test.adjusted, changed.at("adjusted").as_bool());
    }
}

// A genome's activation codes above the last are stored as it, as the manual says; the answer lists each such
// correction with the value given and the one written.
TEST_F(McpValueBoundsTests, aCorrectedGenomeValueIsListedInTheAnswer)
{
    // Only the first of the twelve codes is out of range: 9 lies above the last code, 5, and is
    // stored as 5.
    auto const answer = call(
        "create_seed", R"({"x":10,"y":10,"genome":{"genes":[{"nodes":[{"neuralNetwork":{"activationFunctions":[9,2,2,2,2,2,2,2,2,2,2,2]}}]}]}})");
    ASSERT_FALSE(answer.isError) << answer.text;
    // The answer has to end with this one entry, so a further correction that nobody asked for
    // would fail the check.
    EXPECT_THAT(answer.text, ::testing::EndsWith("\nThe validation corrected the genome:\n  genes[0].nodes[0].neuralNetwork.activationFunctions[0]: 9 -> 5"));
    // The new seed is selected after the call, so the selection leads to the genome as it was
    // stored and not just as it was reported.
    auto const seeded = _simulationFacade->getSelectedSimulationData(false);
    ASSERT_EQ(1u, seeded._genomes.size());
    // The constant for code 5, which shows that the stored value agrees with the one listed.
    EXPECT_EQ(ActivationFunction_Mod, seeded._genomes[0]._genes[0]._nodes[0]._neuralNetwork._activationFunctions[0]);

    // The counterpart: a node without any values needs no correction, so the answer ends with the
    // usual sentence and no list follows. The seed goes to another place than the first one.
    auto const unchanged = call("create_seed", R"({"x":20,"y":10,"genome":{"genes":[{"nodes":[{}]}]}})");
    EXPECT_THAT(unchanged.text, ::testing::EndsWith("The seed is selected."));
}
