#pragma once

// What a launch costs apart from the kernel's own work: empty grids with and without a barrier on all
// workers, and the barrier and fiber-switch costs on one worker, where they are CPU time per GPU thread.
namespace LaunchOverheadBench
{
    void run();
}
