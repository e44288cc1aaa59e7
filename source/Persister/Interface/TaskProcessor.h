#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PersisterFacade.h"

class _TaskProcessor;
using TaskProcessor = std::shared_ptr<_TaskProcessor>;

// Runs a component's persister requests without blocking it: the component starts a request, and a later
// poll on the same thread calls its finish handler for every finished request and its error handler with the
// errors of its failed ones. One sender towards the persister, so errors are fetched per processor.
// Single-threaded: all calls come from the owning component's thread.
class _TaskProcessor
{
public:
    using RequestFunc = std::function<PersisterRequestId(SenderId const&)>;
    using FinishFunc = std::function<void(PersisterRequestId const&)>;
    using ErrorFunc = std::function<void(std::vector<PersisterErrorInfo> const&)>;

    // Named "Processor1", "Processor2", ... in order of creation.
    static TaskProcessor createTaskProcessor(PersisterFacade const& persister);

    _TaskProcessor(PersisterFacade const& persister, std::string const& senderName);

    // The latest pair of handlers serves all pending requests, also those started earlier.
    void executeTask(RequestFunc const& requestFunc, FinishFunc const& finishFunc, ErrorFunc const& errorFunc);
    bool pendingTasks() const;
    // The pending requests are cancelled in the persister: their handlers are not called.
    void cancelTasks();
    void process();

private:
    FinishFunc _finishFunc;
    ErrorFunc _errorFunc;
    std::string _senderName;
    PersisterFacade _persister;
    std::vector<PersisterRequestId> _pendingRequestIds;
};
