#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

// Tool call records count 100-ns ticks since 1970-01-01 UTC.
inline std::chrono::system_clock::time_point toMcpCallTimePoint(int64_t ticks)
{
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<int64_t, std::ratio<1, 10000000>>(ticks)));
}
