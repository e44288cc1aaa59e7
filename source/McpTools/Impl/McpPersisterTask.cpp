/*
 * Runs persister requests one after another and hands each outcome to the call's completion. A
 * request starts at once or joins the queue; process polls the task processor, answers cancelled
 * waiting calls and then starts the next one. A set _onCompleted means that a request is running,
 * and complete clears it.
 */
#include "McpPersisterTask.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "McpFailureText.h"
#include "McpToolExecutor.h"

McpPersisterTask::McpPersisterTask(std::string toolName)
    : _toolName(std::move(toolName))
{}

void McpPersisterTask::execute(RequestFunc const& requestFunction, ResultFunc const& resultFunction, McpToolCompletion const& onCompleted)
{
    executeWithLaterReply(
        requestFunction,
        [resultFunction](PersisterRequestId const& requestId, McpToolCompletion const& reply) { reply(resultFunction(requestId)); },
        onCompleted);
}

void McpPersisterTask::executeWithLaterReply(RequestFunc const& requestFunction, LaterResultFunc const& resultFunction, McpToolCompletion const& onCompleted)
{
    // The call's cancellation is captured now because a queued request starts later from process,
    // where startWaiting makes it current again.
    Request request{
        .requestFunction = requestFunction, .resultFunction = resultFunction, .onCompleted = onCompleted, .cancellation = McpCallCancellation::current()};
    // Waiting requests count as running too, so a new call cannot overtake them in the gap between
    // two requests.
    if (isRunning()) {
        _waiting.emplace_back(std::move(request));
        return;
    }
    start(request);
}

void McpPersisterTask::start(Request const& request)
{
    if (!_taskProcessor) {
        _taskProcessor = _TaskProcessor::createTaskProcessor(getPersisterFacade());
    }
    _onCompleted = request.onCompleted;
    try {
        _taskProcessor->executeTask(
            request.requestFunction,
            [this, resultFunction = request.resultFunction](PersisterRequestId const& requestId) {
                // From here the persister's part is over while the reply may still be due; the
                // flag keeps process from taking the idle task processor for an abort.
                _awaitingReply = true;
                try {
                    resultFunction(requestId, [this](McpToolResult const& result) { complete(result); });
                } catch (...) {
                    complete(describeFailure(std::current_exception()));
                }
            },
            [this](std::vector<PersisterErrorInfo> const& errors) {
                std::string text;
                for (auto const& error : errors) {
                    if (!text.empty()) {
                        text += "\n";
                    }
                    text += error.message;
                }
                complete(McpToolResult::error(text));
            });
    } catch (...) {
        // Without this reset a request that never started would count as running and block the
        // queue.
        _onCompleted.reset();
        throw;
    }
}

// Waiting requests start here and not where the one before them completes: that happens inside the task
// processor's poll, which must not be handed a new request while it goes through its own.
void McpPersisterTask::process()
{
    if (_taskProcessor) {
        _taskProcessor->process();
        // Nothing is pending and no callback has run, so no other answer would come.
        if (_onCompleted && !_awaitingReply && !_taskProcessor->pendingTasks()) {
            complete(McpToolResult::error("The request was aborted."));
        }
    }
    answerCancelledWaiting();
    startWaiting();
}

void McpPersisterTask::startWaiting()
{
    // A failed start leaves _onCompleted empty, so the loop moves on to the next request.
    while (!_onCompleted && !_waiting.empty()) {
        auto request = std::move(_waiting.front());
        _waiting.pop_front();
        McpCallCancellation::Scope cancellationScope(request.cancellation);
        try {
            start(request);
        } catch (...) {
            request.onCompleted(McpToolResult::error(McpFailureText::describe(_toolName, std::current_exception())));
        }
    }
}

void McpPersisterTask::answerCancelledWaiting()
{
    // The stable partition keeps the remaining calls in the order they came.
    auto cancelled = std::stable_partition(
        _waiting.begin(), _waiting.end(), [](Request const& request) { return !request.cancellation || !request.cancellation->isRequested(); });
    // Moved out of the queue before any completion runs, so a completion that adds a request does
    // not disturb the iteration.
    std::deque<Request> answered(std::make_move_iterator(cancelled), std::make_move_iterator(_waiting.end()));
    _waiting.erase(cancelled, _waiting.end());
    for (auto const& request : answered) {
        request.onCompleted(McpToolResult::error(McpToolExecutor::CancelledMessage));
    }
}

McpToolResult McpPersisterTask::describeFailure(std::exception_ptr const& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (std::exception const& exception) {
        return McpToolResult::error(exception.what());
    } catch (...) {
        return McpToolResult::error("The request failed for an unknown reason.");
    }
}

bool McpPersisterTask::isRunning() const
{
    return _onCompleted.has_value() || !_waiting.empty();
}

void McpPersisterTask::discardWaiting()
{
    _waiting.clear();
}

void McpPersisterTask::complete(McpToolResult const& result)
{
    // Only the first answer counts, for example when a result function replies and then throws.
    if (!_onCompleted) {
        return;
    }
    // State is cleared before the callback runs, so it finds this request ended.
    auto onCompleted = std::move(*_onCompleted);
    _onCompleted.reset();
    _awaitingReply = false;
    onCompleted(result);
}
