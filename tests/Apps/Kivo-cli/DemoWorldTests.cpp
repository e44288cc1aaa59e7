#include <algorithm>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Persister/Interface/SerializerService.h"

// The bundled demo world must show life to a new user: seeds grow into creatures that multiply and pass on
// mutated genomes. Long enough for three generations, short enough for every test run.
namespace
{
    constexpr uint64_t NumTimesteps = 1000;

    int getMaxGeneration(ContentDesc const& content)
    {
        int result = 0;
        for (auto const& creature : content._creatures) {
            result = std::max(result, creature._generation);
        }
        return result;
    }
}

TEST(DemoWorldTests, creaturesMultiplyOverGenerationsWithNewGenomes)
{
    // One GPU thread and a fixed seed make the run the same every time.
    setenv("KIVO_GPU_THREADS", "1", 1);
    setenv("KIVO_RANDOM_SEED", "7", 1);

    SimulationDesc demo;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(demo, KIVO_DEMO_WORLD)) << SerializerService::getLastErrorMessage();
    ASSERT_FALSE(demo._content._creatures.empty());

    auto facade = std::make_shared<_SimulationFacadeImpl>();
    facade->newSimulation(demo._timestep, demo._worldSize, demo._parameters);
    facade->setSimulationData(demo._content);
    facade->calcTimesteps(NumTimesteps);
    auto const grown = facade->getSimulationData();
    facade->closeSimulation();

    EXPECT_GE(grown._creatures.size(), 3 * demo._content._creatures.size());
    EXPECT_GE(getMaxGeneration(grown), 3);
    EXPECT_GT(grown._genomes.size(), demo._content._genomes.size());
}
