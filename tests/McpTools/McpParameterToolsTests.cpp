/*
 * Calls the simulation parameter tools by name with JSON arguments and compares the texts they
 * answer, for accepted calls and for refused ones. Small helpers build the arguments and parse the
 * replies, while friction() reads the simulation facade directly, so a test can compare what a
 * tool reports with what it did. "Physics: Motion.Friction" is the probe value in many tests.
 * Location 0 is the base; tests that need a layer or a radiation source add it first, and the
 * numbers of the later locations shift with each insertion, move or deletion. Tests that use files
 * write them to the temporary directory and remove them at their end.
 */
#include "McpToolsTestSupport.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "McpTools/Impl/McpParameterValueJson.h"
#include "Network/McpArguments.h"
#include "Persister/Interface/SerializerService.h"

class McpParameterToolsTests : public McpSessionTest
{
protected:
    // Without "location" and "color" an entry addresses the base and all colors. Tests that need
    // another location, a single color or an incomplete entry write the object out themselves.
    static boost::json::object change(std::string const& path, boost::json::value const& value) { return {{"path", path}, {"value", value}}; }

    // All changes travel in one call. That matters because a call is applied as a whole: two
    // entries in one call can give another result than two calls. Entry 0 of the reply's "changed"
    // belongs to the first change.
    boost::json::object setParameters(boost::json::array const& changes)
    {
        return boost::json::parse(callText("set_parameters", {{"changes", changes}})).as_object();
    }

    std::string setParametersError(boost::json::array const& changes) { return callError("set_parameters", {{"changes", changes}}); }

    // Fetches the whole group and compares paths exactly, so the path must have the spelling the
    // tool publishes, although the tools themselves accept other upper and lower case. The result
    // is a copy, since the parsed reply ends with this function.
    boost::json::object findParameter(std::string const& group, std::string const& path, int location = 0)
    {
        auto reply = boost::json::parse(callText("get_parameters", {{"group", group}, {"location", location}}));
        for (auto const& parameter : reply.at("parameters").as_array()) {
            if (parameter.at("path").as_string() == path) {
                return parameter.as_object();
            }
        }
        // A fatal assertion can't be used in a function that returns a value. The failure is
        // recorded here, and the empty object makes the caller's next at() throw, which ends the
        // test.
        ADD_FAILURE() << path << " not found";
        return {};
    }

    // Asks the facade anew at each call, so a test that needs the value from before a tool call
    // must store it first.
    float friction() const { return _simulationFacade->getSimulationParameters().friction.baseValue; }

    std::string locationNameAt(int orderNumber)
    {
        // The array is held by value because the parsed reply is a temporary; a reference into it
        // would dangle. The index equals the location number, as the base is listed first.
        auto locations = boost::json::parse(callText("list_locations")).at("locations").as_array();
        return std::string(locations.at(orderNumber).at("name").as_string());
    }
};

TEST_F(McpParameterToolsTests, groupsOfTheBaseAreListed)
{
    auto reply = boost::json::parse(callText("list_parameter_groups")).as_object();
    EXPECT_EQ(0, reply.at("location"));
    EXPECT_EQ("base", reply.at("location_type"));
    auto const& groups = reply.at("groups").as_array();
    ASSERT_FALSE(groups.empty());
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](auto const& group) { return group.at("name") == "Physics: Motion"; }));
    // A new session has just the base, so the valid range is 0 to 0 and the numbers on both sides
    // of it get the same answer.
    EXPECT_EQ("'location' must be between 0 and 0.", callError("list_parameter_groups", {{"location", 1}}));
    EXPECT_EQ("'location' must be between 0 and 0.", callError("list_parameter_groups", {{"location", -1}}));
}

