#pragma once

// Mesa's software Vulkan driver (lavapipe) starts a rasterizer and a compute thread for each core when its
// device is made, and a device that got fewer than it asked for waits for the missing ones at its first
// picture, for good. So before the device is made, the threads that the system gives now are counted, and
// the driver is told to start no more than half of them (LP_NUM_THREADS, which a user's own setting caps).
class RendererThreadBudget
{
public:
    // Throws NoThreadException where not even one worker of each kind fits (none where the user asked for none).
    static void fit();

    // What lavapipe starts beside its rasterizer and compute threads: the queue's thread and the shader cache's.
    static int constexpr ThreadsBesideTheWorkers = 2;
    static int constexpr FewestThreadsLeftToTheProgram = 2;
};
