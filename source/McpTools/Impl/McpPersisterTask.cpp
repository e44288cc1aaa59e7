#include "McpPersisterTask.h"

#include <stdexcept>

void McpPersisterTask::execute(RequestFunc const& requestFunction, ResultFunc const& resultFunction, McpToolCompletion const& onCompleted)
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
                McpToolResult result;
                try {
                    result = resultFunction(requestId);
                } catch (std::exception const& exception) {
                    result = McpToolResult::error(exception.what());
                }
                complete(result);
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
    if (_onCompleted && !_taskProcessor->pendingTasks()) {
        complete(McpToolResult::error("The request was aborted."));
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
    onCompleted(result);
}