TEST_F(McpParameterToolsTests, parametersOfAGroupCarryPathTypeValueAndRange)
{
    // The group is found regardless of upper and lower case, and the reply names it in its
    // published spelling.
    auto reply = boost::json::parse(callText("get_parameters", {{"group", "physics: MOTION"}})).as_object();
    EXPECT_EQ("Physics: Motion", reply.at("group"));
    auto parameter = findParameter("Physics: Motion", "Physics: Motion.Friction");
    EXPECT_EQ("number", parameter.at("type"));
    // to_number accepts JSON integers and doubles alike, so the check does not depend on whether
    // the limit was written as 0 or 0.0.
    EXPECT_EQ(0, parameter.at("min").to_number<double>());
    EXPECT_EQ(1, parameter.at("max").to_number<double>());
    // Published values are rounded to six digits, so the expected value takes the same path. A
    // float of 0.1 widened to double is 0.10000000149, which would not equal the published 0.1.
    EXPECT_EQ(McpParameterValueJson::roundToSixDigits(friction()), parameter.at("value").to_number<double>());

    EXPECT_EQ("Unknown parameter group 'Nothing'. See list_parameter_groups.", callError("get_parameters", {{"group", "Nothing"}}));
    EXPECT_EQ("Missing argument 'group'.", callError("get_parameters"));
}

TEST_F(McpParameterToolsTests, valuesAreSetByPathAndClampedIntoTheirRange)
{
    // Case is ignored, and so are blanks around the path and its dot. 0.25 has an exact binary
    // form, so the text and the float can be compared without a tolerance.
    auto reply = setParameters({change(" physics: motion . FRICTION ", 0.25)});
    EXPECT_EQ(R"({"changed":[{"path":"Physics: Motion.Friction","location":0,"value":0.25,"adjusted":false}]})", McpArguments::toCompactJson(reply));
    EXPECT_EQ(0.25f, friction());

    // A number out of range is no error: 2 is stored as the maximum 1, the entry says "adjusted",
    // and a note is added that the unadjusted reply above does not have.
    reply = setParameters({change("Physics: Motion.Friction", 2)});
    EXPECT_EQ(
        R"({"changed":[{"path":"Physics: Motion.Friction","location":0,"value":1,"adjusted":true}],"note":"Values marked as adjusted were corrected to the valid range."})",
        McpArguments::toCompactJson(reply));
    EXPECT_EQ(1.0f, friction());
}

// A point is held to its published range as a number is, each component by itself, and says so; a smaller
// world brings it into its new range.
TEST_F(McpParameterToolsTests, pointsAreClampedIntoTheirPublishedRangePerComponent)
{
    // The new layer becomes location 1, which the position is read from and written to below.
    callText("add_layer");
    auto const path = std::string("Location.Position (x,y)");
    auto const published = findParameter("Location", path, 1);
    // JSON integers and doubles are of different kinds and compare unequal, so this also requires
    // whole numbers to be published as integers.
    EXPECT_EQ(boost::json::array({0, 0}), published.at("min"));
    EXPECT_EQ(boost::json::array({100, 80}), published.at("max"));

    // One corrected component is enough to set "adjusted": {20, 1e30} keeps its 20, has 1e30
    // lowered to 80 and is reported as adjusted. 3.4e38 lies just below the largest float.
    struct Case
    {
        boost::json::array given;
        boost::json::array kept;
        bool adjusted;
    };
    for (auto const& [given, kept, adjusted] : std::vector<Case>{
             {{-5, -5}, {0, 0}, true},
             {{1000, 1000}, {100, 80}, true},
             {{3.4e38, -3.4e38}, {100, 0}, true},
             {{20, 1e30}, {20, 80}, true},
             {{50, 40}, {50, 40}, false},
         }) {
        // change() can't be used here, as it carries no location and would address the base.
        auto reply = setParameters({{{"path", path}, {"location", 1}, {"value", given}}});
        auto const& changed = reply.at("changed").at(0);
        EXPECT_EQ(kept, changed.at("value")) << given;
        EXPECT_EQ(adjusted, changed.at("adjusted").as_bool()) << given;
    }

    // The last case left the layer at {50, 40}. Both components lie beyond a world of 2 x 2, so
    // the resize alone must move it to {2, 2}, with no further set_parameters call.
    callText("resize_world", {{"width", 2}, {"height", 2}});
    auto const locations = boost::json::parse(callText("list_locations")).at("locations").as_array();
    EXPECT_EQ(boost::json::array({2, 2}), locations.at(1).at("position"));
}

