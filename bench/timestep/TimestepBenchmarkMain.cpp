#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/SimulationKernelsService.h"
#include "FacadeTimestepBenchmark.h"
#include "GpuRuntime/GpuRuntime.h"
#include "TimestepBenchmarkWorlds.h"
#include "WorldChecksum.h"

// Time steps per second of a world computed through the time-step service with its garbage collection,
// as the engine worker computes them. The last line of the output is the figure.
int main(int argc, char** argv)
{
    std::string world;
    int threads = 0;
    double seconds = 5;
    bool throughFacade = false;
    std::string kernelProfilePath;
    uint64_t fixedSteps = 0;
    bool printChecksum = false;
    CLI::App app{"kivo-bench-timestep: time steps per second of a benchmark world"};
    app.add_option("--world", world, "fluid100k, solids10k, creatures (always through the facade) or empty")->required();
    app.add_option("--threads", threads, "worker threads of the GPU runtime (0: one per hardware thread)");
    app.add_option("--seconds", seconds, "measuring time after the warm-up");
    app.add_flag("--facade", throughFacade, "compute through the simulation facade's calcTimesteps");
    app.add_option(
        "--kernel-profile",
        kernelProfilePath,
        "write the time per kernel of the measured steps to this file (debug mode: every launch is synchronised)");
    app.add_option("--steps", fixedSteps, "measure this many time steps instead of --seconds");
    app.add_flag("--checksum", printChecksum, "print a hash of the objects after the measured steps");
    CLI11_PARSE(app, argc, argv);

    // The runtime reads the variable when it starts, which is at its first call below.
    if (threads > 0) {
        setenv("KIVO_GPU_THREADS", std::to_string(threads).c_str(), 1);
    }
    try {
        // The creatures world is put on the device through the facade's data access.
        if (throughFacade || world == "creatures") {
            runFacadeTimestepBenchmark(world, seconds, fixedSteps, printChecksum);
            return 0;
        }
        SimulationSettings settings;
        SimulationData data;
        TimestepBenchmarkWorlds::build(world, settings, data);
        SimulationStatistics statistics;
        statistics.init();
        GarbageCollectorKernelsService::get().init();
        auto& service = SimulationKernelsService::get();
        service.init();

        uint64_t timestep = 0;
        auto computeTimestep = [&] { service.calcTimestep(settings, data, statistics, timestep++, false); };
        for (int i = 0; i < 12; ++i) {
            computeTimestep();
        }

        if (!kernelProfilePath.empty()) {
            GlobalSettings::get().setDebugMode(true);
            KernelProfiler::get().start(kernelProfilePath);
        }
        using Clock = std::chrono::steady_clock;
        auto const start = Clock::now();
        uint64_t numTimesteps = 0;
        double elapsed = 0;
        auto const isDone = [&] { return fixedSteps > 0 ? numTimesteps >= fixedSteps : elapsed >= seconds; };
        while (!isDone()) {
            computeTimestep();
            ++numTimesteps;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (!kernelProfilePath.empty()) {
            KernelProfiler::get().stop();
        }
        if (printChecksum) {
            std::printf("checksum: %016llx\n", static_cast<unsigned long long>(calcWorldChecksum(data)));
        }
        std::printf("world: %s, worker threads: %d, time steps: %llu, seconds: %.2f\n",
            world.c_str(),
            GpuRuntime::getNumWorkerThreads(),
            static_cast<unsigned long long>(numTimesteps),
            elapsed);
        std::printf("steps/s: %.1f\n", static_cast<double>(numTimesteps) / elapsed);

        service.shutdown();
        GarbageCollectorKernelsService::get().shutdown();
        statistics.free();
        data.free();
    } catch (std::exception const& exception) {
        std::fprintf(stderr, "kivo-bench-timestep failed: %s\n", exception.what());
        return 1;
    }
    return 0;
}
