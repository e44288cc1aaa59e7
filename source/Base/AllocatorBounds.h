#pragma once

#include <cstddef>

// The allocator would keep what the threads freed: each thread's arena up to a threshold that grows with the
// largest block it has seen (up to 64 MB per arena). It would also give each new thread an arena of its own, up
// to eight for each core, and each arena reserves 64 MiB of address space: the GPU runtime's workers alone (one
// per core) took a gigabyte of it, and a burst of a hundred MCP clients 7 GB, which a limit of the address space
// does not leave. Both programs bound the arenas first thing; the MCP server, whose threads build and free large
// answers in bursts that a client chooses, also keeps the freed memory short.
namespace AllocatorBounds
{
    // Threads beyond these share the arenas. A few keep the threads that allocate at once from waiting for one
    // another; the GPU runtime's workers allocate little once they run, the MCP endpoint's threads mostly wait.
    size_t constexpr MaxArenas = 4;
    // The address space that one arena reserves.
    size_t constexpr ArenaAddressSpaceBytes = 64 * 1024 * 1024;

    // Fixes the number of arenas for the whole process; from any thread, once is enough.
    void boundArenas();
    // Bounds the arenas and fixes the thresholds of what they keep free, for the whole process.
    void keepFreedMemoryShort();
}
