/*
 * Calls the time tools as an MCP client would and compares their answers with the state of the
 * simulation facade. The test thread plays the main loop: a calculation of many steps advances
 * only while it calls process() on the tools facade. Tests that act on a calculation in progress
 * therefore post step_forward from another thread, pump until it has begun, interfere with it and
 * pump again until the reply is ready. The tests for lack of memory cap the device memory once the
 * world is in place, and lift the cap before they read or restore the world.
 */
#include "DeviceThatCannotGrow.h"
#include "McpToolsTestSupport.h"

#include <chrono>
#include <thread>

#include <httplib.h>

#include "Base/StringHelper.h"
#include "Engine/Facade/GrowingSeeds.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "GpuRuntime/GpuRuntime.h"
#include "Network/McpArguments.h"

// Adds helpers to the session fixture for reading the time state and for holding a step_forward
// open. A helper that needs the main loop has to pump it itself, since no other thread does.
class McpTemporalToolsTests : public McpSessionTest
{
protected:
    // Each use is a new tool call, so two uses may show different moments of a calculation in
    // progress. Fields that must belong together are read from one returned object.
    boost::json::object timeInfo() { return boost::json::parse(callText("get_time_info")).as_object(); }

    // step_forward of 100,000 steps as request 'id', calculated for a few passes of the main loop.
    std::future<std::string> startLongCalculation(int id)
    {
        // The id goes into the request as it is given, because a later cancellation names the call
        // by this number.
        auto reply = postAsync(
            R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":"step_forward","arguments":{"count":100000}}})");
        // Bounds the wait: if the request does not get through, the loop ends after ten seconds
        // and the expectation below reports it, instead of the test hanging.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!McpTemporalTools::get().isStepping() && std::chrono::steady_clock::now() < deadline) {
            _toolsFacade->process();
            _toolsFacade->waitForWork(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(McpTemporalTools::get().isStepping());
        // One more pass after the calculation has begun, as callers expect some steps to be done
        // already, not merely requested.
        _toolsFacade->process();
        return reply;
    }

    // at() throws if the reply has no "result", so a protocol error ends the test here instead of
    // being taken for an answer of the tool.
    static boost::json::object resultOf(std::string const& reply) { return boost::json::parse(reply).at("result").as_object(); }
    // Reads the first content item alone; an empty content list makes at(0) throw.
    static std::string textOf(boost::json::object const& result) { return std::string(result.at("content").at(0).at("text").as_string()); }
};

TEST_F(McpTemporalToolsTests, timeInfoListsTheTimeState)
{
    // The text is compared as a whole, so the order of the keys and the nulls for values that do
    // not apply are checked too. A new field in the answer has to be added here.
    EXPECT_EQ(
        R"({"time_step":0,"real_time":"00:00.000","running":false,"tps":0,"speed_limit_tps":null,"undoable_time_steps":0,"flashback_exists":false,"step_calculation":null,"stopped_for_lack_of_memory":null})",
        callText("get_time_info"));
}

// On a device without room for the growth of the world, a calculation and a run stop at the time step that finds no
// memory; the agent learns where, and the world is there to be saved.
TEST_F(McpTemporalToolsTests, aCalculationOrRunThatFindsNoMemoryStopsWithTheWorldKeptAndSaysWhere)
{
    _simulationFacade->setSimulationData(createGrowingSeeds(300, 20, 4.5f));
    // Has to follow the setting of the world: the limit is taken from what is held at that moment,
    // so the world fits but has no room to grow.
    limitDeviceMemoryToWhatIsHeld();

    // Far more steps than the world can make without growing. Ending early counts as an error
    // here, because the requested number was not reached.
    auto const stepError = callError("step_forward", {{"count", 1000}});
    auto const stoppedAt = _simulationFacade->getCurrentTimestep();
    // The same number stands for the steps made and for the current time step, which agrees only
    // because counting starts at 0: a stop at 40 reads "Stopped after 40 of 1000" and "The current
    // time step is 40."
    EXPECT_EQ(
        "Stopped after " + std::to_string(stoppedAt)
            + " of 1000 time steps because there was not enough memory for the next time step; the world "
              "is kept as it was after the last whole time step. The current time step is "
            + std::to_string(stoppedAt) + ".",
        stepError);
    EXPECT_FALSE(McpTemporalTools::get().isStepping());
    _toolsFacade->process();
    // Both sides are compared as JSON values, so a null shows up as a failed expectation;
    // as_string() would throw on it.
    EXPECT_EQ(boost::json::value(RunStoppedForMemory::describe(stoppedAt)), timeInfo().at("stopped_for_lack_of_memory"))
        << "told where the calculation stopped";

    // A single step reads its copy of the world for a step back first: where that finds no memory, no step ran, and
    // the answer says what failed instead of telling a stop of a time step.
    limitDeviceMemoryToWhatIsHeld();
    EXPECT_EQ(
        "The time step was not calculated: there was not enough memory for the copy of the world that step_back returns to. The world is kept "
        "as it was.",
        callError("step_forward"));
    // The refused step must leave the time where the long calculation stopped.
    EXPECT_EQ(stoppedAt, _simulationFacade->getCurrentTimestep());
    _toolsFacade->process();
    // The stop told before must be gone as well, although this call made no step that could
    // replace it.
    EXPECT_EQ(boost::json::value(nullptr), timeInfo().at("stopped_for_lack_of_memory")) << "no step ran to stop";

    // The limit set before the refused step still holds, so the run cannot grow the world either.
    callText("run_simulation");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Only watches and sleeps, without a pass of the main loop: the run has to stop by itself when
    // it finds no memory.
    while (_simulationFacade->isSimulationRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Lifted before the assertion below, which can leave the test early, so that a run that failed
    // to stop does not leave the limit behind.
    GpuRuntime::testOnly_setMemoryCapacity(0);
    ASSERT_FALSE(_simulationFacade->isSimulationRunning());
    _toolsFacade->process();
    auto const info = timeInfo();
    EXPECT_EQ(false, info.at("running").as_bool());
    EXPECT_EQ(RunStoppedForMemory::describe(_simulationFacade->getCurrentTimestep()), info.at("stopped_for_lack_of_memory").as_string()) << info;
    EXPECT_TRUE(_simulationFacade->testOnly_isDataValid());
}

// After a run stopped, ten steps are all made before the growth that the check after the last one asks for finds no
// memory: the answer says that they ran and that the next one had no room, the stop told is the new one, their time
// counts in the real time, and the statistics count the world kept.
TEST_F(McpTemporalToolsTests, stepsAllMadeBeforeAStopForMemorySayThatTheyRanAndCountInTheNumbers)
{
    _simulationFacade->setSimulationData(createGrowingSeeds(300, 20, 4.5f));
    limitDeviceMemoryToWhatIsHeld();
    callText("run_simulation");
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (_simulationFacade->isSimulationRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The rest of the test compares with a first stop. Without one, or if the deadline passed
    // while the run still went on, the later numbers would mean nothing.
    ASSERT_TRUE(_simulationFacade->getRunStoppedForMemory().has_value()) << "the world never needed to grow";
    // Both are read after the run has ended, so they stay fixed until the ten steps are made.
    auto const firstStop = _simulationFacade->getCurrentTimestep();
    auto const realTimeAtFirstStop = _simulationFacade->getRealTime();

    // The answer is expected as a success, unlike that of a calculation cut short, because all ten
    // requested steps were made. With a first stop at 40 the text has to name time step 50.
    EXPECT_EQ(
        "Calculated 10 time steps; then there was not enough memory for the next time step, and the world is kept as it was after the last "
        "one calculated. The current time step is "
            + std::to_string(firstStop + 10) + ".",
        callText("step_forward", {{"count", 10}}));
    _toolsFacade->process();
    auto const info = timeInfo();
    // The ten steps in the expected text tell the new stop from the old one: a notice left over
    // from the run would still name firstStop.
    EXPECT_EQ(boost::json::value(RunStoppedForMemory::describe(firstStop + 10)), info.at("stopped_for_lack_of_memory"));
    EXPECT_GT(_simulationFacade->getRealTime(), realTimeAtFirstStop) << "the ten steps took their time";
    // Nothing runs at this point, so the time read from the facade and the one in the earlier
    // answer can be compared exactly.
    EXPECT_EQ(StringHelper::formatDurationWithMilliseconds(_simulationFacade->getRealTime().count()), info.at("real_time").as_string());
    // Asked for while the limit still holds. The world is fetched only after it is lifted, but no
    // step lies between the two, so both describe the same time step.
    auto const statistics = callJson("get_statistics");

    GpuRuntime::testOnly_setMemoryCapacity(0);
    auto const world = _simulationFacade->getSimulationData();
    EXPECT_EQ(firstStop + 10, statistics.at("time_step").to_number<uint64_t>());
    EXPECT_EQ(countCells(world), statistics.at("cells").to_number<uint64_t>());
}

// A single step whose arrays then find no room to grow was made: it says so, and it can be undone.
TEST_F(McpTemporalToolsTests, aSingleStepMadeBeforeAStopForMemorySaysThatItRanAndCanBeUndone)
{
    _simulationFacade->setSimulationData(createGrowingSeeds(300, 20, 4.5f));
    limitDeviceMemoryToWhatIsHeld();
    // Brings the world to the point where it needs to grow. The error is expected and its text is
    // checked in another test.
    callError("step_forward", {{"count", 1000}});
    // The check of every tenth step comes with the step after these.
    callText("step_forward", {{"count", 9}});
    // If the calculation stopped at 40, for example, the nine steps lead to 49, and the single
    // step to 50 is the one whose check asks for growth.
    auto const before = _simulationFacade->getCurrentTimestep();
    // Room for the copy of the world kept for the step back, not for the growth of its arrays to three times their size.
    uint64_t freeBytes = 0;
    // Filled through the pointers below. Total minus free is what is held now, and 16 << 20 adds
    // 16 MiB: with 2048 MiB in total and 1536 free, 512 are held and the capacity becomes 528 MiB.
    uint64_t totalBytes = 0;
    GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes);
    GpuRuntime::testOnly_setMemoryCapacity(totalBytes - freeBytes + (16 << 20));

    EXPECT_EQ(
        "Calculated 1 time step; then there was not enough memory for the next time step, and the world is kept as it was after the last one "
        "calculated. The current time step is "
            + std::to_string(before + 1) + ".",
        callText("step_forward"));
    _toolsFacade->process();
    // The one entry comes from the single step; the nine steps calculated together before it left
    // none.
    EXPECT_EQ(1, timeInfo().at("undoable_time_steps"));

    // The limit goes before the step back, so the restored world does not have to fit into it.
    GpuRuntime::testOnly_setMemoryCapacity(0);
    EXPECT_EQ("Restored the previous time step. The current time step is " + std::to_string(before) + ".", callText("step_backward"));
}

TEST_F(McpTemporalToolsTests, singleStepsCanBeUndone)
{
    // Leaving out the count means one step, and both forms have to leave an entry to undo.
    EXPECT_EQ("Calculated 1 time step. The current time step is 1.", callText("step_forward"));
    EXPECT_EQ("Calculated 1 time step. The current time step is 2.", callText("step_forward", {{"count", 1}}));
    EXPECT_EQ(2, timeInfo().at("undoable_time_steps"));

    EXPECT_EQ("Restored the previous time step. The current time step is 1.", callText("step_backward"));
    EXPECT_EQ("Restored the previous time step. The current time step is 0.", callText("step_backward"));
    // Two steps were made and two undone, so a third undo is refused rather than going below time
    // step 0.
    EXPECT_EQ("There is no time step to undo. Only single time steps made with step_forward while paused can be undone.", callError("step_backward"));
    // The refused undo must not add to this count.
    EXPECT_EQ(2, _context.selectionChanges);
}

TEST_F(McpTemporalToolsTests, severalStepsRunInSlicesOfTheMainLoopAndClearTheUndoHistory)
{
    // Leaves one entry in the undo history; without it, the 0 expected below would hold even if
    // nothing were cleared.
    callText("step_forward");
    EXPECT_EQ("Calculated 25 time steps. The current time step is 26.", callText("step_forward", {{"count", 25}}));
    EXPECT_EQ(0, timeInfo().at("undoable_time_steps"));
    EXPECT_EQ("Calculating 25 time steps ...", _context.messages.back());
    EXPECT_FALSE(McpTemporalTools::get().isStepping());
}

TEST_F(McpTemporalToolsTests, steppingIsAbortedWhenTheSimulationIsStartedOrReplaced)
{
    auto reply = postAsync(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"step_forward","arguments":{"count":100000}}})");
    // Pumps only until the calculation has begun, so that the simulation is started in the middle
    // of it.
    while (!McpTemporalTools::get().isStepping()) {
        _toolsFacade->process();
    }
    _toolsFacade->process();
    // Started through the facade, because the run_simulation tool is refused while steps are being
    // calculated.
    _simulationFacade->runSimulation();
    pumpUntilReady(reply);
    auto result = boost::json::parse(reply.get()).at("result");
    EXPECT_TRUE(result.at("isError").as_bool());
    auto text = std::string(result.at("content").at(0).at("text").as_string());
    // The number of steps made depends on the speed of the machine, so only the text around it is
    // compared.
    EXPECT_TRUE(text.starts_with("The calculation was aborted after ")) << text;
    EXPECT_TRUE(text.ends_with(" time steps because the simulation was started.")) << text;
    // step_forward is refused while the simulation runs, so it has to be paused before the second
    // calculation is asked for.
    _simulationFacade->pauseSimulation();

