/*
 * Checks that what the writer accepts can also be opened again, and that data too large for its
 * reader is refused at saving. Helpers build highly repetitive worlds, which the parameterized
 * test saves, loads, compares and then reads once more under an explicit load budget to measure
 * the memory charged. A separate test drives the smaller limit for genomes from both sides.
 */
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Persister/Impl/LoadBudget.h"
#include "Persister/Interface/SerializerService.h"

#include "SerializerTestSupport.h"
#include "TestCaseName.h"

// The writer stores no more than its reader takes, and the reader bounds a file by the memory its load takes,
// not by how far it expands: a world of many equal creatures compresses far more than a thousandfold.
namespace
{
    GenomeDesc genomeOfDefaultNodes(int numNodes)
    {
        // All nodes sit in a single gene, so the node count alone sets the size of the data.
        GenomeDesc result;
        result._genes.resize(1);
        result._genes.front()._nodes.resize(static_cast<size_t>(numNodes));
        return result;
    }

    SimulationDesc worldOfSeeds(int numSeeds, int numNodes)
    {
        SimulationDesc result;
        result._worldSize = {64, 64};
        auto const genome = genomeOfDefaultNodes(numNodes);
        for (int i = 0; i < numSeeds; ++i) {
            // Ten seeds form a row, six units apart: seed 37 is placed at (45, 21), and the last
            // of a hundred at (57, 57), still inside the 64 by 64 world.
            auto const position = RealVector2D{3.0f + static_cast<float>(i % 10) * 6, 3.0f + static_cast<float>(i / 10) * 6};
            result._content.add(GenomeDescEditService::get().createSeed(genome, position, 0, false), true);
        }
        return result;
    }

    SimulationDesc worldOfEqualObjects(int numObjects, std::function<ObjectDesc(uint64_t id, RealVector2D const& position)> const& createObject)
    {
        SimulationDesc result;
        result._worldSize = {1000, 1000};
        for (int i = 0; i < numObjects; ++i) {
            // Ids start at 1, and the objects fill rows of 1000 at the centers of unit squares:
            // index 1234 gets id 1235 at (234.5, 1.5). Apart from id and position they are equal,
            // which makes them compress well.
            result._content._objects.push_back(createObject(i + 1, {static_cast<float>(i % 1000) + 0.5f, static_cast<float>(i / 1000) + 0.5f}));
        }
        return result;
    }

    // The peak of what the reader charges for the descriptions of a container, its data as decompressed.
    uint64_t chargeOfLoading(std::string const& data)
    {
        uint64_t const dataBytes = data.size();
        // The failure state lives outside this function, so one left by an earlier read would be
        // mistaken for a failure of this one.
        cereal::clearScopeReadFailure();
        // The budget has to be in place before the archive is read, and it lives until the
        // function returns, so the charge is still fetched within its scope.
        cereal::LoadBudgetScope budget(cereal::SimulationLoadLimits, dataBytes);
        std::istringstream stream(data, std::ios::binary);
        cereal::PortableBinaryInputArchive archive(stream);
        // Moves the archive past the leading block to where the description starts; the returned
        // value isn't needed.
        cereal::readBytes(archive);
        SimulationDesc loaded;
        cereal::serializeDesc(cereal::ScopeMode::Load, archive, loaded);
        // A read that stops early would charge too little and let the caller's upper limit pass,
        // so a failure must be reported here. ASSERT can't be used in a function that returns a
        // value.
        EXPECT_FALSE(cereal::scopeReadFailed) << cereal::getScopeReadFailureReason();
        return cereal::getChargedLoadMemory();
    }

    struct CompressingWorldCase
    {
        std::string name;
        // Held as a function, so that a large world is built only when its test runs and not while
        // the cases are set up.
        std::function<SimulationDesc()> createWorld;
    };

    std::vector<CompressingWorldCase> const CompressingWorldCases = {
        {"a hundred seeds of 1,000 default nodes", [] { return worldOfSeeds(100, 1000); }},
        {"one seed of 40,000 default nodes", [] { return worldOfSeeds(1, 40000); }},
        {"200,000 equal solids", [] { return worldOfEqualObjects(200000, solidAt); }},
        {"200,000 equal free cells",
         [] {
             return worldOfEqualObjects(200000, [](uint64_t id, RealVector2D const& position) {
                 // The solid supplies id and position, and only its type is exchanged.
                 auto result = solidAt(id, position);
                 result._type = FreeCellDesc();
                 return result;
             });
         }},
    };
}

class CompressingWorldFileTests : public ::testing::TestWithParam<CompressingWorldCase>
{};

// The writer's limit holds only while sound records take less memory per stored byte than the reader charges.
TEST_P(CompressingWorldFileTests, savesAndOpensAgainTakingLessMemoryPerByteThanTheReaderAllows)
{
    auto const world = GetParam().createWorld();
    TemporaryFolder folder;
    auto const path = folder.get() / "world.sim";
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(path, world)) << SerializerService::getLastErrorMessage();

    SimulationDesc loaded;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(loaded, path)) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(world._content, loaded._content);
    // The summary is read by a call of its own, so a successful full load doesn't cover it.
    SimulationFileSummary summary;
    EXPECT_TRUE(SerializerService::get().deserializeSimulationSummaryFromFile(summary, path)) << SerializerService::getLastErrorMessage();

    // The charge is measured against the decompressed size. The size on disk would say little, as
    // these worlds shrink so much.
    auto const data = decompress(readFileBytes(path));
    EXPECT_LT(chargeOfLoading(data), cereal::DescriptionBytesPerDataByte * data.size());
}

INSTANTIATE_TEST_SUITE_P(Worlds, CompressingWorldFileTests, ::testing::ValuesIn(CompressingWorldCases), TestCaseName::ByName());

// A genome's limit is the smaller one: the same genome may be held by a world, but not fit into a genome file.
TEST(FileSizeRuleTests, aGenomeBeyondWhatItsReaderTakesIsRefusedBeforeAFileIsWritten)
{
    struct GenomeCase
    {
        int numNodes;
        bool saved;
    };
    TemporaryFolder folder;
    // The message below gives 67 MiB for 150,000 nodes, about 470 bytes each. By that, 60,000
    // nodes take about 27 MiB, well below the limit of 64 MiB.
    for (auto const& [numNodes, saved] : {GenomeCase{60000, true}, GenomeCase{150000, false}}) {
        auto const genome = genomeOfDefaultNodes(numNodes);
        auto const path = folder.get() / (std::to_string(numNodes) + ".genome");
        EXPECT_EQ(saved, SerializerService::get().serializeGenomeToFile(path, genome)) << numNodes;
        // Each case has its own file name in a new folder, so an existing file can only come from
        // this save.
        EXPECT_EQ(saved, std::filesystem::exists(path)) << numNodes;
        if (saved) {
            GenomeDesc loaded;
            EXPECT_TRUE(SerializerService::get().deserializeGenomeFromFile(loaded, path)) << SerializerService::getLastErrorMessage();
            EXPECT_EQ(genome._genes, loaded._genes);
        } else {
            EXPECT_NE(
                std::string::npos,
                SerializerService::getLastErrorMessage().find(
                    "The data of a genome would take 67 MiB, more than the 64 MiB that a file may hold so that opening it takes at most 576 MiB of "
                    "memory. Nothing was written"))
                << SerializerService::getLastErrorMessage();
        }
    }
    // Saving to a string has to refuse the same genome, although no file is involved.
    std::string content;
    EXPECT_FALSE(SerializerService::get().serializeGenomeToString(content, genomeOfDefaultNodes(150000)));
}
