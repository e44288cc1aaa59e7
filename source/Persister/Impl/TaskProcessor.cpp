/*
 * Sends persister requests under a numbered sender name and reports their outcome through
 * callbacks. Starting a task only records its request id; process() has to be called repeatedly,
 * since it polls the request states and runs the callbacks.
 */
#include "Persister/Interface/TaskProcessor.h"

namespace
{
    // Processors are created on the main thread only.
    int senderCounter = 0;
}

TaskProcessor _TaskProcessor::createTaskProcessor(PersisterFacade const& persister)
{
    ++senderCounter;
    return std::make_shared<_TaskProcessor>(persister, "Processor" + std::to_string(senderCounter));
}

_TaskProcessor::_TaskProcessor(PersisterFacade const& persister, std::string const& senderName)
    : _senderName(senderName)
    , _persister(persister)
{}

void _TaskProcessor::executeTask(RequestFunc const& requestFunc, FinishFunc const& finishFunc, ErrorFunc const& errorFunc)
{
    auto requestId = requestFunc(SenderId{_senderName});
    _pendingRequestIds.emplace_back(requestId);
    // One pair of callbacks serves the whole processor: requests still pending from an earlier
    // call also report to the newest pair.
    _finishFunc = finishFunc;
    _errorFunc = errorFunc;
}

bool _TaskProcessor::pendingTasks() const
{
    return !_pendingRequestIds.empty();
}

void _TaskProcessor::cancelTasks()
{
    for (auto const& requestId : _pendingRequestIds) {
        _persister->cancelRequest(requestId);
    }
    // With their ids forgotten, cancelled requests no longer reach the finish callback.
    _pendingRequestIds.clear();
}

void _TaskProcessor::process()
{
    if (_pendingRequestIds.empty()) {
        return;
    }
    std::vector<PersisterRequestId> stillPending;
    for (auto const& requestId : _pendingRequestIds) {
        auto state = _persister->getRequestState(requestId);
        if (state == PersisterRequestStatus::Done) {
            _finishFunc(requestId);
        } else if (state == PersisterRequestStatus::Queued || state == PersisterRequestStatus::Running) {
            stillPending.emplace_back(requestId);
        }
    }
    _pendingRequestIds = std::move(stillPending);

    auto errors = _persister->fetchAllErrorInfos(SenderId{_senderName});
    if (!errors.empty()) {
        _errorFunc(errors);
    }
}
