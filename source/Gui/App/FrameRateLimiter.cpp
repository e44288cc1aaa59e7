/*
 * Holds the caller in a busy loop until the current frame has used up its share of a second.
 */
#include "FrameRateLimiter.h"

#include <algorithm>

#include "Gui/Core/SteadyClock.h"

namespace
{
    constexpr int64_t NsPerMs = 1000000;
}

FrameRateLimiter& FrameRateLimiter::get()
{
    static FrameRateLimiter instance;
    return instance;
}

void FrameRateLimiter::limit(int fps)
{
    auto now = readSteadyClockNs();
    if (_previousFrameNs) {
        // At 60 fps the share is 1000 / 60 = 16 ms; after 5.9 ms the division counts 5, so 11 ms
        // remain.
        auto remainingMs = 1000 / std::max(fps, 1) - (now - *_previousFrameNs) / NsPerMs;
        if (remainingMs > 0) {
            while ((readSteadyClockNs() - now) / NsPerMs < remainingMs) {
            }
        }
    }
    // Read again after the wait, so the next frame is measured from its end.
    _previousFrameNs = readSteadyClockNs();
}
