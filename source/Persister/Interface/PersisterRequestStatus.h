#pragma once

#include <cstdint>

enum class PersisterRequestStatus : int32_t
{
    Queued = 0,   // waiting in the open queue
    Running = 1,  // taken by a worker thread
    Done = 2,     // a result is held for fetching
    Failed = 3    // an error is held for its sender to fetch
};
