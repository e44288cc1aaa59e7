#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Network/McpCallCancellation.h"
#include "Network/McpTool.h"
#include "Persister/Interface/TaskProcessor.h"

// One asynchronous tool's persister requests: started by the tool, polled once per main-loop pass, completed
// with a tool result when it finished or failed. One request runs at a time, so that the persister's errors of
// this task's sender belong to it; a request that comes while another runs waits for its turn, in the order
// the calls came. A waiting call is answered only when its request has run: its request thread waits all the
// while and holds its place among the server's calls in progress, as a call in the executor's queue does. One
// that is cancelled or whose client left while it waits does not run, as one in the executor's queue.
// Main thread only.
class McpPersisterTask
{
public:
    using RequestFunc = std::function<PersisterRequestId(SenderId const&)>;
    using ResultFunc = std::function<McpToolResult(PersisterRequestId const&)>;
    // Makes the reply later, e.g. after the host's long work; the request counts as running until it replies.
    using LaterResultFunc = std::function<void(PersisterRequestId const&, McpToolCompletion const& reply)>;

    // The tool's name words a request function's failure as the executor words the tool's own failures.
    explicit McpPersisterTask(std::string toolName);

    // The request function runs as the request starts, so that what it checks is as the request finds it. Where
    // it starts at once, its exception leaves this call; where it waited, its exception is the call's answer. A
    // result function's exception is answered with its message.
    void execute(RequestFunc const& requestFunction, ResultFunc const& resultFunction, McpToolCompletion const& onCompleted);
    void executeWithLaterReply(RequestFunc const& requestFunction, LaterResultFunc const& resultFunction, McpToolCompletion const& onCompleted);
    // The answer to a failure that the later reply heard of, worded as a result function's exception.
    static McpToolResult describeFailure(std::exception_ptr const& failure);
    void process();
    // A request runs or waits.
    bool isRunning() const;
    // After the server is gone: the waiting requests are dropped unrun and unanswered, as the executor drops its
    // queue; a running one ends as it would.
    void discardWaiting();

private:
    struct Request
    {
        RequestFunc requestFunction;
        LaterResultFunc resultFunction;
        McpToolCompletion onCompleted;
        std::shared_ptr<McpCallCancellation> cancellation;
    };

    void start(Request const& request);
    void startWaiting();
    void answerCancelledWaiting();
    void complete(McpToolResult const& result);

    std::string _toolName;
    TaskProcessor _taskProcessor;
    std::optional<McpToolCompletion> _onCompleted;
    bool _awaitingReply = false;
    std::deque<Request> _waiting;
};
