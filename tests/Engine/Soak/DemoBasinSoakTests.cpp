#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DemoBasin.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Persister/Interface/SerializerService.h"

// The bundled demo world on the default worker threads, whose order differs from run to run: after 10,000
// time steps, and at every thousandth on the way, no energy particle and no object lies outside its basin.
namespace
{
    constexpr uint64_t NumTimesteps = 10000;
    constexpr uint64_t CheckInterval = 1000;
    constexpr int DefaultNumRuns = 24;

    // KIVO_SOAK_RUNS sets how many runs the test makes.
    int numRunsToMake()
    {
        auto const value = std::getenv("KIVO_SOAK_RUNS");
        return value ? std::stoi(value) : DefaultNumRuns;
    }
}

TEST(DemoBasinSoakTests, nothingLeavesTheBasinOfTheDemoWorld)
{
    SimulationDesc demo;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(demo, KIVO_DEMO_WORLD)) << SerializerService::getLastErrorMessage();
    auto const basin = DemoBasin::of(demo._content);

    auto const numRuns = numRunsToMake();
    for (int run = 0; run < numRuns; ++run) {
        auto facade = std::make_shared<_SimulationFacadeImpl>();
        facade->newSimulation(demo._timestep, demo._worldSize, demo._parameters);
        facade->setSimulationData(demo._content);
        for (uint64_t done = 0; done < NumTimesteps; done += CheckInterval) {
            facade->calcTimesteps(CheckInterval);
            auto const content = facade->getSimulationData();
            for (auto const& particle : content._energies) {
                ASSERT_TRUE(basin.containsStrictly(particle._pos))
                    << "run " << run << ", time step " << facade->getCurrentTimestep() << ": energy particle at (" << particle._pos.x << ", " << particle._pos.y
                    << ") with velocity (" << particle._vel.x << ", " << particle._vel.y << ")";
            }
            for (auto const& object : content._objects) {
                ASSERT_TRUE(object._isStatic || basin.containsStrictly(object._pos))
                    << "run " << run << ", time step " << facade->getCurrentTimestep() << ": object at (" << object._pos.x << ", " << object._pos.y << ")";
            }
        }
        std::printf("run %d: %llu time steps inside the basin\n", run, static_cast<unsigned long long>(facade->getCurrentTimestep()));
        facade->closeSimulation();
    }
}