// The lowest value get_parameters publishes is the lowest the clamp lets through: "Normal energy" is lifted by
// "Minimum energy".
TEST_F(McpParameterToolsTests, thePublishedLowestValueIsTheAppliedOne)
{
    auto const path = std::string("Cell life cycle.Normal energy");
    setParameters({change("Cell life cycle.Minimum energy", 50)});
    EXPECT_EQ(50, findParameter("Cell life cycle", path).at("min").to_number<double>());
    // "Normal energy" holds one value per color, so the reply carries an array even though a
    // single number was given for all of them.
    auto reply = setParameters({change(path, 10)});
    EXPECT_EQ(boost::json::value(50), reply.at("changed").at(0).at("value").as_array().at(0)) << "10 is lifted to the minimum energy of every colour";
    EXPECT_TRUE(reply.at("changed").at(0).at("adjusted").as_bool());

    // Lowers the minimum of color 3 alone. The colors no longer agree, so the published "min"
    // turns from the single number 50 into an array with 50 for color 0 and 20 for color 3.
    setParameters({{{"path", "Cell life cycle.Minimum energy"}, {"color", 3}, {"value", 20}}});
    auto const perColor = findParameter("Cell life cycle", path).at("min").as_array();
    ASSERT_EQ(10, perColor.size());
    EXPECT_EQ(50, perColor.at(0).to_number<double>());
    EXPECT_EQ(20, perColor.at(3).to_number<double>());

    // The changes of one call are applied together: a lower minimum given after the value lets the value pass.
    reply = setParameters({change(path, 15), change("Cell life cycle.Minimum energy", 5)});
    // Taken one after the other, 15 would first meet the old minimum of 50 and be lifted to it.
    // Checked against the minimum of 5 from the same call, it stays 15 and counts as unadjusted.
    EXPECT_EQ(boost::json::value(15), reply.at("changed").at(0).at("value").as_array().at(0));
    EXPECT_FALSE(reply.at("changed").at(0).at("adjusted").as_bool());
}

TEST_F(McpParameterToolsTests, aRejectedChangeLeavesAllParametersUnchanged)
{
    auto before = friction();
    struct Case
    {
        boost::json::array changes;
        std::string expected;
    };
    // The first two cases put a valid change to 0.5 ahead of the faulty one. If entries were
    // applied while they are read, that 0.5 would remain and the comparison after the loop would
    // fail.
    for (auto const& [changes, expected] : std::vector<Case>{
             {{change("Physics: Motion.Friction", 0.5), change("Physics: Motion.Friction", "fast")},
              "The value for 'Physics: Motion.Friction' must be a number."},
             {{change("Physics: Motion.Friction", 0.5), change("Physics: Motion.Nothing", 1)},
              "Unknown parameter 'Physics: Motion.Nothing'. Paths have the form '<group>.<parameter>', see get_parameters."},
             {{change("Friction", 0.5)}, "Unknown parameter 'Friction'. Paths have the form '<group>.<parameter>', see get_parameters."},
             {{boost::json::object{{"path", "Physics: Motion.Friction"}}}, "The change of 'Physics: Motion.Friction' needs 'value', 'enabled' or 'pinned'."},
             {{boost::json::object{{"path", "Physics: Motion.Friction"}, {"value", 0.5}, {"color", 2}}},
              "The parameter 'Physics: Motion.Friction' does not depend on colors."},
             {{boost::json::object{{"path", "Physics: Motion.Friction"}, {"value", 0.5}, {"target_color", 2}}},
              "'target_color' requires 'color' and a color matrix parameter ('Physics: Motion.Friction')."},
             {{boost::json::object{{"path", "Physics: Motion.Friction"}, {"value", 0.5}, {"location", 3}}}, "'location' must be between 0 and 0."},
             {{}, "'changes' needs at least 1 entry."},
         }) {
        EXPECT_EQ(expected, setParametersError(changes));
    }
    EXPECT_EQ(before, friction());
}

