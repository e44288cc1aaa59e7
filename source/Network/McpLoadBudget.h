#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// What the MCP endpoint holds for its clients at its most, in the units that its bounds count, and what that
// takes of the memory: each thread its stack, each connection the room of a small answer and of its reading,
// and the bytes of the large answers and of the requests as they are. The endpoint takes at most half of the
// memory that the machine, or a limit of the process's address space, leaves at its start, so that the
// program's own work (a world, a picture) keeps the rest. Where the wanted bounds take more, all of them shrink
// in the same proportion, as a smaller machine would get fewer clients of each kind.
struct McpLoadBudget
{
    size_t maxCalls;
    size_t threadsBeyondTheCalls;
    size_t maxConnections;
    size_t maxWaitingAnswerBytes;
    size_t maxRequestBytes;

    size_t getMaxThreads() const { return maxCalls + threadsBeyondTheCalls; }
    uint64_t getMemoryBytes() const;

    // The wanted bounds, shrunk to fit where the available memory is known and too small for them; each stays
    // at least one, so that the endpoint still serves one client at a time.
    static McpLoadBudget fit(McpLoadBudget const& wanted, std::optional<uint64_t> availableBytes);
};
