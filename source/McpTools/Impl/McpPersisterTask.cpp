#include "McpPersisterTask.h"

#include <exception>
#include <stdexcept>

void McpPersisterTask::execute(RequestFunc const& requestFunction, ResultFunc const& resultFunction, McpToolCompletion const& onCompleted)
{
    executeWithLaterReply(
        requestFunction,
        [resultFunction](PersisterRequestId const& requestId, McpToolCompletion const& reply) { reply(resultFunction(requestId)); },
        onCompleted);
}

void McpPersisterTask::executeWithLaterReply(RequestFunc const& requestFunction, LaterResultFunc const& resultFunction, McpToolCompletion const& onCompleted)
{
    if (_onCompleted) {
        throw std::runtime_error("The previous request of this kind is still in progress.");
    }
    if (!_taskProcessor) {
        _taskProcessor = _TaskProcessor::createTaskProcessor(getPersisterFacade());
    }
    _onCompleted = onCompleted;
    try {
        _taskProcessor->executeTask(
            requestFunction,
            [this, resultFunction](PersisterRequestId const& requestId) {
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
        _onCompleted.reset();
        throw;
    }
}

void McpPersisterTask::process()
{
    if (!_taskProcessor) {
        return;
    }
    _taskProcessor->process();
    if (_onCompleted && !_awaitingReply && !_taskProcessor->pendingTasks()) {
        complete(McpToolResult::error("The request was aborted."));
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
    return _onCompleted.has_value();
}

void McpPersisterTask::complete(McpToolResult const& result)
{
    if (!_onCompleted) {
        return;
    }
    auto onCompleted = std::move(*_onCompleted);
    _onCompleted.reset();
    _awaitingReply = false;
    onCompleted(result);
}
