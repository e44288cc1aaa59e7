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

    // Throws std::runtime_error while a request runs.
    void execute(RequestFunc const& requestFunction, ResultFunc const& resultFunction, McpToolCompletion const& onCompleted);
    void process();
    bool isRunning() const;

private:
    void complete(McpToolResult const& result);

    TaskProcessor _taskProcessor;
    std::optional<McpToolCompletion> _onCompleted;
};
