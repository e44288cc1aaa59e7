#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "McpTools/Impl/McpToolExecutor.h"

namespace
{
    McpToolResult textResult(std::string const& text)
    {
        return McpToolResult{.text = text, .images = {}, .isError = false};
    }
}

class McpToolExecutorTests : public ::testing::Test
{
protected:
    McpToolExecutorTests()
        : _executor(
            [this](std::string const& toolName, boost::json::object const&, McpToolResult const& result) { _log.emplace_back(toolName + ":" + result.text); })
    {}

    McpTool wrap(std::string const& name, McpToolHandler handler)
    {
        return _executor.createToolExecutedInProcess(
            McpTool{.name = name, .category = "c", .description = "d", .inputSchema = {}, .handler = std::move(handler), .asyncHandler = {}});
    }

    std::future<McpToolResult> callFromRequestThread(McpTool const& tool)
    {
        return std::async(std::launch::async, [tool] { return tool.handler({}); });
    }

    // Waits until a call is queued, without running it.
    void waitUntilQueued() { _executor.waitForTasks(std::chrono::seconds(10)); }

    McpToolExecutor _executor;
    std::vector<std::string> _log;
};

TEST_F(McpToolExecutorTests, callsRunOnTheMainLoopInArrivalOrder)
{
    std::vector<std::thread::id> threads;
    std::vector<std::string> order;
    auto first = wrap("first", [&](auto const&) {
        threads.emplace_back(std::this_thread::get_id());
        order.emplace_back("first");
        return textResult("1");
    });
    auto second = wrap("second", [&](auto const&) {
        order.emplace_back("second");
        return textResult("2");
    });

    auto firstReply = callFromRequestThread(first);
    waitUntilQueued();
    auto secondReply = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return second.handler({});
    });
    while (secondReply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        _executor.processTasks();
    }

    EXPECT_EQ("1", firstReply.get().text);
    EXPECT_EQ("2", secondReply.get().text);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), order);
    EXPECT_EQ(std::this_thread::get_id(), threads.at(0));
    EXPECT_EQ((std::vector<std::string>{"first:1", "second:2"}), _log);
}

TEST_F(McpToolExecutorTests, failuresBecomeErrorResults)
{
    auto tool = wrap("bad", [](auto const&) -> McpToolResult { throw std::invalid_argument("'x' must be a number."); });
    auto reply = callFromRequestThread(tool);
    waitUntilQueued();
    _executor.processTasks();
    auto result = reply.get();
    EXPECT_TRUE(result.isError);
    EXPECT_EQ("'x' must be a number.", result.text);
    EXPECT_EQ((std::vector<std::string>{"bad:'x' must be a number."}), _log);
}

TEST_F(McpToolExecutorTests, asynchronousToolsCompleteInALaterPassAndOnlyTheFirstResultCounts)
{
    McpToolCompletion pending;
    auto tool = _executor.createToolExecutedInProcess(McpTool{
        .name = "async",
        .category = {},
        .description = {},
        .inputSchema = {},
        .handler = {},
        .asyncHandler = [&](auto const&, McpToolCompletion const& onDone) { pending = onDone; }});
    auto reply = callFromRequestThread(tool);
    waitUntilQueued();
    _executor.processTasks();
    ASSERT_TRUE(pending);
    EXPECT_EQ(std::future_status::timeout, reply.wait_for(std::chrono::milliseconds(60)));

    pending(textResult("first"));
    pending(textResult("second"));
    EXPECT_EQ("first", reply.get().text);
    EXPECT_EQ((std::vector<std::string>{"async:first", "async:second"}), _log);
}

TEST_F(McpToolExecutorTests, stopReleasesWaitingCallersAndDiscardsTheirCalls)
{
    bool ran = false;
    auto tool = wrap("never", [&](auto const&) {
        ran = true;
        return textResult("");
    });
    auto reply = callFromRequestThread(tool);
    waitUntilQueued();

    _executor.requestStop();
    auto result = reply.get();
    EXPECT_TRUE(result.isError);
    EXPECT_EQ("The MCP server has been stopped.", result.text);
    EXPECT_EQ("The MCP server has been stopped.", tool.handler({}).text);

    _executor.stop();
    _executor.processTasks();
    EXPECT_FALSE(ran);

    auto again = callFromRequestThread(tool);
    waitUntilQueued();
    _executor.processTasks();
    EXPECT_FALSE(again.get().isError);
    EXPECT_TRUE(ran);
}

TEST_F(McpToolExecutorTests, waitForTasksReturnsWhenACallArrives)
{
    auto tool = wrap("t", [](auto const&) { return textResult(""); });
    auto start = std::chrono::steady_clock::now();
    auto reply = callFromRequestThread(tool);
    _executor.waitForTasks(std::chrono::seconds(30));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    _executor.waitForTasks(std::chrono::seconds(30));
    _executor.processTasks();
    reply.get();
}

TEST_F(McpToolExecutorTests, theCancellationOfACallTravelsWithItToTheMainLoop)
{
    bool ran = false;
    std::shared_ptr<McpCallCancellation> seenOnMainLoop;
    auto tool = wrap("tool", [&](auto const&) {
        ran = true;
        seenOnMainLoop = McpCallCancellation::current();
        return textResult("done");
    });
    auto callWith = [&](std::shared_ptr<McpCallCancellation> const& token) {
        return std::async(std::launch::async, [tool, token] {
            McpCallCancellation::Scope scope(token);
            return tool.handler({});
        });
    };

    auto token = std::make_shared<McpCallCancellation>();
    auto reply = callWith(token);
    waitUntilQueued();
    _executor.processTasks();
    EXPECT_EQ("done", reply.get().text);
    EXPECT_EQ(token, seenOnMainLoop);
    EXPECT_FALSE(McpCallCancellation::current());

    ran = false;
    auto cancelled = std::make_shared<McpCallCancellation>();
    reply = callWith(cancelled);
    waitUntilQueued();
    cancelled->request();
    _executor.processTasks();
    auto result = reply.get();
    EXPECT_TRUE(result.isError);
    EXPECT_EQ("The call was cancelled before it started.", result.text);
    EXPECT_FALSE(ran);
    EXPECT_EQ("tool:The call was cancelled before it started.", _log.back());
}
