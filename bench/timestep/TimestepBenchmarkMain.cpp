#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/Kernels/Physics/FluidSameClassWideForm.h"
#include "Engine/Impl/SimulationKernelsService.h"
#include "FacadeTimestepBenchmark.h"
#include "GpuRuntime/GpuRuntime.h"
#include "ReferenceStep.h"
#include "TimestepBenchmarkWorlds.h"
#include "WorldChecksum.h"

namespace
{
    struct DirectRunOptions
    {
        std::string world;
        double seconds = 5;
        std::string kernelProfilePath;
        uint64_t fixedSteps = 0;
        bool printChecksum = false;
    };

    // Time steps through the time-step service with its garbage collection, as the engine worker computes
    // them. Returns the steps per second.
    double runDirectTimestepBenchmark(DirectRunOptions const& options)
    {
        SimulationSettings settings;
        SimulationData data;
        TimestepBenchmarkWorlds::build(options.world, settings, data);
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

        if (!options.kernelProfilePath.empty()) {
            GlobalSettings::get().setDebugMode(true);
            KernelProfiler::get().start(options.kernelProfilePath);
        }
        using Clock = std::chrono::steady_clock;
        auto const start = Clock::now();
        uint64_t numTimesteps = 0;
        double elapsed = 0;
        auto const isDone = [&] { return options.fixedSteps > 0 ? numTimesteps >= options.fixedSteps : elapsed >= options.seconds; };
        while (!isDone()) {
            computeTimestep();
            ++numTimesteps;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (!options.kernelProfilePath.empty()) {
            KernelProfiler::get().stop();
            GlobalSettings::get().setDebugMode(false);
        }
        if (options.printChecksum) {
            std::printf("checksum: %016llx\n", static_cast<unsigned long long>(calcWorldChecksum(data)));
        }
        std::printf(
            "world: %s, worker threads: %d, fluid pair lanes: %d, time steps: %llu, seconds: %.2f\n",
            options.world.c_str(),
            GpuRuntime::getNumWorkerThreads(),
            FluidSameClassWideForm::getNumLanes(),
            static_cast<unsigned long long>(numTimesteps),
            elapsed);
        auto const stepsPerSecond = static_cast<double>(numTimesteps) / elapsed;
        std::printf("steps/s: %.1f\n", stepsPerSecond);

        service.shutdown();
        GarbageCollectorKernelsService::get().shutdown();
        statistics.free();
        data.free();
        return stepsPerSecond;
    }
}

// Time steps per second of a world, followed by the SPH reference step on as many threads and the ratio of
// the two rates. The last line of the output is the ratio.
int main(int argc, char** argv)
{
    DirectRunOptions options;
    int threads = 0;
    bool throughFacade = false;
    int referenceSteps = 30;
    CLI::App app{"kivo-bench-timestep: time steps per second of a benchmark world beside the SPH reference step"};
    app.add_option("--world", options.world, "fluid100k, solids10k, creatures (always through the facade) or empty")->required();
    app.add_option("--threads", threads, "worker threads of the GPU runtime (0: one per hardware thread)");
    app.add_option("--seconds", options.seconds, "measuring time after the warm-up");
    app.add_flag("--facade", throughFacade, "compute through the simulation facade's calcTimesteps");
    app.add_option(
        "--kernel-profile",
        options.kernelProfilePath,
        "write the time per kernel of the measured steps to this file (debug mode: every launch is synchronised)");
    app.add_option("--steps", options.fixedSteps, "measure this many time steps instead of --seconds");
    app.add_flag("--checksum", options.printChecksum, "print a hash of the objects after the measured steps");
    app.add_option("--reference-steps", referenceSteps, "steps of the SPH reference run after the world (0: no reference run)")->check(CLI::NonNegativeNumber);
    app.footer("Environment: KIVO_FORCE_AVX2=1 sums the fluid pairs in eight lanes (AVX2) on a processor with AVX-512.");
    CLI11_PARSE(app, argc, argv);

    // The runtime reads the variable when it starts, which is at its first call below.
    if (threads > 0) {
        setenv("KIVO_GPU_THREADS", std::to_string(threads).c_str(), 1);
    }
    try {
        // The creatures world is put on the device through the facade's data access.
        auto const stepsPerSecond = throughFacade || options.world == "creatures"
            ? runFacadeTimestepBenchmark(options.world, options.seconds, options.fixedSteps, options.printChecksum)
            : runDirectTimestepBenchmark(options);
        if (referenceSteps > 0) {
            auto const reference = runReferenceStep(GpuRuntime::getNumWorkerThreads(), referenceSteps);
            auto const referenceStepsPerSecond = 1000.0 / reference.msPerStep;
            std::printf("SPH reference (100,000 particles, 128 neighbours):\n%s", reference.summary.c_str());
            std::printf("reference steps/s: %.1f\n", referenceStepsPerSecond);
            std::printf("ratio to the reference: %.2f\n", stepsPerSecond / referenceStepsPerSecond);
        }
    } catch (std::exception const& exception) {
        std::fprintf(stderr, "kivo-bench-timestep failed: %s\n", exception.what());
        return 1;
    }
    return 0;
}
