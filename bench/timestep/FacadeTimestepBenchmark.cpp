#include "FacadeTimestepBenchmark.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "CreaturesWorld.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "GpuRuntime/GpuRuntime.h"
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
            particle._id = index + 1;
            particle._pos = {
                WorldSize / 2 + (static_cast<float>(index % FluidBlockSide) - FluidBlockSide / 2) * FluidSpacing,
                WorldSize / 2 + (static_cast<float>(index / FluidBlockSide) - FluidBlockSide / 2) * FluidSpacing};
            particle._type = FluidDesc{1.0f, 0};
            result._objects.push_back(particle);
        }
        return result;
    }
}

void runFacadeTimestepBenchmark(std::string const& world, TimedRoundsDesc const& rounds, bool printChecksum, AfterRound const& afterRound)
{
    if (world != "fluid100k" && world != "creatures" && world != "empty") {
        throw std::invalid_argument("The facade benchmark knows the worlds fluid100k, creatures and empty, not '" + world + "'.");
    }
    SimulationParameters parameters;
    parameters.rigidityOfSolids.baseValue = 0;
    if (world == "creatures") {
        parameters = CreaturesWorld::createParameters();
    }
    auto facade = std::make_shared<_SimulationFacadeImpl>();
    facade->newSimulation(0, {WorldSize, WorldSize}, parameters);
    if (world == "fluid100k") {
        facade->setSimulationData(createFluidBlock());
    } else if (world == "creatures") {
        facade->setSimulationData(CreaturesWorld::create(true));
    }
    facade->calcTimesteps(12);

    // Batches as a front end computes them, each ending with a statistics update.
    constexpr uint64_t BatchSize = 50;
    auto const measured = measureInRounds(
        rounds,
        [&](uint64_t maxSteps) {
            auto const batch = std::min(BatchSize, maxSteps);
            facade->calcTimesteps(batch);
            return batch;
        },
        afterRound);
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
