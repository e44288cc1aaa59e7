#include <algorithm>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "DemoBasin.h"
#include "DistinctGenomes.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Persister/Interface/SerializerService.h"

// The bundled demo world must show life to a new user: seeds grow into creatures that multiply, pass on
// mutated genomes and outlive the external energy pool, all inside the closed basin. The pool is cut to a
// third for the test, so that it runs dry within the run; up to then the world is the demo's.
namespace
{
    // Read once per process, before the first random number or kernel launch.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;
    [[maybe_unused]] bool const fixedSeed = setenv("KIVO_RANDOM_SEED", "7", 1) == 0;

    // At the demo's inflow of 100 per time step the pool lasts 1,000 steps.
    constexpr float ExternalEnergyAmount = 100000.0f;
    constexpr uint64_t NumTimesteps = 1500;
}

TEST(DemoWorldTests, creaturesEvolveOutliveTheExternalPoolAndStayInsideTheBasin)
{
    SimulationDesc demo;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(demo, KIVO_DEMO_WORLD)) << SerializerService::getLastErrorMessage();
    ASSERT_FALSE(demo._content._creatures.empty());
    auto const seedGenomes = DistinctGenomes::ofCreatures(demo._content);
    ASSERT_EQ(1, seedGenomes.size()) << "the seeds should share one genome";
    auto const basin = DemoBasin::of(demo._content);
    demo._parameters.externalEnergyAmount.baseValue = ExternalEnergyAmount;

    auto facade = std::make_shared<_SimulationFacadeImpl>();
    facade->newSimulation(demo._timestep, demo._worldSize, demo._parameters);
    facade->setSimulationData(demo._content);
    facade->calcTimesteps(NumTimesteps);
    auto const grown = facade->getSimulationData();
    auto const poolLeft = facade->getSimulationParameters().externalEnergyAmount.baseValue;
    facade->closeSimulation();

    EXPECT_EQ(0, poolLeft) << "the pool should have run dry within the run";
    EXPECT_GE(grown._creatures.size(), 3 * demo._content._creatures.size());
    EXPECT_GE(DistinctGenomes::getMaxGeneration(grown), 3);

    // Evolution: offspring carry genomes that differ from the seeds' and from each other.
    auto const genomes = DistinctGenomes::ofCreatures(grown);
    auto const numMutated = std::count_if(genomes.begin(), genomes.end(), [&](GenomeDesc const& genome) { return !seedGenomes.contains(genome); });
    EXPECT_GE(genomes.size(), 3) << "distinct genomes among " << grown._creatures.size() << " creatures";
    EXPECT_GE(numMutated, 2) << "genomes that differ from the seeds' among " << genomes.size() << " distinct ones";

    int numObjectsOutside = 0;
    for (auto const& object : grown._objects) {
        numObjectsOutside += !object._isStatic && !basin.containsStrictly(object._pos) ? 1 : 0;
    }
    int numEnergyParticlesOutside = 0;
    for (auto const& particle : grown._energies) {
        numEnergyParticlesOutside += basin.containsStrictly(particle._pos) ? 0 : 1;
    }
    EXPECT_EQ(0, numObjectsOutside) << "objects outside the basin";
    EXPECT_EQ(0, numEnergyParticlesOutside) << "energy particles outside the basin";
}
