#pragma once

#include <cstddef>

#include "Base/WorkerThread.h"

// The stack of every thread of the MCP endpoint: small and fixed, not the 8 MiB that the limit of the main stack
// would give each thread, so that what a burst of clients costs is known. The endpoint's threads parse, serialise
// and wait, none of it deeply recursive.
namespace McpThreadStack
{
    size_t constexpr Bytes = 1024 * 1024;
    // What a thread takes of the address space beside the allocator's arenas, whose number is bounded.
    size_t constexpr AddressSpaceBytes = Bytes + WorkerThread::GuardBytes;
}