TEST_F(McpParameterToolsTests, expertSettingsAreSwitchedPerGroup)
{
    auto const& groups = SimulationParameters::getSpec().groups;
    // The group is taken from the specification, so the test holds whatever the expert groups are
    // called. The assertion below guards the iterator, which is dereferenced from then on.
    auto expertGroup = std::find_if(groups.begin(), groups.end(), [](auto const& group) { return group.expertToggle != nullptr; });
    ASSERT_NE(groups.end(), expertGroup);

    EXPECT_EQ(
        "The expert settings '" + expertGroup->name + "' are activated.",
        callText("enable_expert_settings", {{"group", expertGroup->name}, {"enabled", true}}));
    auto reply = boost::json::parse(callText("get_parameters", {{"group", expertGroup->name}}));
    EXPECT_TRUE(reply.at("expert_settings_enabled").as_bool());

    auto error = callError("enable_expert_settings", {{"group", "Physics: Motion"}, {"enabled", true}});
    // Only the start is compared because further expert groups may follow. The first one found in
    // the specification must also be the first one listed.
    EXPECT_TRUE(error.starts_with("The group 'Physics: Motion' has no expert settings. Groups with expert settings: '" + expertGroup->name + "'")) << error;
}

TEST_F(McpParameterToolsTests, resetRestoresTheReferenceValues)
{
    // Read before the change: if set_parameters altered the reference values as well, a reset
    // would restore 0.75 and the comparison with this stored value would fail.
    auto reference = _simulationFacade->getReferenceSimulationParameters().friction.baseValue;
    setParameters({change("Physics: Motion.Friction", 0.75)});
    EXPECT_EQ("The parameter group 'Physics: Motion' has been reset to its reference values.", callText("reset_parameters", {{"group", "physics: motion"}}));
    EXPECT_EQ(reference, friction());

    // Friction is moved away again, otherwise the reset of all groups would have nothing to
    // restore and would pass without doing anything.
    setParameters({change("Physics: Motion.Friction", 0.75)});
    EXPECT_EQ("All simulation parameters have been reset to their reference values.", callText("reset_parameters"));
    EXPECT_EQ(reference, friction());
    EXPECT_EQ("Unknown parameter group 'x'. See list_parameter_groups.", callError("reset_parameters", {{"group", "x"}}));
}

