/*
 * Gives the runtime benchmarks their common tools: error checks that end the process, wall-clock
 * timing, figures printed one a line, and a device restart with a chosen number of workers.
 */
#include "BenchFigures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "GpuRuntime/GpuRuntime.h"

void BenchFigures::check(GpuError error, char const* what)
{
    if (error != GpuSuccess) {
        std::fprintf(stderr, "%s failed with GPU error %d\n", what, static_cast<int>(error));
        std::exit(1);
    }
}

double BenchFigures::medianSeconds(int repetitions, std::function<double()> const& measure)
{
    std::vector<double> seconds;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        seconds.push_back(measure());
    }
    std::sort(seconds.begin(), seconds.end());
    // With 9 repetitions this is index 4, the middle; an even count gives the upper of the two
    // middle values. At least one repetition is required.
    return seconds[seconds.size() / 2];
}

double BenchFigures::timeSeconds(std::function<void()> const& work)
{
    auto const start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BenchFigures::print(std::string const& name, double value, char const* unit)
{
    std::printf("%s: %.4g %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

void BenchFigures::useWorkerThreads(int numWorkers)
{
    setenv("KIVO_GPU_THREADS", std::to_string(numWorkers).c_str(), 1);
    // The variable must be set before the reset, and the count is then compared so that no figure
    // is attributed to the wrong number of workers.
    check(GpuRuntime::resetDevice(), "resetDevice");
    if (GpuRuntime::getNumWorkerThreads() != numWorkers) {
        std::fprintf(stderr, "the device runs %d workers instead of %d\n", GpuRuntime::getNumWorkerThreads(), numWorkers);
        std::exit(1);
    }
}

int BenchFigures::getHardwareThreads()
{
    // hardware_concurrency may return 0 when the number is unknown, hence the minimum of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
