#pragma once

#include <functional>
#include <optional>

#include "Network/McpTool.h"
#include "Persister/Interface/TaskProcessor.h"

// One asynchronous tool's persister request: started by the tool, polled once per main-loop pass, completed
// with a tool result when it finished or failed. At most one request at a time. Main thread only.
class McpPersisterTask
{
public:
    using RequestFunc = std::function<PersisterRequestId(SenderId const&)>;
    using ResultFunc = std::function<McpToolResult(PersisterRequestId const&)>;
    // Makes the reply later, e.g. after the host's long work; the request counts as running until it replies.
    using LaterResultFunc = std::function<void(PersisterRequestId const&, McpToolCompletion const& reply)>;

    // Throws std::runtime_error while a request runs. A result function's exception is answered with its message.
    void execute(RequestFunc const& requestFunction, ResultFunc const& resultFunction, McpToolCompletion const& onCompleted);
    void executeWithLaterReply(RequestFunc const& requestFunction, LaterResultFunc const& resultFunction, McpToolCompletion const& onCompleted);
    // The answer to a failure that the later reply heard of, worded as a result function's exception.
    static McpToolResult describeFailure(std::exception_ptr const& failure);
    void process();
    bool isRunning() const;

private:
    void complete(McpToolResult const& result);

    TaskProcessor _taskProcessor;
    std::optional<McpToolCompletion> _onCompleted;
    bool _awaitingReply = false;
};
