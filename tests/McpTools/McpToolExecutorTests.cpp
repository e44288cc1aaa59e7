/*
 * Tests how tool calls get from the threads of their requests to the main loop and how the answers
 * get back. A call to a wrapped tool's handler blocks its thread until a pass of processTasks() on
 * the test thread, which plays the main loop, has run it; only tools answered at once run on the
 * calling thread. The usual order is therefore to call from another thread, wait until the call is
 * queued, run a pass and then fetch the reply. Finished calls end up in a log that the tests
 * compare, and the state is published before a caller gets its answer.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "McpTools/Impl/McpToolExecutor.h"
#include "Network/Mcp/RawConnection.h"
#include "Network/McpServer.h"

namespace
{
    McpToolResult textResult(std::string const& text)
    {
        return McpToolResult{.text = text, .images = {}, .isError = false};
    }

    // Counts what is taken from it, as the storage of a parsed request does, which frees nothing early.
    class CountingStorage : public boost::json::memory_resource
    {
    public:
        // The sum of all that was ever taken: giving memory back does not lower it, so even a copy
        // that is soon dropped stays visible.
        size_t getAllocatedBytes() const { return _allocatedBytes; }

    private:
        // Allocation and release both pass the alignment on, since memory from the aligned
        // operator new has to go back through the matching delete.
        void* do_allocate(std::size_t bytes, std::size_t alignment) override
        {
            _allocatedBytes += bytes;
            return ::operator new(bytes, std::align_val_t(alignment));
        }
        void do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) override { ::operator delete(pointer, bytes, std::align_val_t(alignment)); }
        // Equal only to itself, so memory is not handed over between two storages as if they were
        // one.
        bool do_is_equal(boost::json::memory_resource const& other) const noexcept override { return this == &other; }

        // Atomic because the arguments are handled on the request thread as well as on the main
        // loop.
        std::atomic<size_t> _allocatedBytes = 0;
    };
}

// Holds one executor whose two callbacks make its work visible: the first logs each call as
// "name:text", the second copies the state that tools change into the published one.
class McpToolExecutorTests : public ::testing::Test
{
protected:
    McpToolExecutorTests()
        : _executor(
            [this](std::string const& toolName, boost::json::object const&, McpToolResult const& result) { _log.emplace_back(toolName + ":" + result.text); },
            [this] { _publishedState = _state.load(); })
    {}

    // The returned tool's handler is not the one passed in but one that goes through the executor,
    // so calling it on the test thread would block unless the tool is answered at once or the
    // executor is stopping.
    McpTool wrap(std::string const& name, McpToolHandler handler, bool answeredAtOnce = false)
    {
        return _executor.createToolExecutedInProcess(McpTool{
            .name = name,
            .category = "c",
            .description = "d",
            .inputSchema = {},
            .handler = std::move(handler),
            .asyncHandler = {},
            .answeredAtOnce = answeredAtOnce});
    }

    // The same for a tool that answers through a completion: its caller stays blocked until the
    // completion is called, which may be long after the handler has returned.
    McpTool wrapAsynchronous(std::string const& name, McpToolAsyncHandler handler)
    {
        return _executor.createToolExecutedInProcess(
            McpTool{.name = name, .category = {}, .description = {}, .inputSchema = {}, .handler = {}, .asyncHandler = std::move(handler)});
    }

    // The tool is copied into the thread, so the call does not depend on the caller's variable.
    // The future has to be kept: the destructor of one from std::async waits for the call to end,
    // which here may need a pass first.
    std::future<McpToolResult> callFromRequestThread(McpTool const& tool)
    {
        return std::async(std::launch::async, [tool] { return tool.handler({}); });
    }

    // Waits until a call is queued, without running it.
    void waitUntilQueued() { _executor.waitForTasks(std::chrono::seconds(10)); }

    // What the tools change on the main loop, and what it last published of it.
    std::atomic<int> _state = 0;
    // Atomic because request threads read it while the main loop writes it.
    std::atomic<int> _publishedState = 0;
    McpToolExecutor _executor;
    std::vector<std::string> _log;
};

TEST_F(McpToolExecutorTests, callsRunOnTheMainLoopInArrivalOrder)
{
    // Filled without a lock, as the handlers are expected to run on the test thread alone.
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
    // Makes sure that the first call is in the queue before the second is sent; otherwise the
    // order would depend on the threads.
    waitUntilQueued();
    auto secondReply = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return second.handler({});
    });
    // Pumps until the second call is answered. The first one arrived earlier, so it has been
    // answered by then too.
    while (secondReply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        _executor.processTasks();
    }

    EXPECT_EQ("1", firstReply.get().text);
    EXPECT_EQ("2", secondReply.get().text);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), order);
    EXPECT_EQ(std::this_thread::get_id(), threads.at(0));
    EXPECT_EQ((std::vector<std::string>{"first:1", "second:2"}), _log);
}

TEST_F(McpToolExecutorTests, callsWaitWhileTheHostIsBusyAndThenRunInArrivalOrder)
{
    std::vector<std::string> order;
    // The list is captured by reference to collect the order, but the name by value, because the
    // parameter is gone by the time the handler runs.
    auto recording = [&](std::string const& name) {
        return wrap(name, [&order, name](auto const&) {
            order.emplace_back(name);
            return textResult(name);
        });
    };
    auto first = recording("first");
    auto second = recording("second");
    bool busy = true;
    // Captures the flag by reference, so changing it below takes effect at the next pass.
    auto hostIsFree = [&] { return !busy; };

    auto firstReply = callFromRequestThread(first);
    waitUntilQueued();
    // This pass must leave the call in the queue rather than drop or refuse it.
    _executor.processTasks(hostIsFree);
    EXPECT_TRUE(order.empty()) << "no call runs while the host is busy";

    // Sent while the first call is still held back, so both compete for their place once the host
    // is free.
    auto secondReply = callFromRequestThread(second);
    busy = false;
    while (secondReply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        _executor.processTasks(hostIsFree);
    }
    EXPECT_EQ("first", firstReply.get().text);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), order) << "the call that waited keeps its place";
}

TEST_F(McpToolExecutorTests, failuresBecomeErrorResults)
{
    // Queued calls and calls answered at once take different paths, and both have to turn an
    // exception into an error result.
    for (auto answeredAtOnce : {false, true}) {
        _log.clear();
        auto tool = wrap(
            "bad", [](auto const&) -> McpToolResult { throw std::invalid_argument("'x' must be a number."); }, answeredAtOnce);
        auto reply = callFromRequestThread(tool);
        waitUntilQueued();
        // Needed for the tool answered at once as well: its caller has the result already, but the
        // log entry is made only in a pass.
        _executor.processTasks();
        auto result = reply.get();
        EXPECT_TRUE(result.isError);
        EXPECT_EQ("'x' must be a number.", result.text);
        EXPECT_EQ((std::vector<std::string>{"bad:'x' must be a number."}), _log) << "answered at once: " << answeredAtOnce;
    }
}

// A tool answered at once reads what the main loop published; a call answered before it must be seen there.
TEST_F(McpToolExecutorTests, theStateIsPublishedBeforeACallIsAnswered)
{
    auto tool = wrap("change", [this](auto const&) {
        _state = 5;
        return textResult("changed");
    });
    // Reads the published state on the request thread as soon as the handler returns. If
    // publishing came after the answer, this could still see 0 instead of 5.
    auto publishedAtAnswer = std::async(std::launch::async, [this, tool] {
        tool.handler({});
        return _publishedState.load();
    });
    waitUntilQueued();
    _executor.processTasks();
    EXPECT_EQ(5, publishedAtAnswer.get());
}

TEST_F(McpToolExecutorTests, aToolAnsweredAtOnceRunsOnItsRequestThreadAndEntersTheLogInTheNextPass)
{
    // Written on the request thread and read here only after get() has returned, which orders the
    // two accesses.
    std::thread::id ranOn;
    auto tool = wrap(
        "now",
        [&](auto const&) {
            ranOn = std::this_thread::get_id();
            return textResult("answer");
        },
        true);
    std::thread::id requestThread;
    auto reply = std::async(std::launch::async, [&] {
        requestThread = std::this_thread::get_id();
        return tool.handler({});
    });
    // Returns although no pass has run; a queued tool would block here forever.
    EXPECT_EQ("answer", reply.get().text);
    EXPECT_EQ(requestThread, ranOn);
    // The log belongs to the main loop, so the request thread must not have written to it.
    EXPECT_TRUE(_log.empty());
    _executor.processTasks();
    EXPECT_EQ((std::vector<std::string>{"now:answer"}), _log);
}

// Ten clients send a call while the main loop is busy with a call of a second, and leave: at once, so that
// the server sees them gone before it queues their calls, or while their calls wait in the queue. Either way
// no call of theirs starts; those that were queued are taken off it unrun.
TEST_F(McpToolExecutorTests, aCallWhoseClientLeftWhileItWaitedNeverStarts)
{
    for (auto leaveWhileQueued : {false, true}) {
        _log.clear();
        std::atomic<int> started = 0;
        // Filled by the test and emptied by the handler. Both happen on the test thread, one after
        // the other, so the list needs no lock.
        std::vector<std::unique_ptr<RawConnection>> leaving;
        auto slow = wrap("slow", [&](auto const&) {
            // Only the first call does this. The first half second lets the ten calls reach the
            // queue, clearing the list then closes their connections, and the second half second
            // gives the server time to notice before the next call is looked at.
            if (++started == 1 && leaveWhileQueued) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                leaving.clear();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return textResult("slow");
        });
        McpServer server("kivo", "1", "", {slow});
        // Port 0 lets the system choose a free one, which getPort() then tells the clients.
        ASSERT_TRUE(server.start(0));
        auto const body = std::string(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"slow"}})");
        auto const request = postHeader(std::to_string(body.size())) + body;
        // Needs a thread of its own, because receive() waits for an answer that only a pass on the
        // test thread can bring.
        auto staying = std::async(std::launch::async, [&] {
            RawConnection connection(server.getPort());
            connection.send(request);
            return connection.receive();
        });
        // The call of the client that stays has to be first in the queue, as it is the one that
        // keeps the main loop busy.
        waitUntilQueued();
        for (int i = 0; i < 10; ++i) {
            leaving.emplace_back(std::make_unique<RawConnection>(server.getPort()));
            ASSERT_TRUE(leaving.back()->send(request));
            if (!leaveWhileQueued) {
                leaving.back()->leave(RawConnection::Leaving::Close);
            }
        }

        _executor.processTasks();
        EXPECT_TRUE(staying.get().ends_with(R"("result":{"content":[{"type":"text","text":"slow"}],"isError":false}})"));
        // Gives calls that reach the queue late up to half a second to start; each one that did
        // would raise the count above 1.
        for (int pass = 0; pass < 10; ++pass) {
            _executor.waitForTasks(std::chrono::milliseconds(50));
            _executor.processTasks();
        }
        EXPECT_EQ(1, started) << "left while queued: " << leaveWhileQueued;
        // Checked only in this case: when the clients leave at once, the server may drop their
        // calls before they are queued, so the number of log entries is not fixed.
        if (leaveWhileQueued) {
            EXPECT_EQ(10, std::ranges::count(_log, std::string("slow:The call was cancelled before it started.")));
        }
    }
}

TEST_F(McpToolExecutorTests, asynchronousToolsCompleteInALaterPassAndOnlyTheFirstResultCounts)
{
    // Holds the completion beyond the end of the handler, so that the test decides when the call
    // is answered.
    McpToolCompletion pending;
    auto tool = wrapAsynchronous("async", [&](auto const&, McpToolCompletion const& onDone) { pending = onDone; });
    auto reply = callFromRequestThread(tool);
    waitUntilQueued();
    _executor.processTasks();
    ASSERT_TRUE(pending);
    // The pass has run the handler, but the caller must go on waiting as long as the completion
    // has not been called.
    EXPECT_EQ(std::future_status::timeout, reply.wait_for(std::chrono::milliseconds(60)));

    pending(textResult("first"));
    pending(textResult("second"));
    EXPECT_EQ("first", reply.get().text);
    // Both results enter the log, although the caller receives only the first.
    EXPECT_EQ((std::vector<std::string>{"async:first", "async:second"}), _log);
}

// A call's arguments may be the parsed form of a body of megabytes: on its way to the main loop and into an
// asynchronous tool's completion they are copied once in all.
TEST_F(McpToolExecutorTests, aCallCopiesItsArgumentsOnceOnItsWayToTheToolAndItsCompletion)
{
    McpToolCompletion pending;
    // Answers with the number of points, so the handler really reads the arguments it was given.
    auto synchronous = wrap("sync", [](auto const& arguments) { return textResult(std::to_string(arguments.at("points").as_array().size())); });
    auto asynchronous = wrapAsynchronous("async", [&](auto const&, McpToolCompletion const& onDone) { pending = onDone; });

    boost::json::object parsed;
    auto& points = parsed["points"].emplace_array();
    // Ten thousand nested arrays make one copy of the arguments far larger than anything else that
    // might be taken from the storage.
    for (int i = 0; i < 10000; ++i) {
        points.emplace_back(boost::json::array{i, i});
    }
    for (auto const& tool : {synchronous, asynchronous}) {
        CountingStorage counting;
        // Declared after the storage and so destroyed before it, which matters because a
        // storage_ptr made from a plain pointer does not own what it points to. Building this copy
        // also measures what the arguments cost once.
        boost::json::object const arguments(parsed, boost::json::storage_ptr(&counting));
        auto const parsedBytes = counting.getAllocatedBytes();

        auto reply = std::async(std::launch::async, [&] { return tool.handler(arguments); });
        waitUntilQueued();
        _executor.processTasks();
        // Empty in the round of the synchronous tool, which comes first; in the second round the
        // caller is still waiting for this completion.
        if (pending) {
            pending(textResult("done"));
        }
        reply.get();
        // The original and one copy are allowed. If the arguments take 1,000,000 bytes, the count
        // may reach 2,000,000, while a second full copy would bring it to about 3,000,000.
        EXPECT_LE(counting.getAllocatedBytes(), 2 * parsedBytes) << tool.name;
    }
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

    // Has to release the waiting caller without a pass, since get() follows directly and nothing
    // would run one.
    _executor.requestStop();
    auto result = reply.get();
    EXPECT_TRUE(result.isError);
    EXPECT_EQ("The MCP server has been stopped.", result.text);
    // Called on the test thread itself: a stopped executor has to answer at once, because waiting
    // for a pass here would block for good.
    EXPECT_EQ("The MCP server has been stopped.", tool.handler({}).text);

    _executor.stop();
    // The call was still queued when the stop came. A pass after it must not run it, as its caller
    // already has an answer.
    _executor.processTasks();
    EXPECT_FALSE(ran);

    // Stopping is not final: after stop() the same wrapped tool takes calls again.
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
    // The limit lies well below the 30 seconds of the wait, so only a wait that ran into its
    // timeout, or nearly so, fails.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Waiting takes nothing off the queue: the call is still there, and the pass that follows has
    // to answer it or get() would block.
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
        // Asked for inside the handler, on the main loop, although the scope was opened on the
        // request thread. The executor has to carry it across.
        seenOnMainLoop = McpCallCancellation::current();
        return textResult("done");
    });
    auto callWith = [&](std::shared_ptr<McpCallCancellation> const& token) {
        return std::async(std::launch::async, [tool, token] {
            // Open for the whole call, as the handler returns only when the answer is there.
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
    // The pass must take the cancellation away again after the call; otherwise later work on this
    // thread would see that of a finished one.
    EXPECT_FALSE(McpCallCancellation::current());

    ran = false;
    auto cancelled = std::make_shared<McpCallCancellation>();
    reply = callWith(cancelled);
    waitUntilQueued();
    // Requested after the call was queued but before the pass, so the executor has to look at it
    // when it takes the call up, not only when it accepts it.
    cancelled->request();
    _executor.processTasks();
    auto result = reply.get();
    EXPECT_TRUE(result.isError);
    EXPECT_EQ("The call was cancelled before it started.", result.text);
    EXPECT_FALSE(ran);
    // A call that was not run is logged all the same, with the text its caller received.
    EXPECT_EQ("tool:The call was cancelled before it started.", _log.back());
}
