#pragma once

#include <cstdint>
#include <optional>

// Figures of a running simulation shown in the console, filled by the caller on every refresh.
struct ConsoleStatus
{
    uint64_t timestep = 0;
    uint64_t startTimestep = 0;              // base of the progress fraction
    std::optional<uint64_t> targetTimestep;  // present only when the run has a step limit
    int64_t realTime = 0;                    // milliseconds the simulation has run
    float tps = 0;
    bool paused = false;
    uint32_t cells = 0;
    uint32_t creatures = 0;
    uint32_t lineages = 0;

    bool operator==(ConsoleStatus const&) const = default;
};
