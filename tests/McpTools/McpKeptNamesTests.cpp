/*
 * Sends names of 63, 64 and 65 bytes, each ending in a multi-byte UTF-8 character, through four
 * routes: a seed, a new simulation, a world file and a parameters file. The expected name is
 * computed by NameCase, not taken from the program. The routes meet in saveAndRead, which saves
 * through the tool and loads the file with the serializer, so a name that had been cut in the
 * middle of a character would show up as a load correction.
 */
#include "McpToolsTestSupport.h"

#include <fstream>
#include <string>
#include <vector>

#include "Base/StringHelper.h"
#include "Base/TemporaryFolder.h"
#include "Data/Description/SimulationDesc.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Data/Parameters/ParametersParser.h"
#include "Persister/Interface/SerializerService.h"

// A world keeps 63 bytes of a name. Whichever way a longer name comes in, the world keeps its longest start of whole
// characters, says so where an agent gave it, and the saved world loads again with that name and no correction.
namespace
{
    struct NameCase
    {
        size_t bytes;
        std::string lastCharacter;

        std::string given() const { return std::string(bytes - lastCharacter.size(), 'a') + lastCharacter; }
        // Dropping just the last character is enough only while the 'a' part itself fits into 63
        // bytes. With 65 bytes and a 2-byte character 63 letters remain, with 64 bytes and a
        // 4-byte one 60 remain. A case of 66 bytes with a 2-byte character would leave 64 letters
        // and make this expectation wrong.
        std::string kept() const { return bytes <= 63 ? given() : std::string(bytes - lastCharacter.size(), 'a'); }
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // NameCase.
    void PrintTo(NameCase const& nameCase, std::ostream* stream)
    {
        *stream << nameCase.bytes << " bytes, last character of " << nameCase.lastCharacter.size();
    }

    std::vector<NameCase> allNameCases()
    {
        std::vector<NameCase> result;
        for (size_t bytes : {63, 64, 65}) {
            // Characters of 2, 3 and 4 bytes, so that the limit of 63 falls before, inside or
            // right after the last character.
            for (std::string lastCharacter : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\xA6\xA0"}) {
                result.push_back({bytes, lastCharacter});
            }
        }
        return result;
    }

    class McpKeptNamesTests
        : public McpSessionTest
        , public ::testing::WithParamInterface<NameCase>
    {
    protected:
        std::string file(std::string const& name) const { return (_folder.path() / name).string(); }

        // Saves the world through the tool and reads the file back.
        SimulationDesc saveAndRead()
        {
            auto const path = file("kept.sim");
            callText("save_simulation", {{"file_path", path}, {"overwrite", true}});
            SimulationDesc result;
            // EXPECT rather than ASSERT, because the fatal macros can't be used in a function that
            // returns a value.
            EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(result, path)) << SerializerService::getLastErrorMessage();
            auto const corrections = SerializerService::getLastLoadCorrections();
            // The streamed part is evaluated only when the expectation fails, so front() is not
            // reached on an empty list.
            EXPECT_TRUE(corrections.empty()) << corrections.front();
            return result;
        }

        // The size passed is 64, one more than the longest name kept, so a name of 63 bytes is
        // read in full.
        std::string projectNameOf(SimulationParameters const& parameters) const { return StringHelper::readField(parameters.projectName.baseValue, 64); }

    private:
        TemporaryFolder _folder;
    };
}

TEST_P(McpKeptNamesTests, createSeedKeepsTheLongestStartOfWholeCharacters)
{
    auto const& name = GetParam();
    boost::json::object genome{{"name", name.given()}, {"genes", boost::json::array{{{"name", name.given()}, {"nodes", boost::json::array{{}}}}}}};
    auto const reply = callText("create_seed", {{"x", 5}, {"y", 5}, {"genome", genome}});
    // The note is expected only for a name that was cut. At 63 bytes the reply must not contain
    // it, hence the comparison of two booleans.
    auto const toldKept = reply.find("it keeps the genome's name as '" + name.kept() + "' and the name of gene 0 as '" + name.kept() + "'.");
    EXPECT_EQ(name.bytes > 63, toldKept != std::string::npos) << reply;

    auto const loaded = saveAndRead();
    ASSERT_EQ(1u, loaded._content._genomes.size());
    EXPECT_EQ(name.kept(), loaded._content._genomes[0]._name);
    EXPECT_EQ(name.kept(), loaded._content._genomes[0]._genes.at(0)._name);
}

TEST_P(McpKeptNamesTests, createSimulationKeepsTheLongestStartOfWholeCharacters)
{
    auto const& name = GetParam();
    auto const reply = callText("create_simulation", {{"project_name", name.given()}});
    EXPECT_TRUE(reply.starts_with("Created the empty simulation '" + name.kept() + "' with")) << reply;
    EXPECT_EQ(name.bytes > 63, reply.find("The project name was cut to the 63 bytes that a world keeps") != std::string::npos) << reply;

    EXPECT_EQ(name.kept(), projectNameOf(saveAndRead()._parameters));
}

TEST_P(McpKeptNamesTests, aLoadedWorldKeepsTheLongestStartOfWholeCharacters)
{
    auto const& name = GetParam();
    SimulationDesc world;
    world._worldSize = {100, 80};
    GenomeDesc genome;
    genome._name = name.given();
    genome._genes.resize(1);
    genome._genes[0]._nodes.resize(1);
    // The world is built and written without a tool, so the long name first meets a tool when
    // load_simulation reads the file.
    world._content = GenomeDescEditService::get().createSeed(genome, {5, 5}, 0, false);
    auto const path = file("given.sim");
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(path, world)) << SerializerService::getLastErrorMessage();
    callText("load_simulation", {{"file_path", path}});

    auto const loaded = saveAndRead();
    ASSERT_EQ(1u, loaded._content._genomes.size());
    EXPECT_EQ(name.kept(), loaded._content._genomes[0]._name);
}

TEST_P(McpKeptNamesTests, aParametersFileKeepsTheLongestStartOfWholeCharacters)
{
    auto const& name = GetParam();
    auto text = ParametersParser::get().encodeToJsonString(SimulationParameters());
    auto const unnamed = std::string("<unnamed simulation>");
    // Relies on the default project name being in the encoded text: if that default changes, find
    // returns npos and replace throws std::out_of_range.
    text.replace(text.find(unnamed), unnamed.size(), name.given());
    auto const given = file("given.settings.json");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // load_parameters opens it.
    std::ofstream(given, std::ios::binary) << text;
    callText("load_parameters", {{"file_path", given}});
    auto const saved = file("saved.settings.json");
    callText("save_parameters", {{"file_path", saved}});
    // Loading the tool's own output shows that the cut name also survives a round trip through a
    // parameters file.
    callText("load_parameters", {{"file_path", saved}});

    EXPECT_EQ(name.kept(), projectNameOf(_simulationFacade->getSimulationParameters()));
    EXPECT_EQ(name.kept(), projectNameOf(saveAndRead()._parameters));
}

// GoogleTest needs unique names of letters, digits and underscores here, so the character is given
// by its size, as in 64BytesEndingInA3ByteCharacter.
INSTANTIATE_TEST_SUITE_P(, McpKeptNamesTests, ::testing::ValuesIn(allNameCases()), [](auto const& info) {
    return std::to_string(info.param.bytes) + "BytesEndingInA" + std::to_string(info.param.lastCharacter.size()) + "ByteCharacter";
});