    reply = postAsync(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"step_forward","arguments":{"count":100000}}})");
    while (!McpTemporalTools::get().isStepping()) {
        _toolsFacade->process();
    }
    // Closing and creating the simulation between two passes makes the calculation find another
    // world at its next turn. The answer then gives no number of steps.
    _simulationFacade->closeSimulation();
    _simulationFacade->newSimulation(0, {100, 80}, SimulationParameters());
    pumpUntilReady(reply);
    EXPECT_EQ(
        "The calculation was aborted because the simulation was replaced.",
        boost::json::parse(reply.get()).at("result").at("content").at(0).at("text").as_string());
}

TEST_F(McpTemporalToolsTests, aLongCalculationShowsItsProgressAndStopsOnPause)
{
    auto reply = startLongCalculation(1);
    auto calculation = timeInfo().at("step_calculation").as_object();
    auto calculated = calculation.at("calculated_time_steps").as_int64();
    // Some steps are done but not all, which shows that the answer comes from the middle of the
    // calculation.
    EXPECT_GT(calculated, 0);
    EXPECT_LT(calculated, 100000);
    EXPECT_EQ(100000, calculation.at("requested_time_steps"));
    // Speed and real time have to advance during a calculation too, not only during a run.
    auto info = timeInfo();
    EXPECT_GT(info.at("tps").to_number<double>(), 0.0);
    EXPECT_NE("00:00.000", info.at("real_time").as_string());
    // Each of these would change the time under the calculation. The refusal carries its progress
    // in parentheses, which varies, so only the beginning and the end are compared.
    for (auto const& tool : {"step_forward", "run_simulation", "step_backward"}) {
        auto refusal = callError(tool);
        EXPECT_TRUE(refusal.starts_with("Time steps are still being calculated (")) << refusal;
        EXPECT_TRUE(refusal.ends_with("Wait for step_forward to return or stop the calculation with pause_simulation.")) << refusal;
    }

    auto paused = callText("pause_simulation");
    EXPECT_TRUE(paused.starts_with("Stopped the calculation of step_forward after ")) << paused;
    // The calculation is over as soon as pause_simulation has answered, even though the reply to
    // step_forward still has to be pumped out.
    EXPECT_FALSE(McpTemporalTools::get().isStepping());
    pumpUntilReady(reply);
    auto stepResult = resultOf(reply.get());
    // Stopping on request is no error, in contrast to the abort when the simulation is started
    // from elsewhere.
    EXPECT_FALSE(stepResult.at("isError").as_bool());
    auto stepText = textOf(stepResult);
    EXPECT_TRUE(stepText.starts_with("Stopped after ")) << stepText;
    EXPECT_NE(std::string::npos, stepText.find(" of 100000 time steps because pause_simulation was called.")) << stepText;
    EXPECT_LT(_simulationFacade->getCurrentTimestep(), 100000u);
    EXPECT_TRUE(timeInfo().at("step_calculation").is_null());
    EXPECT_EQ("The simulation is already paused.", callText("pause_simulation"));
}

