/*
 * Lets an agent's tool calls and the window's frames run against each other in one process. Calls
 * go out over a local port from threads of their own, while the test thread draws the frames in
 * which they are taken up and answered. The fixture makes even short work last over frames, so
 * that a test can look at the state between two of them, and it can occupy the long work itself to
 * make calls queue up. The tests then compare answers, order, log and view with what the work
 * should leave behind.
 */
#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <imgui.h>

#include "Data/Description/SimulationDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "DeviceThatCannotGrow.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Gui/Controllers/McpController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/Viewport.h"
#include "LogRecorder.h"
#include "MainLoopTest.h"
#include "McpTestClient.h"
#include "McpTools/Interface/McpToolsFacade.h"
#include "Persister/Interface/SerializerService.h"

// An agent's heavy tool calls run as the window's long work: the window goes on drawing the world as it was with
// what the agent has it do, the call is answered at the end of the work with the text it always had, and the calls
// after it wait for it, in their order.
namespace
{
    struct ToolAnswer
    {
        std::string text;
        bool isError = false;
    };

    // Blocks until the answer is there, and the answer needs frames: calling this on the test
    // thread would stop the very frames it waits for. Tests go through callAsync instead.
    ToolAnswer callTool(int port, std::string const& name, boost::json::object const& arguments)
    {
        auto reply = boost::json::parse(McpClient(port).callTool(name, arguments));
        // A reply without "result", such as a protocol error, becomes an error answer with the
        // whole reply as its text, so that a failing expectation prints it.
        if (!reply.is_object() || !reply.as_object().contains("result")) {
            return {boost::json::serialize(reply), true};
        }
        auto const& result = reply.at("result").as_object();
        return {std::string(result.at("content").at(0).at("text").as_string()), result.at("isError").as_bool()};
    }

    class McpLongWorkTests : public MainLoopTest
    {
    protected:
        // One program run serves the whole suite, so the call history grows from test to test;
        // tests compare with a count taken at their start.
        static void SetUpTestSuite() { setUpProgram(); }
        static void TearDownTestSuite() { tearDownProgram(); }

        void SetUp() override
        {
            // The base class comes first: it sets the frame function that the waiting below relies
            // on.
            MainLoopTest::SetUp();
            runUntilOperatingAndPaused();
            placeBlockBelowMiddle();
            // A flashback left by an earlier test would make load_flashback succeed where a
            // refusal is expected.
            SimulationFlashbackService::get().clear();
            _port = findFreePort();
            McpController::get().setPort(_port);
            McpController::get().setServerEnabled(true);
            ASSERT_TRUE(McpController::get().isServerRunning());
            // Short work is long: each heavy call is seen running over frames.
            LongWorkController::get().setWaitInFrameMs(0);
            runFrames(3);
        }

        void TearDown() override
        {
            // The gate opens first, because work still waiting on it could not come to its end.
            // This also covers a test that left early through a failed ASSERT while holding the
            // world.
            release();
            LongWorkController::get().finish();
            // The controller is shared by the whole process, so the usual wait is put back for
            // whatever runs next.
            LongWorkController::get().setWaitInFrameMs(LongWorkController::WaitInFrameMs);
            McpController::get().setServerEnabled(false);
            runFrames(3);
            MainLoopTest::TearDown();
        }

        // Port, name and arguments are copied into the thread, so the caller's may go away.
        // std::launch::async matters: a deferred call would start only at get(), on the test
        // thread, where no frame could answer it. Keep the returned future, as its destructor
        // blocks until the call has ended.
        std::future<ToolAnswer> callAsync(std::string const& name, boost::json::object const& arguments = {})
        {
            return std::async(std::launch::async, [port = _port, name, arguments] { return callTool(port, name, arguments); });
        }

