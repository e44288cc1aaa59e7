#pragma once

#include "SenderId.h"

// Who schedules a request and which of its outcomes the persister keeps for fetching.
struct RequestSender
{
    SenderId sender;
    bool keepResult = true;  // false: a successful result is dropped
    bool keepErrors = true;  // false: an error is dropped
};