TEST_F(McpTemporalToolsTests, aCancelledCalculationStopsAtTheNextBatchAndAnswersWhatWasDone)
{
    auto otherCall = startLongCalculation(7);
    // Post blocks the test thread, so no pass of the main loop can run meanwhile: the server has
    // to accept a notification with 202 without one.
    httplib::Client client("127.0.0.1", _port);
    client.set_read_timeout(5);
    // Names request 8 while the calculation belongs to request 7, so it must go on.
    auto unrelated = client.Post("/mcp", R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":8}})", "application/json");
    ASSERT_TRUE(unrelated);
    EXPECT_EQ(202, unrelated->status);
    _toolsFacade->process();
    EXPECT_TRUE(McpTemporalTools::get().isStepping());

    auto cancel = client.Post(
        "/mcp", R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":7,"reason":"timed out"}})", "application/json");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(202, cancel->status);
    // A single pass has to be enough to take up the cancellation and end the calculation.
    _toolsFacade->process();
    EXPECT_FALSE(McpTemporalTools::get().isStepping());
    pumpUntilReady(otherCall);
    auto text = textOf(resultOf(otherCall.get()));
    EXPECT_TRUE(text.starts_with("Stopped after ")) << text;
    EXPECT_NE(std::string::npos, text.find(" of 100000 time steps because the call was cancelled. The current time step is ")) << text;
    auto stoppedAt = _simulationFacade->getCurrentTimestep();
    EXPECT_LT(stoppedAt, 100000u);
    // The tool is free again after the cancellation and goes on from the time step where it
    // stopped.
    EXPECT_EQ("Calculated 1 time step. The current time step is " + std::to_string(stoppedAt + 1) + ".", callText("step_forward"));
}

