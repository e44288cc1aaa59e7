#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Readings of the monotonic clock in nanoseconds. Timed GUI services take the clock as a function so that
// tests can step it.
using SteadyClockFunction = std::function<int64_t()>;

inline int64_t readSteadyClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
