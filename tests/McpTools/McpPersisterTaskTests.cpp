#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "McpTools/Impl/McpPersisterTask.h"
#include "Persister/Interface/PersisterFacade.h"

class McpPersisterTaskTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _garbageFile = std::filesystem::temp_directory_path() / ("kivo-mcp-task-" + std::to_string(getpid()) + ".sim");
        std::ofstream(_garbageFile) << "not a simulation";
    }

    void TearDown() override { std::filesystem::remove(_garbageFile); }

    McpPersisterTask::RequestFunc readGarbage(bool keepErrors) const
    {
        return [file = _garbageFile, keepErrors](SenderId const& senderId) {
            return getPersisterFacade()->scheduleReadSimulation(RequestSender{senderId, true, keepErrors}, ReadSimulationRequestData{file, false});
        };
    }

    McpToolResult runToCompletion(McpPersisterTask::RequestFunc const& request)
    {
        std::optional<McpToolResult> result;
        _task.execute(
            request,
            [](PersisterRequestId const&) {
                return McpToolResult{"finished", {}, false};
            },
            [&](McpToolResult const& r) { result = r; });
        while (!result) {
            _task.process();
        }
        EXPECT_FALSE(_task.isRunning());
        return *result;
    }

    McpPersisterTask _task;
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

TEST_F(McpPersisterTaskTests, oneRequestAtATime)
{
    std::optional<McpToolResult> first;
    _task.execute(
        readGarbage(true), [](auto const&) { return McpToolResult{}; }, [&](McpToolResult const& r) { first = r; });
    EXPECT_TRUE(_task.isRunning());
    try {
        _task.execute(
            readGarbage(true), [](auto const&) { return McpToolResult{}; }, [](auto const&) {});
        ADD_FAILURE() << "second request accepted";
    } catch (std::runtime_error const& error) {
        EXPECT_EQ(std::string("The previous request of this kind is still in progress."), error.what());
    }
    while (!first) {
        _task.process();
    }
    EXPECT_THAT(first->text, ::testing::StartsWith("Could not load the simulation from '"));
    EXPECT_TRUE(runToCompletion(readGarbage(true)).isError);
}

TEST_F(McpPersisterTaskTests, aFailedSchedulingLeavesTheTaskIdle)
{
    EXPECT_THROW(
        _task.execute(
            [](SenderId const&) -> PersisterRequestId { throw std::runtime_error("no"); }, [](auto const&) { return McpToolResult{}; }, [](auto const&) {}),
        std::runtime_error);
    EXPECT_FALSE(_task.isRunning());
    EXPECT_THAT(runToCompletion(readGarbage(true)).text, ::testing::StartsWith("Could not load the simulation from '"));
}