TEST_F(McpTemporalToolsTests, aCalculationThatAsksForProgressReportsItAboutOnceASecond)
{
    // Sent by a client of its own, since the request needs an Accept header for event streams and
    // a progress token. It runs on another thread because the test thread has to pump; the port is
    // copied so that the thread does not read the fixture.
    auto reply = std::async(std::launch::async, [port = _port] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30);
        auto result = client.Post(
            "/mcp",
            {{"Accept", "application/json, text/event-stream"}},
            R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"step_forward","arguments":{"count":100000},"_meta":{"progressToken":"steps"}}})",
            "application/json");
        return result ? result->body : std::string("no reply");
    });
    auto start = std::chrono::steady_clock::now();
    // Two and a half seconds leave time for reports after about one and two seconds.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
        _toolsFacade->process();
        _toolsFacade->waitForWork(std::chrono::milliseconds(5));
    }
    callText("pause_simulation");
    pumpUntilReady(reply);

    std::vector<boost::json::object> messages;
    auto body = reply.get();
    // Takes the JSON behind each "data: ", which is 6 characters long. With the mark at 10 and the
    // line end at 50, substr(16, 34) yields characters 16 to 49. The search resumes at the line
    // end; if there is none, the rest is taken and the loop ends.
    for (size_t position = 0; (position = body.find("data: ", position)) != std::string::npos;) {
        auto end = body.find('\n', position);
        messages.emplace_back(boost::json::parse(body.substr(position + 6, end - position - 6)).as_object());
        position = end;
    }
    // Two reports and the final result make three messages; the upper bound allows for some shift
    // in timing but not for a report with every batch. Stopping here also keeps back() below from
    // being used on an empty list.
    ASSERT_GE(messages.size(), 3u) << body;
    EXPECT_LE(messages.size(), 5u) << body;
    int64_t previous = 0;
    // Leaves out the last message, which is the result of the call and no report.
    for (size_t i = 0; i + 1 < messages.size(); ++i) {
        EXPECT_EQ("notifications/progress", messages[i].at("method").as_string());
        auto const& params = messages[i].at("params");
        EXPECT_EQ("steps", params.at("progressToken").as_string());
        EXPECT_EQ(100000, params.at("total").as_int64());
        // Starting from 0, each report has to show more steps than the one before, so a repeated
        // number fails.
        EXPECT_GT(params.at("progress").as_int64(), previous);
        previous = params.at("progress").as_int64();
    }
    auto text = textOf(messages.back().at("result").as_object());
    EXPECT_TRUE(text.starts_with("Stopped after ")) << text;
}

