/*
 * Makes synchronous and asynchronous tools look alike to the server: each wrapped tool becomes one
 * blocking handler. That handler packs its call into a task, queues it and waits on a future,
 * which the tool's completion fills once processTasks has run the task. Tools answered at once
 * skip the wait and queue just their log entry. Tasks hold a plain this pointer, so the executor
 * must outlive them. At shutdown requestStop comes first, to release waiting threads, and stop
 * later, to reset the flag.
 */
#include "McpToolExecutor.h"

#include <future>
#include <iterator>
#include <memory>

#include "Base/KivoException.h"

#include "McpFailureText.h"

namespace
{
    auto constexpr StoppedMessage = "The MCP server has been stopped.";
    // Bounds how late a waiting call notices requestStop, since nothing wakes its future then.
    auto constexpr WaitSlice = std::chrono::milliseconds(50);

    // The arguments are held once for the call and all its copies: each copy of a parsed request takes its
    // size again in the request's storage, which frees nothing before the request ends.
    struct InProcessCall
    {
        McpToolExecutor::ToolCalledFunc const* onToolCalled;
        McpToolExecutor::PublishStateFunc const* publishState;
        std::string toolName;
        std::shared_ptr<boost::json::object const> arguments;
        McpToolCompletion onDone;

        void complete(McpToolResult const& result) const
        {
            (*publishState)();
            (*onToolCalled)(toolName, *arguments, result);
            // Last, because it releases the request thread, whose client may send its next call at
            // once.
            onDone(result);
        }
    };
}

McpToolExecutor::McpToolExecutor(ToolCalledFunc onToolCalled, PublishStateFunc publishState)
    : _onToolCalled(std::move(onToolCalled))
    , _publishState(std::move(publishState))
{}

std::vector<McpTool> McpToolExecutor::createToolsExecutedInProcess(std::vector<McpTool> const& tools)
{
    std::vector<McpTool> result;
    result.reserve(tools.size());
    for (auto const& tool : tools) {
        result.emplace_back(createToolExecutedInProcess(tool));
    }
    return result;
}

McpTool McpToolExecutor::createToolExecutedInProcess(McpTool const& tool)
{
    if (tool.answeredAtOnce) {
        return createToolAnsweredAtOnce(tool);
    }
    auto result = tool;
    result.asyncHandler = {};
    result.handler = [this, tool](boost::json::object const& args) {
        // The call may outlive its request: a stopped executor stops waiting for it.
        auto arguments = std::make_shared<boost::json::object const>(args);
        // The token is read here, on the request thread; inside the body it would be looked up on
        // the main thread.
        auto run = [this, tool, arguments, cancellation = McpCallCancellation::current()](McpToolCompletion const& onDone) {
            InProcessCall call{&_onToolCalled, &_publishState, tool.name, arguments, onDone};
            if (cancellation && cancellation->isRequested()) {
                call.complete(McpToolResult::error(CancelledMessage));
                return;
            }
            McpCallCancellation::Scope cancellationScope(cancellation);
            try {
                if (tool.handler) {
                    call.complete(tool.handler(*arguments));
                } else {
                    // The completion holds its own copy of call, as an asynchronous tool may
                    // finish long after this function has returned.
                    tool.asyncHandler(*arguments, [call](McpToolResult const& result) { call.complete(result); });
                }
            } catch (std::exception const& exception) {
                call.complete(McpToolResult::error(McpFailureText::describe(tool.name, exception)));
            }
        };
        return executeInProcess(run);
    };
    return result;
}

// The history and the host's log are the main loop's: the call enters them in its next pass.
McpTool McpToolExecutor::createToolAnsweredAtOnce(McpTool const& tool)
{
    CHECK(tool.handler);
    auto result = tool;
    result.handler = [this, tool](boost::json::object const& arguments) {
        McpToolResult toolResult;
        try {
            toolResult = tool.handler(arguments);
        } catch (std::exception const& exception) {
            toolResult = McpToolResult::error(McpFailureText::describe(tool.name, exception));
        }
        // Copies are captured because the caller's arguments may be gone when the main loop runs
        // this.
        queue([this, name = tool.name, arguments, toolResult] { _onToolCalled(name, arguments, toolResult); });
        return toolResult;
    };
    return result;
}

McpToolResult McpToolExecutor::executeInProcess(std::function<void(McpToolCompletion const&)> const& run)
{
    if (_stopped) {
        return McpToolResult::error(StoppedMessage);
    }
    // Shared with the task, so a completion that arrives after the waiter gave up still has a
    // valid promise to fill.
    auto promise = std::make_shared<std::promise<McpToolResult>>();
    auto future = promise->get_future();
    auto delivered = std::make_shared<std::atomic_flag>();
    queue([run, promise, delivered] {
        run([promise, delivered](McpToolResult const& result) {
            // The first result wins; a second set_value on the same promise would throw.
            if (!delivered->test_and_set()) {
                promise->set_value(result);
            }
        });
    });

    while (true) {
        if (future.wait_for(WaitSlice) == std::future_status::ready) {
            return future.get();
        }
        if (_stopped) {
            return McpToolResult::error(StoppedMessage);
        }
    }
}

void McpToolExecutor::queue(std::function<void()> task)
{
    {
        std::lock_guard lock(_mutex);
        _tasks.emplace_back(std::move(task));
    }
    _condition.notify_one();
}

void McpToolExecutor::processTasks(std::function<bool()> const& mayRunNext)
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(_mutex);
        // Taking the whole queue lets a running tool queue further work without deadlock; that
        // work waits for the next pass.
        tasks.swap(_tasks);
    }
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (mayRunNext && !mayRunNext()) {
            std::lock_guard lock(_mutex);
            // Puts the unrun tasks ahead of newer arrivals to keep the order: with five tasks and
            // a refusal at i = 2, tasks 2, 3 and 4 go back to the front.
            _tasks.insert(_tasks.begin(), std::make_move_iterator(tasks.begin() + static_cast<std::ptrdiff_t>(i)), std::make_move_iterator(tasks.end()));
            return;
        }
        tasks[i]();
    }
}

void McpToolExecutor::waitForTasks(std::chrono::milliseconds const& timeout)
{
    std::unique_lock lock(_mutex);
    _condition.wait_for(lock, timeout, [this] { return !_tasks.empty(); });
}

void McpToolExecutor::requestStop()
{
    _stopped = true;
}

void McpToolExecutor::stop()
{
    std::lock_guard lock(_mutex);
    // Dropping a task can destroy its promise, so a thread still waiting would get a
    // broken_promise exception.
    _tasks.clear();
    _stopped = false;
}
