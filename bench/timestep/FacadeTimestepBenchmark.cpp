/*
 * Measures time steps per second with the simulation driven through its facade. The world is first
 * built as a description, from code or from a file, then handed to a new facade, which runs a
 * short warm-up before the timed rounds start. The timing itself is left to measureInRounds, which
 * calls back for batches of steps and runs the caller's afterRound after each round, outside the
 * measured time. The checksum and the figures are printed while the simulation still exists;
 * closing it comes last.
 */
#include "FacadeTimestepBenchmark.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "CreaturesWorld.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "GpuRuntime/GpuRuntime.h"
#include "Persister/Interface/SerializerService.h"
#include "WorldChecksum.h"

namespace
{
    constexpr int WorldSize = 1000;
    constexpr int FluidBlockSide = 317;
    constexpr int NumFluidParticles = 100000;
    constexpr float FluidSpacing = 0.5f;

    // The fluid block of the direct benchmark, row by row in the same order.
    ContentDesc createFluidBlock()
    {
        ContentDesc result;
        result._objects.reserve(NumFluidParticles);
        for (int index = 0; index < NumFluidParticles; ++index) {
            ObjectDesc particle(false);
            // Ids start at 1 and follow the array order.
            particle._id = index + 1;
            // FluidBlockSide / 2 is an integer division giving 158, so column 0 lies at 500 - 158
            // * 0.5 = 421 and column 316 at 579; the last particle, index 99,999, is in row 315 at
            // column 144.
            particle._pos = {
                WorldSize / 2 + (static_cast<float>(index % FluidBlockSide) - FluidBlockSide / 2) * FluidSpacing,
                WorldSize / 2 + (static_cast<float>(index / FluidBlockSide) - FluidBlockSide / 2) * FluidSpacing};
            particle._type = FluidDesc{1.0f, 0};
            result._objects.push_back(particle);
        }
        return result;
    }

    // The demo world resized as resize_world does it without scaling: its walls, solids and fluid all wrap
    // into one row of cells, the most crowded a wall search gets.
    SimulationDesc createDemoOneHigh()
    {
        SimulationDesc result;
        if (!SerializerService::get().deserializeSimulationFromFile(result, KIVO_DEMO_WORLD)) {
            throw std::runtime_error(SerializerService::getLastErrorMessage());
        }
        result._worldSize = {106, 1};
        return result;
    }

    SimulationDesc createWorld(std::string const& world)
    {
        // Names are checked before anything is built; solids10k, which the direct run knows, is
        // refused here too.
        if (world != "fluid100k" && world != "creatures" && world != "demo-one-high" && world != "empty") {
            throw std::invalid_argument("The facade benchmark knows the worlds fluid100k, creatures, demo-one-high and empty, not '" + world + "'.");
        }
        if (world == "demo-one-high") {
            return createDemoOneHigh();
        }
        SimulationDesc result;
        result._worldSize = {WorldSize, WorldSize};
        result._parameters.rigidityOfSolids.baseValue = 0;
        if (world == "fluid100k") {
            result._content = createFluidBlock();
        } else if (world == "creatures") {
            // Replaces the whole parameter set, including the rigidity set above, which
            // createParameters sets to 0 itself.
            result._parameters = CreaturesWorld::createParameters();
            result._content = CreaturesWorld::create(true);
        }
        return result;
    }
}

void runFacadeTimestepBenchmark(std::string const& world, TimedRoundsDesc const& rounds, bool printChecksum, AfterRound const& afterRound)
{
    auto const simulation = createWorld(world);
    auto facade = std::make_shared<_SimulationFacadeImpl>();
    facade->newSimulation(simulation._timestep, simulation._worldSize, simulation._parameters);
    facade->setSimulationData(simulation._content);
    // Warm-up outside the timed rounds, with as many steps as the direct benchmark takes.
    facade->calcTimesteps(12);

    // Batches as a front end computes them, each ending with a statistics update.
    constexpr uint64_t BatchSize = 50;
    auto const measured = measureInRounds(
        rounds,
        [&](uint64_t maxSteps) {
            // A fixed count of 120 steps in one round runs as 50, 50 and 20; in a round limited by
            // time maxSteps is UINT64_MAX and the batch stays at 50.
            auto const batch = std::min(BatchSize, maxSteps);
            facade->calcTimesteps(batch);
            return batch;
        },
        afterRound);
    // Reads the whole world back, hence after the last round.
    if (printChecksum) {
        std::printf("checksum: %016llx\n", static_cast<unsigned long long>(calcContentChecksum(facade->getSimulationData())));
    }
    std::printf(
        "world: %s through the simulation facade, worker threads: %d, time steps: %llu, seconds: %.2f\n",
        world.c_str(),
        GpuRuntime::getNumWorkerThreads(),
        static_cast<unsigned long long>(measured.numTimesteps),
        measured.seconds);
    std::printf("steps/s: %.1f\n", static_cast<double>(measured.numTimesteps) / measured.seconds);
    facade->closeSimulation();
}