TEST_F(McpTemporalToolsTests, runAndPauseReportTheirState)
{
    // Leaves an entry to undo, so that the 0 after the start shows that running clears the
    // history.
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
    // The exact list shows that neither the single step nor the repeated or refused calls left a
    // message.
    EXPECT_EQ((std::vector<std::string>{"Run", "Pause"}), _context.messages);
}

TEST_F(McpTemporalToolsTests, badStepCountsChangeNothing)
{
    // 0 and 100001 lie just outside the allowed range, and the text "5" must not be converted to a
    // number.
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
    // Moves the time on from 3 to 7, so that the return to 3 can only come from the flashback.
    callText("step_forward", {{"count", 4}});
    EXPECT_EQ("Loaded the flashback. The current time step is 3.", callText("load_flashback"));
    EXPECT_EQ(3u, _simulationFacade->getCurrentTimestep());
}

TEST_F(McpTemporalToolsTests, speedLimitIsSetAndRemoved)
{
    EXPECT_EQ("The simulation speed is limited to 30 time steps per second.", callText("set_speed_limit", {{"tps", 30}}));
    EXPECT_EQ(30, timeInfo().at("speed_limit_tps"));
    EXPECT_EQ("'tps' must be between 1 and 1000.", callError("set_speed_limit", {{"tps", 1001}}));
    // Leaving out the value is how the limit is removed; there is no number that stands for "no
    // limit".
    EXPECT_EQ("The speed limit is removed.", callText("set_speed_limit"));
    EXPECT_TRUE(timeInfo().at("speed_limit_tps").is_null());
    // Setting and removing count once each; the refused 1001 must not count.
    EXPECT_EQ(2, _context.speedLimitChanges);
}
