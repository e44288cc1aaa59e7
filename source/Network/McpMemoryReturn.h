#pragma once

#include <cstddef>

// The MCP endpoint builds and frees large answers and requests on many threads, in bursts that a hostile
// client chooses. The allocator would keep what they freed: each thread's arena up to a threshold that grows
// with the largest block it has seen (up to 64 MB per arena). This keeps that memory short. It would also give
// each new thread an arena of its own, up to eight for each core, and each arena reserves 64 MiB of address
// space: a burst of a hundred threads took 7 GB of it, which a limit of the address space does not leave.
namespace McpMemoryReturn
{
    // Threads beyond these share the arenas. A few keep the threads that allocate at once from waiting for one
    // another; the endpoint's threads mostly wait for the main loop or a client.
    size_t constexpr MaxArenas = 4;
    // The address space that one arena reserves.
    size_t constexpr ArenaAddressSpaceBytes = 64 * 1024 * 1024;

    // Fixes the thresholds and the number of arenas for the whole process; from any thread, once is enough.
    void keepFreedMemoryShort();
}
