#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Mesa's software Vulkan driver (lavapipe) ends the process where an allocation finds no memory while its device
// is made, and what that start takes (the drivers' libraries, a stack for each of its threads, its heap) is known
// only once it has been made. So under a limit of the address space the start is made first in a copy of the
// process (fork), which has the same room; it is made here only where it started there and what it took, each of
// its threads with a stack of its own, leaves the headroom free. Without such a limit an allocation does not fail
// for it, and the start is made at once.
class RendererStartTrial
{
public:
    // What the renderer makes right after the device (its shaders, 26 MB on lavapipe), what one start of the
    // driver may take more than another, and what the process may take on its other threads meanwhile.
    static uint64_t constexpr HeadroomBytes = 48ull << 20;
    static std::chrono::seconds constexpr Timeout{60};

    // Returns where the start succeeded in the copy with the headroom left; throws in words where it needs more
    // ("The renderer could not start: it needs about 305 MB of memory, but only 300 MB are free."), where it found
    // no memory or ended the copy, and with the start's own words where it failed for another reason.
    static void run(std::function<void()> const& start);
};
