/*
 * Runs one benchmark world and compares its speed with the SPH reference program. Command-line
 * options choose between two ways of computing, directly through the kernel services or through
 * the simulation facade, and both use the same round timing. After each round a callback runs the
 * reference on as many threads and stores its rate and the ratio, so that the medians can be
 * printed at the end. The thread count has to reach the environment before the GPU runtime is
 * first used.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/Kernels/Physics/FluidSameClassWideForm.h"
#include "Engine/Impl/SimulationKernelsService.h"
#include "FacadeTimestepBenchmark.h"
#include "GpuRuntime/GpuRuntime.h"
#include "ReferenceStep.h"
#include "TimedRounds.h"
#include "TimestepBenchmarkWorlds.h"
#include "WorldChecksum.h"

namespace
{
    // Filled by the option parser in main. The facade run takes the world, the rounds and the
    // checksum flag from it; the profile path is read by the direct run alone.
    struct DirectRunOptions
    {
        std::string world;
        TimedRoundsDesc rounds;
        std::string kernelProfilePath;
        bool printChecksum = false;
    };

    // Takes a copy because sorting reorders the values. They must not be empty, since middle - 1
    // would wrap around at size 0. The median of 3, 1, 2 is 2 and that of 1, 2, 3, 4 is 2.5.
    double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        auto const middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    // Time steps through the time-step service with its garbage collection, as the engine worker computes
    // them.
    void runDirectTimestepBenchmark(DirectRunOptions const& options, AfterRound const& afterRound)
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
        // The counter is shared by warm-up and measurement: the warm-up computes steps 0 to 11 and
        // the first measured step is 12.
        auto computeTimestep = [&] { service.calcTimestep(settings, data, statistics, timestep++, false); };
        for (int i = 0; i < 12; ++i) {
            computeTimestep();
        }

        // Switched on after the warm-up, so that the profile covers just the measured steps.
        if (!options.kernelProfilePath.empty()) {
            GlobalSettings::get().setDebugMode(true);
            KernelProfiler::get().start(options.kernelProfilePath);
        }
        // One step per call meets the contract of at least one and at most maxSteps, so the
        // argument can be ignored; the clock is read after each step.
        auto const measured = measureInRounds(
            options.rounds,
            [&](uint64_t) {
                computeTimestep();
                return uint64_t{1};
            },
            afterRound);
        if (!options.kernelProfilePath.empty()) {
            KernelProfiler::get().stop();
            GlobalSettings::get().setDebugMode(false);
        }
        // Needs the objects on the device, so it comes before data.free() below.
        if (options.printChecksum) {
            std::printf("checksum: %016llx\n", static_cast<unsigned long long>(calcWorldChecksum(data)));
        }
        std::printf(
            "world: %s, worker threads: %d, fluid pair lanes: %d, time steps: %llu, seconds: %.2f\n",
            options.world.c_str(),
            GpuRuntime::getNumWorkerThreads(),
            FluidSameClassWideForm::getNumLanes(),
            static_cast<unsigned long long>(measured.numTimesteps),
            measured.seconds);
        std::printf("steps/s: %.1f\n", static_cast<double>(measured.numTimesteps) / measured.seconds);

        service.shutdown();
        GarbageCollectorKernelsService::get().shutdown();
        statistics.free();
        data.free();
    }
}

// Time steps per second of a world, each round followed by the SPH reference step on as many threads, and
// the ratio of the two rates. The last line of the output is the ratio, the median of the rounds' ratios.
int main(int argc, char** argv)
{
    DirectRunOptions options;
    int threads = 0;
    bool throughFacade = false;
    int referenceSteps = 30;
    CLI::App app{"kivo-bench-timestep: time steps per second of a benchmark world beside the SPH reference step"};
    app.add_option("--world", options.world, "fluid100k, solids10k, creatures or demo-one-high (these two always through the facade) or empty")->required();
    app.add_option("--threads", threads, "worker threads of the GPU runtime (0: one per hardware thread)");
    app.add_option("--seconds", options.rounds.seconds, "measuring time after the warm-up, over all rounds");
    app.add_flag("--facade", throughFacade, "compute through the simulation facade's calcTimesteps");
    app.add_option(
        "--kernel-profile",
        options.kernelProfilePath,
        "write the time per kernel of the measured steps to this file (debug mode: every launch is synchronised)");
    app.add_option("--steps", options.rounds.fixedSteps, "measure this many time steps instead of --seconds");
    app.add_flag("--checksum", options.printChecksum, "print a hash of the objects after the measured steps");
    app.add_option("--reference-steps", referenceSteps, "steps of the SPH reference run after each round (0: no reference run)")->check(CLI::NonNegativeNumber);
    app.add_option(
           "--rounds", options.rounds.numRounds, "measure in this many rounds, each followed by the reference, so that both see the same load of a shared host")
        ->check(CLI::PositiveNumber);
    app.footer("Environment: KIVO_FORCE_AVX2=1 sums the fluid pairs in eight lanes (AVX2) on a processor with AVX-512.");
    // Returns from main on a parsing error and also for --help.
    CLI11_PARSE(app, argc, argv);
    // With 2 steps in 3 rounds the split would be 0, 1 and 1, and the round without steps would
    // divide 0 by 0 for its rate.
    if (options.rounds.fixedSteps > 0 && options.rounds.fixedSteps < static_cast<uint64_t>(options.rounds.numRounds)) {
        std::fprintf(stderr, "kivo-bench-timestep: --steps must be at least --rounds, one step per round.\n");
        return 1;
    }

    // The runtime reads the variable when it starts, which is at its first call below.
    if (threads > 0) {
        // The last argument overwrites a value inherited from the shell; with --threads 0 that
        // value stays in force.
        setenv("KIVO_GPU_THREADS", std::to_string(threads).c_str(), 1);
    }
    try {
        std::vector<double> referenceRates;
        std::vector<double> ratios;
        std::string referenceSummary;
        auto const runReferenceAfterRound = [&](int round, double stepsPerSecond) {
            if (referenceSteps == 0) {
                return;
            }
            // Asks the runtime for the number in use, since the option may be 0.
            auto const reference = runReferenceStep(GpuRuntime::getNumWorkerThreads(), referenceSteps);
            // Milliseconds per step become steps per second: 20 ms give 50. If the world ran at
            // 100 steps/s, the ratio is 2.
            referenceRates.push_back(1000.0 / reference.msPerStep);
            ratios.push_back(stepsPerSecond / referenceRates.back());
            referenceSummary = reference.summary;
            if (options.rounds.numRounds > 1) {
                std::printf("round %d: steps/s %.1f, reference steps/s %.1f, ratio %.2f\n", round + 1, stepsPerSecond, referenceRates.back(), ratios.back());
            }
        };
        // The creatures and demo worlds are put on the device through the facade's data access.
        if (throughFacade || options.world == "creatures" || options.world == "demo-one-high") {
            runFacadeTimestepBenchmark(options.world, options.rounds, options.printChecksum, runReferenceAfterRound);
        } else {
            runDirectTimestepBenchmark(options, runReferenceAfterRound);
        }
        // Without reference runs both vectors are empty, and median must not be called.
        if (referenceSteps > 0) {
            auto const ofRounds = options.rounds.numRounds > 1 ? " (median of " + std::to_string(options.rounds.numRounds) + " rounds)" : std::string();
            std::printf(
                "SPH reference (100,000 particles, 128 neighbours)%s:\n%s", options.rounds.numRounds > 1 ? ", last round" : "", referenceSummary.c_str());
            std::printf("reference steps/s%s: %.1f\n", ofRounds.c_str(), median(referenceRates));
            // The median of the per-round ratios can differ from the quotient of the two medians,
            // because each ratio pairs rates measured side by side.
            std::printf("ratio to the reference%s: %.2f\n", ofRounds.c_str(), median(ratios));
        }
    } catch (std::exception const& exception) {
        std::fprintf(stderr, "kivo-bench-timestep failed: %s\n", exception.what());
        return 1;
    }
    return 0;
}
