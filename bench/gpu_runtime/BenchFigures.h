#pragma once

#include <functional>
#include <string>

#include "GpuRuntime/GpuError.h"

// Shared helpers of the runtime benchmark: failing loudly, timing by median and printing figures.
namespace BenchFigures
{
    // Aborts with what failed when a runtime call did not succeed: a figure of a failed run is worthless.
    void check(GpuError error, char const* what);

    // Runs measure (which returns seconds) the given number of times and returns the median.
    double medianSeconds(int repetitions, std::function<double()> const& measure);

    // Seconds of the wall clock for one call of work.
    double timeSeconds(std::function<void()> const& work);

    void print(std::string const& name, double value, char const* unit);

    // Restarts the device with numWorkers workers (KIVO_GPU_THREADS and a device reset, which also frees
    // all device memory).
    void useWorkerThreads(int numWorkers);

    int getHardwareThreads();
}