TEST_F(McpParameterToolsTests, locationsAreAddedMovedClonedAndDeleted)
{
    EXPECT_EQ(
        R"({"locations":[{"location":0,"type":"base","name":"Base","relative_strength":1,"pinned":false}],"max_layers":20,"max_radiation_sources":40})",
        callText("list_locations"));
    // With nothing but the base there is no valid number for these tools, so they say that instead
    // of naming an empty range.
    for (auto const& [tool, arguments] : std::vector<std::pair<std::string, boost::json::object>>{
             {"clone_location", {{"location", 1}}}, {"delete_location", {{"location", 1}}}, {"move_location", {{"location", 1}, {"direction", "up"}}}}) {
        EXPECT_EQ("There are no layers or radiation sources.", callError(tool, arguments)) << tool;
    }

    auto added = callText("add_layer");
    EXPECT_TRUE(added.starts_with("Added layer '")) << added;
    EXPECT_TRUE(added.ends_with("' (location 1).")) << added;
    // Inserting behind location 0 puts the source directly after the base, at 1, and pushes the
    // layer from 1 to 2.
    added = callText("add_radiation_source", {{"after_location", 0}});
    EXPECT_TRUE(added.starts_with("Added radiation source '") && added.ends_with("' (location 1).")) << added;

    auto locations = boost::json::parse(callText("list_locations")).at("locations").as_array();
    ASSERT_EQ(3, locations.size());
    EXPECT_EQ("radiation_source", locations[1].at("type"));
    EXPECT_EQ("layer", locations[2].at("type"));

    // The base keeps number 0 and takes no part in moves, so location 1 counts as the first one.
    EXPECT_EQ("The location is already the first one.", callError("move_location", {{"location", 1}, {"direction", "up"}}));
    EXPECT_EQ("The location is already the last one.", callError("move_location", {{"location", 2}, {"direction", "down"}}));
    // Unlike group names and paths, the direction is compared with its exact case.
    EXPECT_EQ("'direction' must be 'up' or 'down'.", callError("move_location", {{"location", 2}, {"direction", "Up"}}));
    // The answer names the old number and then the new one. The layer is now location 1 and the
    // source location 2.
    auto moved = callText("move_location", {{"location", 2}, {"direction", "up"}});
    EXPECT_TRUE(moved.starts_with("Moved layer '") && moved.ends_with("' (location 2) to location 1.")) << moved;
    EXPECT_EQ("'location' must be between 1 and 2.", callError("clone_location", {{"location", 3}}));

    // The copy goes directly behind its original: layer 1, its clone 2, source 3. The clone's name
    // is looked up in the list rather than written out here, and the deletion below hits the
    // source.
    auto cloned = callText("clone_location", {{"location", 1}});
    EXPECT_TRUE(cloned.ends_with("(location 1) to layer '" + locationNameAt(2) + "' (location 2).")) << cloned;
    auto deleted = callText("delete_location", {{"location", 3}});
    EXPECT_TRUE(deleted.starts_with("Deleted radiation source '") && deleted.ends_with("' (location 3). The locations behind it have been renumbered."))
        << deleted;

    auto parameters = _simulationFacade->getSimulationParameters();
    auto reference = _simulationFacade->getReferenceSimulationParameters();
    EXPECT_EQ(2, parameters.numLayers);
    EXPECT_EQ(0, parameters.numSources);
    // The reference set must follow the additions and deletions, so that the reset on the next
    // line finds the same two layers in both sets.
    EXPECT_EQ(parameters.numLayers, reference.numLayers);
    EXPECT_EQ("The parameter group 'Physics: Motion' has been reset to its reference values.", callText("reset_parameters", {{"group", "Physics: Motion"}}));
}

TEST_F(McpParameterToolsTests, layersAndSourcesStopAtTheirLimits)
{
    // 20 is the "max_layers" that list_locations publishes. The count at the end shows that
    // neither refused call has added a layer.
    for (int i = 0; i < 20; ++i) {
        callText("add_layer");
    }
    EXPECT_EQ("The maximum number of layers has been reached.", callError("add_layer"));
    EXPECT_EQ("The maximum number of layers or radiation sources has been reached.", callError("clone_location", {{"location", 1}}));
    EXPECT_EQ(20, _simulationFacade->getSimulationParameters().numLayers);
}

