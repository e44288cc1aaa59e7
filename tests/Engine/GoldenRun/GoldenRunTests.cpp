#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "Base/NumberGenerator.h"
#include "CreaturesWorld.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Persister/Impl/ZstdStreams.h"
#include "Persister/Interface/SerializerService.h"

// Two worlds run a fixed number of steps on one GPU thread with a fixed seed; hashes of the result are
// compared with recorded values. A change to the engine that keeps its results bit for bit keeps the hashes.
// A change that moves them on purpose records the new values and says in its commit why they moved.
namespace
{
    constexpr char const* Seed = "20261219";

    // Read once per process, before the first random number or kernel launch.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;
    [[maybe_unused]] bool const fixedSeed = setenv("KIVO_RANDOM_SEED", Seed, 1) == 0;

    constexpr uint64_t FnvOffsetBasis = 14695981039346656037ull;
    constexpr uint64_t FnvPrime = 1099511628211ull;

    void hashText(uint64_t& hash, std::string const& text)
    {
        for (auto character : text) {
            hash = (hash ^ static_cast<uint8_t>(character)) * FnvPrime;
        }
    }

    struct Hashes
    {
        uint64_t content = FnvOffsetBasis;     // JSON form of every object, energy particle, creature and genome
        uint64_t simulation = FnvOffsetBasis;  // uncompressed .sim bytes after the version text
    };

    uint64_t hashContent(ContentDesc const& content)
    {
        auto const& serializer = SerializerService::get();
        auto result = FnvOffsetBasis;
        for (auto const& object : content._objects) {
            hashText(result, boost::json::serialize(serializer.serializeObjectToJson(object, false)));
        }
        for (auto const& energy : content._energies) {
            hashText(result, boost::json::serialize(serializer.serializeEnergyToJson(energy, false)));
        }
        for (auto const& creature : content._creatures) {
            hashText(result, boost::json::serialize(serializer.serializeCreatureToJson(creature, false)));
        }
        for (auto const& genome : content._genomes) {
            hashText(result, boost::json::serialize(serializer.serializeGenomeToJson(genome, false)));
        }
        return result;
    }

    // The version text is skipped, so neither a version bump nor a new zstd release moves the hash.
    uint64_t hashSimulationFile(SimulationDesc const& simulation)
    {
        std::string compressed;
        EXPECT_TRUE(SerializerService::get().serializeSimulationToString(compressed, simulation)) << SerializerService::getLastErrorMessage();
        std::istringstream source(compressed, std::ios::binary);
        zstd::istream stream(source);
        std::ostringstream bytes(std::ios::binary);
        bytes << stream.rdbuf();
        auto const uncompressed = bytes.str();

        uint64_t versionLength = 0;
        for (int i = 0; i < 8; ++i) {
            versionLength |= uint64_t{static_cast<uint8_t>(uncompressed.at(i))} << (8 * i);
        }
        auto result = FnvOffsetBasis;
        hashText(result, uncompressed.substr(8 + versionLength));
        return result;
    }

    std::string toHex(uint64_t value)
    {
        std::ostringstream result;
        result << "0x" << std::hex << value;
        return result.str();
    }
}

class GoldenRunTests : public ::testing::Test
{
protected:
    // Without this the ids, and so the hashes, would depend on which test ran before in the process.
    void SetUp() override
    {
        ASSERT_EQ(std::stoul(Seed), NumberGenerator::getSeedOverride());
        NumberGenerator::get().setIds({});
    }

    Hashes run(SimulationDesc const& start, uint64_t numTimesteps)
    {
        auto facade = std::make_shared<_SimulationFacadeImpl>();
        facade->newSimulation(start._timestep, start._worldSize, start._parameters);
        facade->setSimulationData(start._content);
        facade->calcTimesteps(numTimesteps);

        SimulationDesc result;
        result._timestep = facade->getCurrentTimestep();
        result._worldSize = start._worldSize;
        result._parameters = facade->getSimulationParameters();
        result._content = facade->getSimulationData();
        facade->closeSimulation();
        EXPECT_EQ(start._timestep + numTimesteps, result._timestep);
        return {.content = hashContent(result._content), .simulation = hashSimulationFile(result)};
    }

    void expectHashes(Hashes const& recorded, Hashes const& actual)
    {
        EXPECT_EQ(toHex(recorded.content), toHex(actual.content)) << "hash of the objects after the run";
        EXPECT_EQ(toHex(recorded.simulation), toHex(actual.simulation)) << "hash of the simulation file after the run";
    }
};

TEST_F(GoldenRunTests, demoWorldGivesRecordedResult)
{
    SimulationDesc demo;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(demo, KIVO_DEMO_WORLD)) << SerializerService::getLastErrorMessage();

    expectHashes({.content = 0xe0b86fe2e0affb93, .simulation = 0xc726dffd1e4802ba}, run(demo, 150));
}

TEST_F(GoldenRunTests, creaturesWorldGivesRecordedResult)
{
    SimulationDesc creatures;
    creatures._worldSize = {CreaturesWorld::WorldSize, CreaturesWorld::WorldSize};
    creatures._parameters = CreaturesWorld::createParameters();
    creatures._content = CreaturesWorld::create(true);

    expectHashes({.content = 0x12584cc666997601, .simulation = 0x6471a67a62b4eb4f}, run(creatures, 30));
}
