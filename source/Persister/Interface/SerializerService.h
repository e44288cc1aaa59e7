#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "Base/AtomicFileWriter.h"
#include "Data/Description/GenomeDesc.h"
#include "Data/Description/SimulationDesc.h"
#include "Data/Parameters/SimulationParameters.h"

#include "SimulationFileSummary.h"

// Turns simulations and genomes into .sim and .genome files and payload strings and back, and
// reads and writes parameter files. Stateless and usable from several threads at once.
//
// Every file and payload operation reports success as a bool and lets no exception escape. A failed load leaves the
// caller's description unchanged; a failed save leaves an existing file untouched (files are
// written to a temporary file in the same folder and renamed over the target). The reason of the
// last failure on the calling thread, naming the file, is kept for getLastErrorMessage(). Loads refuse
// what would harm the engine or the machine: data expanding beyond the load limits (named in the message),
// worlds outside the world size bounds, ids that name nothing, numbers that are not finite or lie outside
// their ranges (ValueBounds), files of a newer program version. Saves never write what a load would refuse.
class SerializerService
{
public:
    static SerializerService& get();

    SerializerService(SerializerService const&) = delete;
    SerializerService& operator=(SerializerService const&) = delete;

    // A simulation file's missing folders are made; checkSaveTargetWritable with this tells before a save whether it can go there.
    static constexpr MissingFolders SimulationFileFolders = MissingFolders::Created;
    bool serializeSimulationToFile(std::filesystem::path const& filename, SimulationDesc const& data) const;
    bool deserializeSimulationFromFile(SimulationDesc& data, std::filesystem::path const& filename) const;

    bool serializeSimulationToString(std::string& output, SimulationDesc const& data) const;
    bool deserializeSimulationFromString(SimulationDesc& data, std::string const& input) const;

    bool serializeGenomeToFile(std::filesystem::path const& filename, GenomeDesc const& genome) const;
    bool deserializeGenomeFromFile(GenomeDesc& genome, std::filesystem::path const& filename) const;

    bool serializeGenomeToString(std::string& output, GenomeDesc const& genome) const;
    // Where the genome holds more data than a genome file may, by the rule its save keeps to, the sentence that says
    // how much and why; the tools take only genomes that can be saved. Throws std::bad_alloc where memory runs out.
    std::optional<std::string> describeGenomeTooLargeToSave(GenomeDesc const& genome) const;
    bool deserializeGenomeFromString(GenomeDesc& genome, std::string const& input) const;

    bool serializeSimulationParametersToFile(std::filesystem::path const& filename, SimulationParameters const& parameters) const;
    bool deserializeSimulationParametersFromFile(SimulationParameters& parameters, std::filesystem::path const& filename) const;

    // Reads the start of a simulation file only; a failure is told in the words of the load that it precedes.
    bool deserializeSimulationSummaryFromFile(SimulationFileSummary& summary, std::filesystem::path const& filename) const;

    // The JSON form for the agent tools, handed to the JSON serializer; these throw its
    // std::invalid_argument errors (naming the offending field) instead of returning false.
    boost::json::object serializeObjectToJson(ObjectDesc const& object, bool omitDefaults) const;
    boost::json::object serializeEnergyToJson(EnergyDesc const& energy, bool omitDefaults) const;
    boost::json::object serializeCreatureToJson(CreatureDesc const& creature, bool omitDefaults) const;
    boost::json::object serializeGenomeToJson(GenomeDesc const& genome, bool omitDefaults) const;
    boost::json::object serializeGeneToJson(GeneDesc const& gene, bool omitDefaults) const;
    boost::json::object serializeNodeToJson(NodeDesc const& node, bool omitDefaults) const;

    // With patch only the given fields change; otherwise the result starts from defaults.
    void deserializeObjectFromJson(ObjectDesc& object, boost::json::value const& value, bool patch) const;
    void deserializeEnergyFromJson(EnergyDesc& energy, boost::json::value const& value, bool patch) const;
    void deserializeCreatureFromJson(CreatureDesc& creature, boost::json::value const& value, bool patch) const;
    void deserializeGenomeFromJson(GenomeDesc& genome, boost::json::value const& value, bool patch) const;
    void deserializeGeneFromJson(GeneDesc& gene, boost::json::value const& value, bool patch) const;
    void deserializeNodeFromJson(NodeDesc& node, boost::json::value const& value, bool patch) const;

    boost::json::object getObjectJsonSchema() const;
    boost::json::object getGenomeJsonSchema() const;

    // Why the last operation on this thread returned false; empty after a success.
    static std::string getLastErrorMessage();
    // The same without the operation and the file in front, for callers that name what they read themselves.
    static std::string getLastErrorReason();
    // Whether the last failure on the calling thread was a lack of memory (of the machine, or within its limits).
    static bool isLastFailureMemoryShortage();
    // What the last successful simulation load on this thread changed to make the file fit the world and the
    // parameters' bounds, or a genome or parameters load to mend a text that an earlier version cut inside a
    // character, one sentence each; also logged. Empty when the file loaded as stored.
    static std::vector<std::string> getLastLoadCorrections();
    // What the last successful simulation save on this thread wrote otherwise than it was held, so that the
    // file loads without a correction, one sentence each (see SaveCorrection.h); also logged with the prefix.
    // Empty when the world was written as it was.
    static std::vector<std::string> getLastSaveCorrections();
    static constexpr char const* SaveCorrectionPrefix = "Corrected while saving: ";
    // The corrections as sentences to append to a report of the save, each behind a space and the prefix.
    static std::string describeSaveCorrections(std::vector<std::string> const& corrections);

    // Lets tests meet a machine without the memory for a save: compressed data of more bytes than this fails as if the
    // memory had run out (no limit with 0), with every compression. Applies to every thread.
    static void testOnly_setLargestCompressedBytes(uint64_t bytes);

private:
    SerializerService() = default;
};
