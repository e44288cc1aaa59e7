#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Network/McpCallCancellation.h"
#include "Network/McpTool.h"

// Carries tool calls from the server's request threads onto the host's main loop. The wrapped tools queue
// each call and wait for its result; processTasks runs the queue on the main thread. The mutex guards only
// the queue and is never held while a tool runs. A call keeps the cancellation token of its request: it is
// current while the tool runs, and a call cancelled while it waits in the queue does not run at all. The host's
// state is published before a call completes, so that a tool answered at once, which reads what was published,
// sees what the calls answered before it did. A tool answered at once runs on its request thread; only its entry
// in the log is queued.
class McpToolExecutor
{
public:
    using ToolCalledFunc = std::function<void(std::string const& toolName, boost::json::object const& arguments, McpToolResult const& result)>;
    using PublishStateFunc = std::function<void()>;

    // The answer to a call that was cancelled, or whose client left, before it started.
    static constexpr char const* CancelledMessage = "The call was cancelled before it started.";

    McpToolExecutor(ToolCalledFunc onToolCalled, PublishStateFunc publishState);

    std::vector<McpTool> createToolsExecutedInProcess(std::vector<McpTool> const& tools);
    McpTool createToolExecutedInProcess(McpTool const& tool);

    // On a request thread: queues run and waits in 50-ms slices until it completes or the executor stops.
    McpToolResult executeInProcess(std::function<void(McpToolCompletion const&)> const& run);

    // Runs the queued calls in order while mayRunNext, where given, holds before each; the rest wait for a later pass.
    void processTasks(std::function<bool()> const& mayRunNext = {});
    void waitForTasks(std::chrono::milliseconds const& timeout);
    void requestStop();
    // After the server is gone: discards the queue unrun and accepts calls again.
    void stop();

private:
    McpTool createToolAnsweredAtOnce(McpTool const& tool);
    void queue(std::function<void()> task);

    ToolCalledFunc _onToolCalled;
    PublishStateFunc _publishState;
    std::mutex _mutex;
    std::condition_variable _condition;
    std::vector<std::function<void()>> _tasks;
    std::atomic<bool> _stopped = false;
};
