#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "PersisterErrorInfo.h"
#include "PersisterRequestId.h"
#include "PersisterRequestStatus.h"
#include "SenderId.h"

// The persister's interface: requests run on its own worker threads, and their states, results and errors
// are kept under one lock until they are fetched.
class _PersisterFacade
{
public:
    virtual ~_PersisterFacade() = default;

    // Empty when no queue holds the id (never scheduled, or its result or error was fetched).
    virtual std::optional<PersisterRequestStatus> getRequestState(PersisterRequestId const& id) const = 0;

    // Removes the held errors of the sender and returns them in the order they were filed.
    virtual std::vector<PersisterErrorInfo> fetchAllErrorInfos(SenderId const& senderId) = 0;
};
using PersisterFacade = std::shared_ptr<_PersisterFacade>;