        // Polls with a zero wait so that frames go on between two looks. get() hands the answer
        // out once and rethrows an exception of the calling thread; the future is spent
        // afterwards.
        ToolAnswer runFramesUntilAnswered(std::future<ToolAnswer>& answer)
        {
            EXPECT_TRUE(runFramesUntil([&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 120));
            return answer.get();
        }

        // The window's own long work, held until the test releases it: no call runs meanwhile.
        void holdTheWorld()
        {
            // A promise can be fulfilled once, so each hold needs a new one.
            _gate = std::promise<void>();
            _released = false;
            // The work blocks on the gate off the test thread, which goes on drawing. share()
            // makes the future copyable, and with it the lambda; the last callback ignores the
            // outcome.
            LongWorkController::get().start(
                "Held by the test ...", [future = _gate.get_future().share()](LongWorkProgress&) { future.wait(); }, [](auto const&) {});
            ASSERT_TRUE(runFramesUntil([] { return LongWorkController::get().isRunning(); }));
        }

        // May be called repeatedly: TearDown calls it after a test that has already released, and
        // a second set_value on the same promise would throw.
        void release()
        {
            if (!_released) {
                _released = true;
                _gate.set_value();
            }
        }

        int _port = 0;
        std::promise<void> _gate;
        // Starts as released, so that TearDown leaves the gate alone in tests that did not hold
        // the world.
        bool _released = true;
    };
}

TEST_F(McpLongWorkTests, aCreatorCallRunsAsLongWorkIsAnsweredAtItsEndAndTheCallsAfterItWaitInTheirOrder)
{
    auto objectsBefore = SimulationFacade::get()->getSimulationData()._objects.size();
    auto historyBefore = McpToolsFacade::get()->getCallHistory().size();

    // Both calls come while the world is held, so that the main loop takes them up in one pass.
    holdTheWorld();
    // 200 x 200 gives the 40,000 objects that the answer and the final count are checked against.
    auto rectangle = callAsync("create_rectangle", {{"horizontal_objects", 200}, {"vertical_objects", 200}, {"center_x", 100}, {"center_y", 100}});
    // The second call is sent only after this wait, because two threads started together could
    // arrive in either order.
    McpToolsFacade::get()->waitForWork(std::chrono::seconds(30));
    auto flashback = callAsync("create_flashback");
    // Arrived by then on an idle machine; on a busy one the flashback may come later, which it waits for all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    release();

    // The checks inside the loop run only while the rectangle is being made. Without this flag the
    // test would pass even if that moment was never seen.
    bool seenRunning = false;
    bool screenShown = false;
    ASSERT_TRUE(runFramesUntil([&] {
        auto& longWork = LongWorkController::get();
        if (longWork.isRunning() && longWork.getDescription().starts_with("An MCP client: creating a rectangle")) {
            seenRunning = true;
            EXPECT_TRUE(McpController::get().isHoldingTheWorld());
            EXPECT_EQ(std::future_status::timeout, rectangle.wait_for(std::chrono::milliseconds(0))) << "answered only at the end of its work";
            EXPECT_EQ(std::future_status::timeout, flashback.wait_for(std::chrono::milliseconds(0))) << "the next call waits for the work";
            // Accumulated with |=, since the text has to be drawn in one of the frames and not in
            // every one.
            screenShown |= drawnText().contains("An MCP client: creating a rectangle centered at (100.0, 100.0) ...");
        }
        return rectangle.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    EXPECT_TRUE(seenRunning) << "the rectangle was created as long work";
    EXPECT_TRUE(screenShown) << drawnText().describe();
    auto rectangleAnswer = rectangle.get();
    EXPECT_FALSE(rectangleAnswer.isError);
    EXPECT_EQ("Created a rectangle centered at (100.0, 100.0) with 40,000 solid objects. The new objects are selected.", rectangleAnswer.text);

    auto flashbackAnswer = runFramesUntilAnswered(flashback);
    EXPECT_FALSE(flashbackAnswer.isError) << flashbackAnswer.text;
    EXPECT_EQ("Created a flashback. The current time step is " + std::to_string(SimulationFacade::get()->getCurrentTimestep()) + ".", flashbackAnswer.text);

    auto const& history = McpToolsFacade::get()->getCallHistory();
    // An ASSERT, because the two entries read next exist only if the history grew by exactly two.
    ASSERT_EQ(historyBefore + 2, history.size());
    EXPECT_EQ("create_rectangle", history[historyBefore].toolName);
    EXPECT_EQ("create_flashback", history[historyBefore + 1].toolName);

    // The flashback was taken after the rectangle was added: loading it restores the rectangle.
    SimulationFacade::get()->clear();
    auto loaded = callAsync("load_flashback");
    EXPECT_EQ(
        "Loaded the flashback. The current time step is " + std::to_string(SimulationFacade::get()->getCurrentTimestep()) + ".",
        runFramesUntilAnswered(loaded).text);
    // The world was cleared before loading, so these 40,000 objects can only come from the
    // flashback. One taken ahead of the rectangle would give objectsBefore alone.
    EXPECT_EQ(objectsBefore + 40000, SimulationFacade::get()->getSimulationData()._objects.size());
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Temporal control")) << "the windows are back";
}

// A world opened for an agent is built as long work, and the view follows it as when a user opens a file.
TEST_F(McpLongWorkTests, aWorldOpenedForAnAgentIsBuiltAsLongWorkAndAnsweredOnceItRuns)
{
    SimulationDesc world;
    world._worldSize = {300, 200};
    world._timestep = 17;
    // Deliberately not the middle of the 300 x 200 world, which is (150, 100). The view ending at
    // (120, 80) thus shows that the file's own centre was used.
    world._center = {120, 80};
    world._zoom = 3;
    // 50 x 40 solids, the 2,000 objects counted at the end.
    world._content = DescCreationService::get().createRectangle({}, {150, 100}, {50, 40}, 1);
    auto path = workingFolder() / "for the agent.sim";
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(path, world));

    auto answer = callAsync("load_simulation", {{"file_path", path.string()}});
    bool seenRunning = false;
    ASSERT_TRUE(runFramesUntil([&] {
        auto& longWork = LongWorkController::get();
        if (longWork.isRunning() && longWork.getDescription() == "An MCP client: opening a world ...") {
            seenRunning = true;
            EXPECT_EQ(std::future_status::timeout, answer.wait_for(std::chrono::milliseconds(0))) << "answered only once the world runs";
        }
        // Evaluated before each frame: the loop ends as soon as the calling thread has its reply,
        // which is why the work has to be spotted earlier in the same condition.
        return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    EXPECT_TRUE(seenRunning);
    auto result = answer.get();
    EXPECT_FALSE(result.isError) << result.text;
    EXPECT_EQ("Loaded the simulation '" + path.string() + "' with a world size of 300 x 200 at time step 17. The simulation is paused.", result.text);
    EXPECT_EQ((IntVector2D{300, 200}), SimulationFacade::get()->getWorldSize());
    EXPECT_EQ(2000u, SimulationFacade::get()->getSimulationData()._objects.size());
    EXPECT_EQ((RealVector2D{120, 80}), Viewport::get().getCenterInWorldPos());
}

// A new empty world for an agent replaces the running one as long work too.
TEST_F(McpLongWorkTests, aNewWorldForAnAgentReplacesTheRunningOneAsLongWork)
{
    auto answer = callAsync("create_simulation", {{"width", 240}, {"height", 160}, {"project_name", "for the agent"}});
    bool seenRunning = false;
    ASSERT_TRUE(runFramesUntil([&] {
        auto& longWork = LongWorkController::get();
        // This work is named after the project, without the "An MCP client: " prefix that the
        // other calls carry.
        if (longWork.isRunning() && longWork.getDescription() == "Creating the world for the agent ...") {
            seenRunning = true;
            EXPECT_EQ(std::future_status::timeout, answer.wait_for(std::chrono::milliseconds(0))) << "answered only once the world runs";
        }
        return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    EXPECT_TRUE(seenRunning);
    auto result = answer.get();
    EXPECT_EQ("Created the empty simulation 'for the agent' with a world size of 240 x 160. The simulation is paused.", result.text);
    EXPECT_EQ((IntVector2D{240, 160}), SimulationFacade::get()->getWorldSize());
    // The view of a new world starts at its middle: half of 240 x 160 is (120, 80).
    EXPECT_EQ((RealVector2D{120, 80}), Viewport::get().getCenterInWorldPos());
}

// A call refused by its checks is answered in the pass that takes it up, with no long work; a failure of the work
// is answered as it always was.
TEST_F(McpLongWorkTests, refusalsAnswerWithoutLongWorkAndAFailedWorkWithItsOwnText)
{
    // asLongWork tells a refusal by the checks, which starts no work, from a failure found by the
    // work itself; both arrive as error answers.
    struct Case
    {
        std::string tool;
        boost::json::object arguments;
        std::string error;
        bool asLongWork;
    };
    // The rectangle is refused from its numbers alone: 2000 x 2000 is 4,000,000, above the limit
    // of 1,000,000. The polygon's three points all lie at y = 10 and enclose no area, which shows
    // only when the work finds nothing to create.
    std::vector<Case> const cases = {
        {"load_flashback", {}, "There is no flashback. Create one with create_flashback first.", false},
        {"step_backward", {}, "There is no time step to undo. Only single time steps made with step_forward while paused can be undone.", false},
        {"create_rectangle",
         {{"horizontal_objects", 2000}, {"vertical_objects", 2000}},
         "This would create about 4,000,000 objects, but at most 1,000,000 are allowed per command. Use fewer 'horizontal_objects' or "
         "'vertical_objects'.",
         false},
        {"create_polygon",
         {{"points", boost::json::array{boost::json::array{10, 10}, boost::json::array{20, 10}, boost::json::array{30, 10}}}},
         "No objects were created. Check the size and position parameters.",
         true},
    };
    for (auto const& testCase : cases) {
        auto answer = callAsync(testCase.tool, testCase.arguments);
        bool longWorkSeen = false;
        ASSERT_TRUE(runFramesUntil([&] {
            // Looked at between frames and remembered, as the controller is idle again by the time
            // the answer is checked. The zero wait set in SetUp keeps even this short work
            // visible.
            longWorkSeen |= LongWorkController::get().isBusy();
            return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        }));
        auto result = answer.get();
        EXPECT_TRUE(result.isError) << testCase.tool;
        EXPECT_EQ(testCase.error, result.text);
        EXPECT_EQ(testCase.asLongWork, longWorkSeen) << testCase.tool;
    }
}

// An agent's work that ends in a refusal is logged as failed with the reason that the agent reads, as the window's own
// refused work is, and not as done.
TEST_F(McpLongWorkTests, aRefusedWorkOfAnAgentIsLoggedAsFailedWithItsReason)
{
    // deviceFull selects the cases that run with a DeviceThatCannotGrow; the reason is expected
    // both in the answer and at the end of the log message.
    struct Case
    {
        std::string tool;
        boost::json::object arguments;
        bool deviceFull;
        std::string reason;
    };
    std::vector<Case> const cases = {
        {"create_polygon",
         {{"points", boost::json::array{boost::json::array{10, 10}, boost::json::array{20, 10}, boost::json::array{30, 10}}}},
         false,
         "No objects were created. Check the size and position parameters."},
        {"multiply_selection_random", {{"copies", 3}}, true, _SimulationFacade::EditMemoryShortageMessage},
        {"multiply_selection_grid",
         {{"horizontal_copies", 2}, {"vertical_copies", 2}, {"horizontal_distance", 0.3}, {"vertical_distance", 0.2}},
         true,
         _SimulationFacade::EditMemoryShortageMessage},
    };
    auto const worldSize = SimulationFacade::get()->getWorldSize();
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.tool);
        // The multiply tools work on the selection, so the whole world is selected anew for each
        // case, whatever the case before left selected.
        SimulationFacade::get()->setSelectionInArea({0, 0}, {static_cast<float>(worldSize.x), static_cast<float>(worldSize.y)});
        // A new recorder per case, so that a failure logged for an earlier tool cannot satisfy the
        // check for this one.
        LogRecorder log;
        ToolAnswer result;
        {
            // The optional builds the device only for the cases that ask for it. The block keeps
            // it alive until the answer is in and drops it before the log is checked and the next
            // case begins.
            std::optional<DeviceThatCannotGrow> device;
            if (testCase.deviceFull) {
                device.emplace();
            }
            auto answer = callAsync(testCase.tool, testCase.arguments);
            result = runFramesUntilAnswered(answer);
        }
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(testCase.reason, result.text);
        auto const messages = log.getMessages();
        // The description and the duration vary, so start, middle and end of a message are matched
        // separately. A fitting one reads "An MCP client: ", the description, " ... failed after
        // ", a time and " s: " with the reason.
        auto const isEndOfAgentsWork = [](std::string const& message, std::string const& end) {
            return message.starts_with("An MCP client: ") && message.find(end) != std::string::npos;
        };
        EXPECT_TRUE(std::ranges::any_of(
            messages, [&](auto const& message) { return isEndOfAgentsWork(message, " ... failed after ") && message.ends_with(" s: " + testCase.reason); }))
            << "no failure logged with '" << testCase.reason << "'";
        // A failure message alone is not enough: the same work must not be reported as done as
        // well.
        EXPECT_FALSE(std::ranges::any_of(messages, [&](auto const& message) { return isEndOfAgentsWork(message, " ... done in "); }));
    }
}

// A click of the user's and an agent's call taken up in the same frame: the user's work goes first and the call
// waits for it, rather than being refused or refusing the user's work.
TEST_F(McpLongWorkTests, theUsersLongWorkAndAnAgentsCallInOneFrameRunOneAfterTheOther)
{
    auto camera = findTextCenter("\uf030");
    ASSERT_TRUE(camera) << drawnText().describe();
    moveMouse(*camera);
    // A frame with the mouse resting on the button comes before the press, so that the GUI already
    // knows it as hovered.
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFrame();
    // Sent between press and release. A button acts on the release, so the next frame finds both
    // the finished click and the waiting call.
    auto flashback = callAsync("create_flashback");
    McpToolsFacade::get()->waitForWork(std::chrono::seconds(30));
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrame();
    ASSERT_TRUE(runFramesUntil([] { return LongWorkController::get().isRunning(); }));
    // The user's work has its own wording without the agent's prefix, which tells apart the two
    // flashbacks made here.
    EXPECT_EQ("Creating flashback ...", LongWorkController::get().getDescription()) << "the user's work runs first";
    EXPECT_EQ(std::future_status::timeout, flashback.wait_for(std::chrono::milliseconds(0)));

    auto answer = runFramesUntilAnswered(flashback);
    EXPECT_FALSE(answer.isError) << answer.text;
    EXPECT_EQ("Created a flashback. The current time step is " + std::to_string(SimulationFacade::get()->getCurrentTimestep()) + ".", answer.text);
    // Gives a refusal message a few frames to appear before its absence is checked.
    runFrames(3);
    EXPECT_FALSE(drawnText().contains("Other work is in progress")) << drawnText().describe();
}
