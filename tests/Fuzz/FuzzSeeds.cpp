// Writes the seed inputs of the fuzzers, made from a real simulation file: fuzz-seeds <file.sim> <folder>.
// Archive seeds are stored decompressed, as the archive fuzzers take them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>

#include <boost/json.hpp>

#include "Data/Parameters/ParametersParser.h"
#include "Persister/Impl/ZstdStreams.h"
#include "Persister/Interface/SerializerService.h"

#include "WorldRoundTrip.h"

namespace
{
    // Replaces an existing seed of the same name. Binary mode keeps the bytes exactly as they were
    // made.
    void writeSeed(std::filesystem::path const& path, std::string const& bytes)
    {
        // The stream creates the file but not its folders.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream stream(path, std::ios::binary);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Reads to the end of the decompressed stream; the result may contain zero bytes, which
    // std::string keeps.
    std::string decompress(std::string const& compressed)
    {
        std::istringstream source(compressed, std::ios::binary);
        zstd::istream stream(source);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    // A seed that does not come out of a write and read as it went in would make every input a finding.
    void requireRoundTrip(std::string const& seedName, std::optional<std::string> const& change)
    {
        // A value describes the difference found, and no value means that the data came back
        // unchanged. The exit happens before this seed is written, while seeds written earlier
        // stay in the folder.
        if (change) {
            std::fprintf(stderr, "The seed '%s' does not survive a round trip: %s\n", seedName.c_str(), change->c_str());
            std::exit(1);
        }
    }

    std::string toArchive(std::string const& seedName, SimulationDesc const& simulation)
    {
        std::string compressed;
        SerializerService::get().serializeSimulationToString(compressed, simulation);
        // The check takes the compressed form, so it runs on the archive before it is decompressed
        // for the seed.
        requireRoundTrip(seedName, findSimulationRoundTripChange(compressed));
        return decompress(compressed);
    }

    // The first creature with its cells and genome, plus a few objects that belong to no creature.
    ContentDesc createSmallContent(ContentDesc const& content)
    {
        ContentDesc result;
        if (!content._creatures.empty()) {
            auto const& creature = content._creatures.front();
            result._creatures.push_back(creature);
            // The genome is found by id, so the result has no genome if none matches the creature.
            for (auto const& genome : content._genomes) {
                if (genome._id == creature._genomeId) {
                    result._genomes.push_back(genome);
                }
            }
        }
        // Ids of the objects taken over, needed afterwards to tell which connections still have a
        // target.
        std::unordered_set<uint64_t> keptIds;
        int otherObjects = 0;
        for (auto const& object : content._objects) {
            auto const cell = std::get_if<CellDesc>(&object._type);
            // Cells stay only if they belong to the chosen creature, and without a creature no
            // cell stays. The counter moves only for objects that are not cells, so the first 8 of
            // those are kept however many cells lie between them.
            auto const keep = cell ? !result._creatures.empty() && cell->_creatureId == result._creatures.front()._id : otherObjects++ < 8;
            if (keep) {
                result._objects.push_back(object);
                keptIds.insert(object._id);
            }
        }
        // A second pass, because a connection may lead to an object further down the list. If
        // object 1 is kept and connects to 2 and 3, and 3 was dropped, only the connection to 2
        // remains.
        for (auto& object : result._objects) {
            std::erase_if(object._connections, [&](ConnectionDesc const& connection) { return !keptIds.contains(connection._objectId); });
        }
        for (size_t i = 0; i < content._energies.size() && i < 4; ++i) {
            result._energies.push_back(content._energies[i]);
        }
        return result;
    }
}

// Returns 2 for wrong arguments and 1 if the simulation cannot be loaded; a failed round trip also
// ends the program with 1.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <file.sim> <seed folder>\n", argv[0]);
        return 2;
    }
    SimulationDesc demo;
    if (!SerializerService::get().deserializeSimulationFromFile(demo, argv[1])) {
        std::fprintf(stderr, "%s\n", SerializerService::getLastErrorMessage().c_str());
        return 1;
    }
    std::filesystem::path const folder = argv[2];
    auto const& serializer = SerializerService::get();

    auto small = demo;
    // Only the content is exchanged; the parameters and other data of the loaded simulation stay
    // in the copy.
    small._content = createSmallContent(demo._content);
    small._statistics.lineageTimelines.clear();
    if (small._statistics.timeline.size() > 8) {
        // Keeps the first 8 entries. The size check before it matters, as resize would otherwise
        // pad a shorter timeline with default entries.
        small._statistics.timeline.resize(8);
    }
    writeSeed(folder / "simulation" / "small-world", toArchive("small-world", small));
    // Starts from the reduced simulation, so it differs from that seed just in its content and
    // statistics.
    auto empty = small;
    empty._content = ContentDesc();
    empty._statistics = StatisticsHistoryData();
    writeSeed(folder / "simulation" / "empty-world", toArchive("empty-world", empty));

    // The input may have no creature or no matching genome; the seeds that need one are then left
    // out.
    if (!small._content._genomes.empty()) {
        auto const& genome = small._content._genomes.front();
        std::string compressed;
        serializer.serializeGenomeToString(compressed, genome);
        requireRoundTrip("first-genome", findGenomeRoundTripChange(compressed));
        writeSeed(folder / "genome" / "first-genome", decompress(compressed));
        writeSeed(folder / "description" / "genome.json", boost::json::serialize(serializer.serializeGenomeToJson(genome, true)));
        // The tool name and its "genome" argument match the tool that the MCP fuzzer registers, so
        // this seed gets as far as the genome reader.
        auto const mcpCall = boost::json::object{
            {"jsonrpc", "2.0"},
            {"id", 3},
            {"method", "tools/call"},
            {"params", boost::json::object{{"name", "load_genome"}, {"arguments", {{"genome", serializer.serializeGenomeToJson(genome, true)}}}}}};
        writeSeed(folder / "mcp" / "call", boost::json::serialize(mcpCall));
    }
    if (!small._content._objects.empty()) {
        // The last kept object, which can be a cell or one of the others, depending on the order
        // in the file.
        writeSeed(folder / "description" / "object.json", boost::json::serialize(serializer.serializeObjectToJson(small._content._objects.back(), false)));
    }
    if (!small._content._creatures.empty()) {
        writeSeed(
            folder / "description" / "creature.json", boost::json::serialize(serializer.serializeCreatureToJson(small._content._creatures.front(), false)));
    }
    writeSeed(folder / "parameters" / "demo.json", ParametersParser::get().encodeToJsonString(demo._parameters));
    // The first key is one that the settings fuzzer looks up. The rest brings in other JSON forms:
    // an integer, an array, true, null, an exponent and an escaped character.
    writeSeed(
        folder / "settings" / "settings.json",
        R"({"network.server url": "https://example.org", "window.width": 1280, "flags": [true, null, 1.5e3, "\u00e9"]})");
    writeSeed(
        folder / "mcp" / "initialize",
        R"({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"protocolVersion": "2025-06-18", "capabilities": {}, "clientInfo": {"name": "fuzz", "version": "1"}}})");
    // This id is a string while the other requests use numbers, so the seeds cover both forms.
    writeSeed(folder / "mcp" / "list", R"({"jsonrpc": "2.0", "id": "two", "method": "tools/list"})");
    return 0;
}
