#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CreaturesWorld.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Engine/Interface/StatisticsRawData.h"

namespace
{
    constexpr uint64_t DefaultNumTimesteps = 100000;
    constexpr uint64_t CheckInterval = 1000;

    // KIVO_SOAK_TIMESTEPS shortens the run when trying the test out.
    uint64_t numTimestepsToRun()
    {
        auto const value = std::getenv("KIVO_SOAK_TIMESTEPS");
        return value ? std::stoull(value) : DefaultNumTimesteps;
    }

    uint64_t countObjects(StatisticsCounters const& counters)
    {
        return uint64_t{counters.numSolids} + counters.numFluids + counters.numFreeCells + counters.numCells;
    }
}

// An entity that overflowed its array without the arrays growing is either lost on the device or left
// behind in the read-back, so the statistics counters and the read-back world disagree.
TEST(EvolvingWorldSoakTests, creaturesWorldStaysValidWithMutations)
{
    auto const parameters = CreaturesWorld::createParameters();
    auto facade = std::make_shared<_SimulationFacadeImpl>();
    facade->newSimulation(0, {CreaturesWorld::WorldSize, CreaturesWorld::WorldSize}, parameters);
    facade->setSimulationData(CreaturesWorld::create(true));
    ASSERT_TRUE(facade->testOnly_isDataValid()) << "invalid world right after upload";

    auto const numTimesteps = numTimestepsToRun();
    for (uint64_t done = 0; done < numTimesteps; done += CheckInterval) {
        facade->calcTimesteps(CheckInterval - 2);
        facade->testOnly_calcTimestepWithValidityCheck();
        auto const timestep = facade->getCurrentTimestep();
        ASSERT_TRUE(facade->testOnly_isDataValid()) << "invalid device data at time step " << timestep;

        // The last step of the interval ends with the statistics update the counters are read from.
        facade->calcTimesteps(1);
        auto const counters = facade->getStatisticsRawData().counters;
        auto const content = facade->getSimulationData();
        ASSERT_EQ(content._objects.size(), countObjects(counters)) << "objects at time step " << facade->getCurrentTimestep();
        ASSERT_EQ(content._energies.size(), counters.numEnergyParticles) << "energy particles at time step " << facade->getCurrentTimestep();
        std::printf(
            "time step %llu: %zu objects, %u cells, %zu energy particles\n",
            static_cast<unsigned long long>(facade->getCurrentTimestep()),
            content._objects.size(),
            counters.numCells,
            content._energies.size());
    }
    facade->closeSimulation();
}
