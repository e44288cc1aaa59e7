/*
 * Runs read requests through a task that passes them to the persister and turns their outcome into
 * a tool result. execute() takes a function that schedules the request, one that builds the result
 * of a finished request, and one that receives the answer; the tests then call process() until the
 * task is done. One request runs at a time and later calls wait in order. The files to read hold
 * plain text instead of a simulation, so a read fails with a message that names its file.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "McpTools/Impl/McpPersisterTask.h"
#include "Network/McpCallCancellation.h"
#include "Persister/Interface/PersisterFacade.h"

class McpPersisterTaskTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // File 0 serves the tests that need just one request; the test of the order uses all of
        // them.
        _garbageFile = garbageFile(0);
        for (size_t index = 0; index < NumGarbageFiles; ++index) {
            std::ofstream(garbageFile(index)) << "not a simulation";
        }
    }

    void TearDown() override
    {
        for (size_t index = 0; index < NumGarbageFiles; ++index) {
            std::filesystem::remove(garbageFile(index));
        }
    }

    // The name depends only on the process id and the index, so setup, cleanup and tests arrive at
    // the same path without storing it.
    static std::filesystem::path garbageFile(size_t index)
    {
        return std::filesystem::temp_directory_path() / ("kivo-mcp-task-" + std::to_string(getpid()) + "-" + std::to_string(index) + ".sim");
    }

    // keepErrors decides how the failed read ends: with true the task gets the persister's error
    // to report, with false it finds neither a result nor an error. The path is captured by value,
    // so a waiting request does not depend on the fixture.
    McpPersisterTask::RequestFunc readGarbage(bool keepErrors) const
    {
        return [file = _garbageFile, keepErrors](SenderId const& senderId) {
            return getPersisterFacade()->scheduleReadSimulation(RequestSender{senderId, true, keepErrors}, ReadSimulationRequestData{file, false});
        };
    }

    // Calls process() until the answer arrives, so each outcome has to be answered for the loop to
    // end. No other call may be waiting, since the task must be idle right after this one.
    McpToolResult runToCompletion(McpPersisterTask::RequestFunc const& request)
    {
        std::optional<McpToolResult> result;
        _task.execute(
            request,
            [](PersisterRequestId const&) {
                // Marks the success path. The garbage files do not lead there, so this text in a
                // result would mean that a read had succeeded.
                return McpToolResult{"finished", {}, false};
            },
            [&](McpToolResult const& r) { result = r; });
        while (!result) {
            _task.process();
        }
        EXPECT_FALSE(_task.isRunning());
        return *result;
    }

    static size_t constexpr NumGarbageFiles = 3;

    McpPersisterTask _task{"load_simulation"};
    std::filesystem::path _garbageFile;
};

TEST_F(McpPersisterTaskTests, persisterErrorsBecomeAnErrorResult)
{
    auto result = runToCompletion(readGarbage(true));
    EXPECT_TRUE(result.isError);
    EXPECT_THAT(result.text, ::testing::StartsWith("Could not load the simulation from '"));
}

TEST_F(McpPersisterTaskTests, aRequestThatEndsWithoutResultOrErrorIsAborted)
{
    auto result = runToCompletion(readGarbage(false));
    EXPECT_TRUE(result.isError);
    EXPECT_EQ("The request was aborted.", result.text);
}

// Each request reads a garbage file of its own, so an answer names the request it belongs to.
TEST_F(McpPersisterTaskTests, requestsThatComeWhileOneRunsWaitAndRunInTheirOrder)
{
    std::vector<std::string> events;
    std::vector<std::optional<McpToolResult>> answers(3);
    for (size_t index = 0; index < answers.size(); ++index) {
        auto const file = garbageFile(index);
        // The request function of a waiting call runs after its loop round has ended, hence file
        // and index are captured by value. events and answers outlive the task's work, as the loop
        // below drains it.
        _task.execute(
            [&events, file, index](SenderId const& senderId) {
                events.emplace_back("start " + std::to_string(index));
                return getPersisterFacade()->scheduleReadSimulation(RequestSender{senderId, true, true}, ReadSimulationRequestData{file, false});
            },
            [](auto const&) { return McpToolResult{}; },
            [&events, &answers, index](McpToolResult const& result) {
                // Without this check a second answer would silently overwrite the first.
                EXPECT_FALSE(answers[index]) << "answered twice: " << index;
                events.emplace_back("answer " + std::to_string(index));
                answers[index] = result;
            });
        // Holds after each call, so a task with waiting calls also counts as running.
        EXPECT_TRUE(_task.isRunning());
    }
    while (_task.isRunning()) {
        _task.process();
    }
    // "start 1" comes after "answer 0": the next request is not even scheduled until the running
    // one has been answered.
    EXPECT_EQ((std::vector<std::string>{"start 0", "answer 0", "start 1", "answer 1", "start 2", "answer 2"}), events);
    for (size_t index = 0; index < answers.size(); ++index) {
        ASSERT_TRUE(answers[index]);
        EXPECT_TRUE(answers[index]->isError);
        EXPECT_THAT(answers[index]->text, ::testing::StartsWith("Could not load the simulation from '" + garbageFile(index).string() + "'"));
    }
}

// A waiting call that is withdrawn, or whose request function refuses it when its turn comes, is answered
// without a request; the calls behind it still run. A server that stops drops the calls that wait unanswered.
TEST_F(McpPersisterTaskTests, aWaitingCallThatIsCancelledRefusedOrDroppedMakesNoRequest)
{
    struct Case
    {
        std::string name;
        // Runs once all three calls are placed, while the first is in progress and the other two
        // wait.
        std::function<void(McpPersisterTask&, McpCallCancellation&)> whileWaiting;
        std::function<PersisterRequestId(SenderId const&)> secondRequest;
        std::optional<std::string> secondAnswer;  // none: dropped unanswered, and so is the third call
    };
    auto noAction = [](McpPersisterTask&, McpCallCancellation&) {};
    std::vector<Case> const cases{
        {"cancelled", [](McpPersisterTask&, McpCallCancellation& token) { token.request(); }, readGarbage(true), "The call was cancelled before it started."},
        {"refused at its turn",
         noAction,
         [](SenderId const&) -> PersisterRequestId { throw std::invalid_argument("The file '/x.sim' already exists. Set 'overwrite' to replace it."); },
         "The file '/x.sim' already exists. Set 'overwrite' to replace it."},
        {"dropped", [](McpPersisterTask& task, McpCallCancellation&) { task.discardWaiting(); }, readGarbage(true), std::nullopt},
    };
    for (auto const& [name, whileWaiting, secondRequest, secondAnswer] : cases) {
        SCOPED_TRACE(name);
        McpPersisterTask task("load_simulation");
        std::vector<std::optional<McpToolResult>> answers(3);
        auto answerTo = [&answers](size_t index) { return [&answers, index](McpToolResult const& result) { answers[index] = result; }; };
        auto ignoreResult = [](auto const&) { return McpToolResult{"finished", {}, false}; };
        // The token applies to calls placed while a Scope of it exists. Only the second call is
        // placed inside one, so cancelling leaves the first and the third alone.
        auto token = std::make_shared<McpCallCancellation>();
        bool secondStarted = false;
        // Records whether the task got as far as asking for the request, which the answer alone
        // does not tell.
        auto recordingSecond = [&](SenderId const& senderId) {
            secondStarted = true;
            return secondRequest(senderId);
        };

        // The task is idle, so this call starts at once and makes the next two wait.
        task.execute(readGarbage(true), ignoreResult, answerTo(0));
        {
            McpCallCancellation::Scope scope(token);
            task.execute(recordingSecond, ignoreResult, answerTo(1));
        }
        task.execute(readGarbage(true), ignoreResult, answerTo(2));
        whileWaiting(task, *token);
        while (task.isRunning()) {
            task.process();
        }
        EXPECT_FALSE(task.isRunning());
        ASSERT_TRUE(answers[0]);
        EXPECT_THAT(answers[0]->text, ::testing::StartsWith("Could not load the simulation from '"));
        // Dropping the queue also takes the third call, but not the running first one, whose
        // answer was checked above.
        if (!secondAnswer) {
            EXPECT_FALSE(secondStarted);
            EXPECT_FALSE(answers[1]);
            EXPECT_FALSE(answers[2]);
            continue;
        }
        ASSERT_TRUE(answers[1]);
        EXPECT_TRUE(answers[1]->isError);
        EXPECT_EQ(*secondAnswer, answers[1]->text);
        // A refused call does reach its request function, whose exception text becomes the answer.
        // A cancelled one is answered without calling it.
        EXPECT_EQ(name != "cancelled", secondStarted);
        ASSERT_TRUE(answers[2]);
        EXPECT_THAT(answers[2]->text, ::testing::StartsWith("Could not load the simulation from '"));
    }
}

TEST_F(McpPersisterTaskTests, aFailedSchedulingLeavesTheTaskIdle)
{
    // On an idle task the request function runs inside execute(), so its exception reaches the
    // caller directly. For a call that had to wait, the same exception becomes an error result.
    EXPECT_THROW(
        _task.execute(
            [](SenderId const&) -> PersisterRequestId { throw std::runtime_error("no"); }, [](auto const&) { return McpToolResult{}; }, [](auto const&) {}),
        std::runtime_error);
    EXPECT_FALSE(_task.isRunning());
    // A complete run afterwards shows that the failed attempt left nothing behind that blocks the
    // next request.
    EXPECT_THAT(runToCompletion(readGarbage(true)).text, ::testing::StartsWith("Could not load the simulation from '"));
}
