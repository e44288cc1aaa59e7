#pragma once

#include <cstdint>
#include <optional>

// Paces the frames by reading the clock repeatedly (no sleep), which keeps frame times even on systems with
// a coarse sleep.
class FrameRateLimiter
{
public:
    static FrameRateLimiter& get();

    // Waits until the frame since the last call has lasted 1000 / fps milliseconds; the first call never
    // waits. fps below 1 counts as 1.
    void limit(int fps);

private:
    std::optional<int64_t> _previousFrameNs;
};
