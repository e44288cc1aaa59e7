#include "McpToolsTestSupport.h"

#include "McpTools/Impl/McpParameterValueJson.h"
#include "Network/McpArguments.h"

class McpParameterToolsTests : public McpSessionTest
{
protected:
    static boost::json::object change(std::string const& path, boost::json::value const& value)
    {
        return {{"path", path}, {"value", value}};
    }

    boost::json::object setParameters(boost::json::array const& changes)
    {
        return boost::json::parse(callText("set_parameters", {{"changes", changes}})).as_object();
    }

    std::string setParametersError(boost::json::array const& changes) { return callError("set_parameters", {{"changes", changes}}); }

    boost::json::object findParameter(std::string const& group, std::string const& path, int location = 0)
    {
        auto reply = boost::json::parse(callText("get_parameters", {{"group", group}, {"location", location}}));
        for (auto const& parameter : reply.at("parameters").as_array()) {
            if (parameter.at("path").as_string() == path) {
                return parameter.as_object();
            }
        }
        ADD_FAILURE() << path << " not found";
        return {};
    }

    float friction() const { return _simulationFacade->getSimulationParameters().friction.baseValue; }
};

TEST_F(McpParameterToolsTests, groupsOfTheBaseAreListed)
{
    auto reply = boost::json::parse(callText("list_parameter_groups")).as_object();
    EXPECT_EQ(0, reply.at("location"));
    EXPECT_EQ("base", reply.at("location_type"));
    auto const& groups = reply.at("groups").as_array();
    ASSERT_FALSE(groups.empty());
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](auto const& group) { return group.at("name") == "Physics: Motion"; }));
    EXPECT_EQ("'location' must be between 0 and 0.", callError("list_parameter_groups", {{"location", 1}}));
    EXPECT_EQ("'location' must be between 0 and 0.", callError("list_parameter_groups", {{"location", -1}}));
}

TEST_F(McpParameterToolsTests, parametersOfAGroupCarryPathTypeValueAndRange)
{
    auto reply = boost::json::parse(callText("get_parameters", {{"group", "physics: MOTION"}})).as_object();
    EXPECT_EQ("Physics: Motion", reply.at("group"));
    auto parameter = findParameter("Physics: Motion", "Physics: Motion.Friction");
    EXPECT_EQ("number", parameter.at("type"));
    EXPECT_EQ(0, parameter.at("min").to_number<double>());
    EXPECT_EQ(1, parameter.at("max").to_number<double>());
    EXPECT_EQ(McpParameterValueJson::roundToSixDigits(friction()), parameter.at("value").to_number<double>());

    EXPECT_EQ("Unknown parameter group 'Nothing'. See list_parameter_groups.", callError("get_parameters", {{"group", "Nothing"}}));
    EXPECT_EQ("Missing argument 'group'.", callError("get_parameters"));
}

TEST_F(McpParameterToolsTests, valuesAreSetByPathAndClampedIntoTheirRange)
{
    auto reply = setParameters({change(" physics: motion . FRICTION ", 0.25)});
    EXPECT_EQ(R"({"changed":[{"path":"Physics: Motion.Friction","location":0,"value":0.25,"adjusted":false}]})", McpArguments::toCompactJson(reply));
    EXPECT_EQ(0.25f, friction());

    reply = setParameters({change("Physics: Motion.Friction", 2)});
    EXPECT_EQ(
        R"({"changed":[{"path":"Physics: Motion.Friction","location":0,"value":1,"adjusted":true}],"note":"Values marked as adjusted were corrected to the valid range."})",
        McpArguments::toCompactJson(reply));
    EXPECT_EQ(1.0f, friction());
}

TEST_F(McpParameterToolsTests, aRejectedChangeLeavesAllParametersUnchanged)
{
    auto before = friction();
    struct Case
    {
        boost::json::array changes;
        std::string expected;
    };
    for (auto const& [changes, expected] : std::vector<Case>{
             {{change("Physics: Motion.Friction", 0.5), change("Physics: Motion.Friction", "fast")},
              "The value for 'Physics: Motion.Friction' must be a number."},
             {{change("Physics: Motion.Friction", 0.5), change("Physics: Motion.Nothing", 1)},
              "Unknown parameter 'Physics: Motion.Nothing'. Paths have the form '<group>.<parameter>', see get_parameters."},
             {{change("Friction", 0.5)}, "Unknown parameter 'Friction'. Paths have the form '<group>.<parameter>', see get_parameters."},
             {{boost::json::object{{"path", "Physics: Motion.Friction"}}}, "The change of 'Physics: Motion.Friction' needs 'value', 'enabled' or 'pinned'."},
             {{boost::json::object{{"path", "Physics: Motion.Friction"}, {"value", 0.5}, {"color", 2}}}, "The parameter 'Physics: Motion.Friction' does not depend on colors."},
             {{boost::json::object{{"path", "Physics: Motion.Friction"}, {"value", 0.5}, {"target_color", 2}}},
              "'target_color' requires 'color' and a color matrix parameter ('Physics: Motion.Friction')."},
             {{boost::json::object{{"path", "Physics: Motion.Friction"}, {"value", 0.5}, {"location", 3}}}, "'location' must be between 0 and 0."},
             {{}, "'changes' needs at least 1 entries."},
         }) {
        EXPECT_EQ(expected, setParametersError(changes));
    }
    EXPECT_EQ(before, friction());
}

TEST_F(McpParameterToolsTests, expertSettingsAreSwitchedPerGroup)
{
    auto const& groups = SimulationParameters::getSpec().groups;
    auto expertGroup = std::find_if(groups.begin(), groups.end(), [](auto const& group) { return group.expertToggle != nullptr; });
    ASSERT_NE(groups.end(), expertGroup);

    EXPECT_EQ(
        "The expert settings '" + expertGroup->name + "' are activated.",
        callText("enable_expert_settings", {{"group", expertGroup->name}, {"enabled", true}}));
    auto reply = boost::json::parse(callText("get_parameters", {{"group", expertGroup->name}}));
    EXPECT_TRUE(reply.at("expert_settings_enabled").as_bool());

    auto error = callError("enable_expert_settings", {{"group", "Physics: Motion"}, {"enabled", true}});
    EXPECT_TRUE(error.starts_with("The group 'Physics: Motion' has no expert settings. Groups with expert settings: '" + expertGroup->name + "'"))
        << error;
}

TEST_F(McpParameterToolsTests, resetRestoresTheReferenceValues)
{
    auto reference = _simulationFacade->getReferenceSimulationParameters().friction.baseValue;
    setParameters({change("Physics: Motion.Friction", 0.75)});
    EXPECT_EQ("The parameter group 'Physics: Motion' has been reset to its reference values.", callText("reset_parameters", {{"group", "physics: motion"}}));
    EXPECT_EQ(reference, friction());

    setParameters({change("Physics: Motion.Friction", 0.75)});
    EXPECT_EQ("All simulation parameters have been reset to their reference values.", callText("reset_parameters"));
    EXPECT_EQ(reference, friction());
    EXPECT_EQ("Unknown parameter group 'x'. See list_parameter_groups.", callError("reset_parameters", {{"group", "x"}}));
}