TEST_F(McpParameterToolsTests, parameterFilesAreSavedAndLoaded)
{
    // The process id keeps test runs that take place at the same time apart.
    auto folder = std::filesystem::temp_directory_path() / ("kivo-mcp-parameters-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto file = (folder / "test.settings.json").string();
    // A file left behind under the same name would make the first save fail as already existing.
    std::filesystem::remove(file);

    // The ending is compared with its exact case. The next two calls show that a correct ending is
    // not enough: the path must be absolute and its folder must exist, as saving does not create
    // it.
    EXPECT_EQ("The file name must end with '.settings.json'.", callError("save_parameters", {{"file_path", (folder / "test.Settings.json").string()}}));
    EXPECT_EQ("'file_path' must be an absolute path, but '.settings.json' is relative.", callError("save_parameters", {{"file_path", ".settings.json"}}));
    EXPECT_EQ(
        "The folder '" + (folder / "missing").string() + "' does not exist.",
        callError("save_parameters", {{"file_path", (folder / "missing" / "test.settings.json").string()}}));

    setParameters({change("Physics: Motion.Friction", 0.5)});
    callText("add_layer");
    EXPECT_EQ("Saved the simulation parameters to '" + file + "'.", callText("save_parameters", {{"file_path", file}}));
    EXPECT_EQ("The file '" + file + "' already exists. Set 'overwrite' to replace it.", callError("save_parameters", {{"file_path", file}}));
    callText("save_parameters", {{"file_path", file}, {"overwrite", true}});

    // Takes friction back to its reference, otherwise it would still be 0.5 and the check after
    // loading would prove nothing.
    callText("reset_parameters");
    auto missing = (folder / "missing.settings.json").string();
    EXPECT_EQ("The file '" + missing + "' does not exist.", callError("load_parameters", {{"file_path", missing}}));
    EXPECT_EQ(
        "'file_path' must be an absolute path, but 'test.settings.json' is relative.", callError("load_parameters", {{"file_path", "test.settings.json"}}));
    EXPECT_EQ(
        "Loaded the simulation parameters from '" + file + "' with 1 layer(s) and 0 radiation source(s).", callText("load_parameters", {{"file_path", file}}));
    EXPECT_EQ(0.5f, friction());
    // Loading replaces the reference values too, so a later reset returns to the values of the
    // file.
    EXPECT_EQ(0.5f, _simulationFacade->getReferenceSimulationParameters().friction.baseValue);
    std::filesystem::remove_all(folder);
}

// Each of these used to report "loaded 0 layers and 0 sources", read until the memory ran out, or give no reason.
TEST_F(McpParameterToolsTests, aFileThatHoldsNoParameterSetIsRefusedWithTheReasonAndChangesNothing)
{
    auto folder = std::filesystem::temp_directory_path() / ("kivo-mcp-wrong-parameters-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // A marker value that each refused file must leave in place.
    setParameters({change("Physics: Motion.Friction", 0.5)});
    struct Case
    {
        std::string content;
        std::string expectedPart;
    };
    // The contents fail at growing depth: no object at all, an object without the parameters, and
    // parameters with an entry of the wrong type.
    for (auto const& [content, expectedPart] : {
             Case{"[1,2]", "The parameters text is not a JSON object."},
             Case{"{}", "holds no 'Simulation parameters' object"},
             Case{R"({"Simulation parameters": {"Number of sources": "abc"}})", "'Simulation parameters.Number of sources' is not an integer"},
         }) {
        auto file = folder / "wrong.settings.json";
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the tool reads it. Each round overwrites the file of the previous one.
        std::ofstream(file) << content;
        auto error = callError("load_parameters", {{"file_path", file.string()}});
        EXPECT_NE(std::string::npos, error.find(expectedPart)) << error;
        EXPECT_EQ(0.5f, friction()) << content;
    }
    // The device delivers bytes without end, so the refusal must come from the kind of file and
    // not from its content.
    auto error = callError("load_parameters", {{"file_path", "/dev/zero"}});
    EXPECT_NE(std::string::npos, error.find("'/dev/zero' is not a regular file")) << error;
    std::filesystem::remove_all(folder);
}

TEST_F(McpParameterToolsTests, aLoadedParameterFileIsClampedToTheAllowedRanges)
{
    auto file = std::filesystem::temp_directory_path() / ("kivo-mcp-hand-edited-" + std::to_string(::getpid()) + ".settings.json");
    // A copy is changed and written by the serializer itself, because set_parameters would already
    // have clamped 5 to 1. The running simulation keeps its friction until the file is loaded.
    auto parameters = _simulationFacade->getSimulationParameters();
    parameters.friction.baseValue = 5.0f;
    ASSERT_TRUE(SerializerService::get().serializeSimulationParametersToFile(file, parameters));

    auto const reply = callText("load_parameters", {{"file_path", file.string()}});

    // Said as loading a simulation file says it.
    EXPECT_NE(std::string::npos, reply.find(" Corrected while loading: A parameter outside its range was brought into it: '")) << reply;
    EXPECT_NE(std::string::npos, reply.find("' from 5.00000000 to 1.00000000.")) << reply;
    EXPECT_EQ(1.0f, friction());
    // The corrected value must reach the reference set as well, otherwise a reset would bring back
    // the 5 from the file.
    EXPECT_EQ(1.0f, _simulationFacade->getReferenceSimulationParameters().friction.baseValue);
    std::filesystem::remove(file);
}
