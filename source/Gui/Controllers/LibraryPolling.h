#pragma once

#include "Persister/Interface/PersisterRequestId.h"

enum class RequestOutcome
{
    Pending,
    Done,
    Dropped,  // failed (its error was shown) or unknown to the persister
};

// One poll of a persister request: a failed request's error text is shown under "Error" and fetched, so that
// it is not reported twice.
RequestOutcome pollRequest(PersisterRequestId const& id);
