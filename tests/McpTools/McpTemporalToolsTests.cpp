#include "McpToolsTestSupport.h"

#include "Engine/Impl/SimulationFlashbackService.h"
#include "Network/McpArguments.h"

class McpTemporalToolsTests : public McpSessionTest
{
protected:
    boost::json::object timeInfo() { return boost::json::parse(callText("get_time_info")).as_object(); }
};

TEST_F(McpTemporalToolsTests, timeInfoListsTheTimeState)
{
    EXPECT_EQ(
        R"({"time_step":0,"real_time":"00:00.000","running":false,"tps":0,"speed_limit_tps":null,"undoable_time_steps":0,"flashback_exists":false})",
        callText("get_time_info"));
}

TEST_F(McpTemporalToolsTests, singleStepsCanBeUndone)
{
    EXPECT_EQ("Calculated 1 time step. The current time step is 1.", callText("step_forward"));
    EXPECT_EQ("Calculated 1 time step. The current time step is 2.", callText("step_forward", {{"count", 1}}));
    EXPECT_EQ(2, timeInfo().at("undoable_time_steps"));

    EXPECT_EQ("Restored the previous time step. The current time step is 1.", callText("step_backward"));
    EXPECT_EQ("Restored the previous time step. The current time step is 0.", callText("step_backward"));
    EXPECT_EQ(
        "There is no time step to undo. Only single time steps made with step_forward while paused can be undone.",
        callError("step_backward"));
    EXPECT_EQ(2, _context.selectionChanges);
}

TEST_F(McpTemporalToolsTests, severalStepsRunInSlicesOfTheMainLoopAndClearTheUndoHistory)
{
    callText("step_forward");
    EXPECT_EQ("Calculated 25 time steps. The current time step is 26.", callText("step_forward", {{"count", 25}}));
    EXPECT_EQ(0, timeInfo().at("undoable_time_steps"));
    EXPECT_EQ("Calculating 25 time steps ...", _context.messages.back());
    EXPECT_FALSE(McpTemporalTools::get().isStepping());
}

TEST_F(McpTemporalToolsTests, steppingIsAbortedWhenTheSimulationIsStartedOrReplaced)
{
    auto reply = postAsync(R"({"id":1,"method":"tools/call","params":{"name":"step_forward","arguments":{"count":100000}}})");
    while (!McpTemporalTools::get().isStepping()) {
        _toolsFacade->process();
    }
    _toolsFacade->process();
    _simulationFacade->runSimulation();
    pumpUntilReady(reply);
    auto result = boost::json::parse(reply.get()).at("result");
    EXPECT_TRUE(result.at("isError").as_bool());
    auto text = std::string(result.at("content").at(0).at("text").as_string());
    EXPECT_TRUE(text.starts_with("The calculation was aborted after ")) << text;
    EXPECT_TRUE(text.ends_with(" time steps because the simulation was started.")) << text;
    _simulationFacade->pauseSimulation();

    reply = postAsync(R"({"id":1,"method":"tools/call","params":{"name":"step_forward","arguments":{"count":100000}}})");
    while (!McpTemporalTools::get().isStepping()) {
        _toolsFacade->process();
    }
    _simulationFacade->closeSimulation();
    _simulationFacade->newSimulation(0, {100, 80}, SimulationParameters());
    pumpUntilReady(reply);
    EXPECT_EQ(
        "The calculation was aborted because the simulation was replaced.",
        boost::json::parse(reply.get()).at("result").at("content").at(0).at("text").as_string());
}

TEST_F(McpTemporalToolsTests, runAndPauseReportTheirState)
{
    callText("step_forward");
    EXPECT_EQ("The simulation is already paused.", callText("pause_simulation"));
    EXPECT_EQ("The simulation is running.", callText("run_simulation"));
    EXPECT_EQ(0, timeInfo().at("undoable_time_steps"));
    EXPECT_EQ("The simulation is already running.", callText("run_simulation"));
    EXPECT_TRUE(timeInfo().at("running").as_bool());
    EXPECT_EQ("The simulation must be paused. Call pause_simulation first.", callError("step_forward"));
    EXPECT_EQ("The simulation must be paused. Call pause_simulation first.", callError("step_backward"));

    auto paused = callText("pause_simulation");
    EXPECT_TRUE(paused.starts_with("The simulation is paused. The current time step is ")) << paused;
    EXPECT_FALSE(_simulationFacade->isSimulationRunning());
    EXPECT_EQ((std::vector<std::string>{"Run", "Pause"}), _context.messages);
}

TEST_F(McpTemporalToolsTests, badStepCountsChangeNothing)
{
    EXPECT_EQ("'count' must be between 1 and 100000.", callError("step_forward", {{"count", 0}}));
    EXPECT_EQ("'count' must be between 1 and 100000.", callError("step_forward", {{"count", 100001}}));
    EXPECT_EQ("'count' must be an integer.", callError("step_forward", {{"count", "5"}}));
    EXPECT_EQ(0u, _simulationFacade->getCurrentTimestep());
}

TEST_F(McpTemporalToolsTests, flashbackRestoresTheWorldAndTime)
{
    EXPECT_EQ("There is no flashback. Create one with create_flashback first.", callError("load_flashback"));
    callText("step_forward", {{"count", 3}});
    EXPECT_EQ("Created a flashback. The current time step is 3.", callText("create_flashback"));
    EXPECT_TRUE(timeInfo().at("flashback_exists").as_bool());
    callText("step_forward", {{"count", 4}});
    EXPECT_EQ("Loaded the flashback. The current time step is 3.", callText("load_flashback"));
    EXPECT_EQ(3u, _simulationFacade->getCurrentTimestep());
}

TEST_F(McpTemporalToolsTests, speedLimitIsSetAndRemoved)
{
    EXPECT_EQ("The simulation speed is limited to 30 time steps per second.", callText("set_speed_limit", {{"tps", 30}}));
    EXPECT_EQ(30, timeInfo().at("speed_limit_tps"));
    EXPECT_EQ("'tps' must be between 1 and 1000.", callError("set_speed_limit", {{"tps", 1001}}));
    EXPECT_EQ("The speed limit is removed.", callText("set_speed_limit"));
    EXPECT_TRUE(timeInfo().at("speed_limit_tps").is_null());
    EXPECT_EQ(2, _context.speedLimitChanges);
}
