#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

// What a limit of the process's address space leaves above what the process maps, for the endpoint to look at
// before it starts a thread. The program's own work (a world that grows, a picture, the
// window's frames) takes its memory later than the endpoint's bounds were fitted at its start, so the endpoint
// stops taking where the room has come down to the reserve, and refuses as busy instead. Read at most once per
// interval, without allocating; from any thread.
class McpAddressSpaceRoom
{
public:
    // A reserve of zero is never short.
    explicit McpAddressSpaceRoom(uint64_t reserveBytes);

    // None without a limit, or where the process's mappings cannot be read.
    static std::optional<uint64_t> read();

    bool isShort() const;

private:
    uint64_t const _reserveBytes;
    mutable std::atomic<int64_t> _nextReadNanoseconds = 0;
    mutable std::atomic<bool> _short = false;
};
