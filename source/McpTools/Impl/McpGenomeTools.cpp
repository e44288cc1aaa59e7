/*
 * Registers four tools that read, save, place and inject genomes, and runs them against the
 * current simulation through its facade. getTools stores the host context and binds the handlers,
 * so it has to run before createSeed or injectGenome, which use that context. The three tools that
 * take a genome as input pass through readGenomeFromArguments, which reads one source, corrects a
 * copy and notes the differences. Bad input ends in an exception, thrown before a file is written
 * or the world is changed. The answers are plain text with the corrections appended, except for
 * get_genome, which returns JSON.
 */
#include "McpGenomeTools.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "Base/Utf8Text.h"
#include "Data/Description/GenomeDescInfoService.h"
#include "Data/Description/ValueBounds.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Data/DescriptionServices/DescValidationService.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpFileKind.h"
#include "McpFilePaths.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "McpValueBounds.h"
#include "McpWorldPosition.h"
#include "Network/McpArguments.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    auto constexpr GenomeFileEnding = ".genome";

    // Returns an empty string when nothing was corrected, so callers append the result without a
    // test. The text starts with a line break because it follows the last sentence of an answer.
    std::string describeCorrections(GenomeChanges const& corrections)
    {
        return corrections.numChanges == 0 ? std::string() : "\nThe validation corrected the genome:" + formatGenomeChanges(corrections);
    }

    // A genome file keeps whole names, a world only their start: what the world keeps of a longer name is told.
    std::string describeNamesKeptInTheWorld(GenomeDesc const& genome)
    {
        // Collects one phrase per shortened name. If it stays empty, the function returns no text
        // at all and the answer is left as it is.
        std::vector<std::string> keptNames;
        auto noteKept = [&](std::string const& name, std::string const& whose) {
            // A name ends at the byte limit or at its first null character, whichever comes first.
            // Without a null character find returns npos, the largest size_t, so the cut length
            // wins. For the 5 bytes "ab\0cd" find returns 2, and if the limit is not lower, 'ab'
            // is reported as kept.
            auto const kept = std::min(Utf8Text::findCutLength(name, MaxNameBytesInWorld), name.find('\0'));
            // An uncut name has kept equal to its size and is not mentioned. An empty name is
            // never reported, since no length is below 0.
            if (kept < name.size()) {
                keptNames.push_back(whose + " as '" + name.substr(0, kept) + "'");
            }
        };
        noteKept(genome._name, "the genome's name");
        // Genes are numbered from 0 in the answer, matching their index in the genes array.
        for (size_t index = 0; index < genome._genes.size(); ++index) {
            noteKept(genome._genes[index]._name, "the name of gene " + std::to_string(index));
        }
        if (keptNames.empty()) {
            return {};
        }
        return " A world keeps at most " + std::to_string(MaxNameBytesInWorld) + " bytes of a name, up to its last whole character: it keeps "
            + StringHelper::joinWithAnd(keptNames) + ".";
    }
}

// The instance is created on the first call and then shared, so the context stored by getTools is
// the one that the handlers use later.
McpGenomeTools& McpGenomeTools::get()
{
    static McpGenomeTools instance;
    return instance;
}

// Adds the same three source keys to the schema of each tool that takes a genome. The schema
// cannot express that exactly one is needed: none of the keys is listed as required in getTools,
// and readGenomeFromArguments enforces the rule.
void McpGenomeTools::addGenomeSourceProperties(boost::json::object& properties)
{
    properties["genome"] = McpArguments::createObjectProperty(
        "Genome in JSON format, see get_json_format with kind 'genome'. Omitted fields take their default values. Give exactly one of 'genome', "
        "'genome_file_path' and 'genome_of_object_id'.");
    properties["genome_file_path"] = McpArguments::createStringProperty("Absolute path of a genome file (*.genome)");
    properties["genome_of_object_id"] = McpArguments::createIdProperty("Id of a cell whose creature's genome is used");
}

std::vector<McpTool> McpGenomeTools::getTools(McpToolContext& context)
{
    // Only the address is kept, so the context must outlive the use of the tools. Another call
    // with a different context redirects the handlers of this shared instance.
    _context = &context;

    McpToolFactory factory(*this);

    boost::json::object getGenomeProperties;
    getGenomeProperties["object_id"] = McpArguments::createIdProperty("Id of a cell of the creature");
    getGenomeProperties["complete"] = McpArguments::createBooleanProperty("Also return fields with default values. Default: false");

    boost::json::object saveGenomeProperties;
    saveGenomeProperties["file_path"] = McpArguments::createStringProperty("Absolute path of the file, must end with .genome");
    saveGenomeProperties["overwrite"] = McpArguments::createBooleanProperty("Overwrite an existing file. Default: false");
    addGenomeSourceProperties(saveGenomeProperties);

    boost::json::object createSeedProperties;
    createSeedProperties["x"] = McpArguments::createNumberProperty("X coordinate, default: center of the visible area");
    createSeedProperties["y"] = McpArguments::createNumberProperty("Y coordinate, default: center of the visible area");
    // The range 0 to 9 is repeated where createSeed reads the argument; both places have to change
    // together.
    createSeedProperties["color"] = McpArguments::createIntegerProperty("Color index of the seed, see get_simulation_info. Default: 0", 0, 9);
    createSeedProperties["free_energy"] = McpArguments::createBooleanProperty(
        "Let the seed construct the creature without consuming its own energy (like 'Create seed with free energy' in KIVO). Default: false");
    addGenomeSourceProperties(createSeedProperties);

    boost::json::object injectGenomeProperties;
    addGenomeSourceProperties(injectGenomeProperties);

    // The list after the properties names the required arguments. For create_seed and
    // inject_genome it is empty, although a call without a genome source is refused when the
    // arguments are read.
    return {
        factory.createSyncTool(
            "get_genome",
            "Returns the genome of the creature a cell belongs to in JSON format. The genome consists of genes, each gene of nodes describing the "
            "cells to construct. See get_json_format with kind 'genome' for all fields.",
            std::move(getGenomeProperties),
            {"object_id"},
            &McpGenomeTools::getGenome),
        factory.createSyncTool(
            "save_genome",
            "Saves a genome to a genome file (*.genome), which can be opened in the genome editor of KIVO.",
            std::move(saveGenomeProperties),
            {"file_path"},
            &McpGenomeTools::saveGenome),
        factory.createSyncTool(
            "create_seed",
            "Places a seed with a genome, i.e. a single constructor cell that builds the creature described by the genome. The seed is selected "
            "afterwards. The genome is validated and corrected where necessary; the answer lists each correction.",
            std::move(createSeedProperties),
            {},
            &McpGenomeTools::createSeed),
        factory.createSyncTool(
            "inject_genome",
            "Replaces the genome of all selected creatures, like the injection in the genome editor of KIVO.",
            std::move(injectGenomeProperties),
            {},
            &McpGenomeTools::injectGenome),
    };
}

// For callers that need no report: the same checks, exceptions and corrections apply, but the list
// of corrections is dropped.
GenomeDesc McpGenomeTools::getGenomeFromArguments(boost::json::object const& arguments) const
{
    return readGenomeFromArguments(arguments).genome;
}

// Keeps two copies: 'given' stays as it was read, 'result' is corrected, and the difference
// between them becomes the list of corrections. Whatever the source, the genome returned has
// passed correctGenome and the size check.
McpGenomeTools::CorrectedGenome McpGenomeTools::readGenomeFromArguments(boost::json::object const& arguments) const
{
    // Counts the keys present, whatever their values. A 'genome' set to null next to a
    // 'genome_file_path' therefore makes 2 sources and is refused.
    auto numSources = int(arguments.contains("genome")) + int(arguments.contains("genome_file_path")) + int(arguments.contains("genome_of_object_id"));
    if (numSources != 1) {
        throw std::invalid_argument("Give exactly one of 'genome', 'genome_file_path' and 'genome_of_object_id'.");
    }
    GenomeDesc given;
    GenomeDesc result;
    // Stays null unless the genome came as JSON, and so later decides how the changes are
    // described. It points into the arguments, which outlive this call.
    boost::json::object const* givenJson = nullptr;
    if (arguments.contains("genome")) {
        // Checked before the genome's rules correct anything, as mass_edit_genomes does: a correction would
        // otherwise turn a value outside its range into another one that the agent never gave. Only the codes
        // that the manual says are stored at their highest are taken first.
        givenJson = &McpArguments::getObject(arguments, "genome");
        SerializerService::get().deserializeGenomeFromJson(given, *givenJson, false);
        // The codes are corrected in the copy, so 'given' still holds what was read and the
        // comparison further down can see the difference.
        result = given;
        DescValidationService::get().correctGenomeCodes(result);
        checkGivenValues(result);
    } else if (arguments.contains("genome_file_path")) {
        auto text = McpArguments::getString(arguments, "genome_file_path");
        // The path is used to access the file, while the text repeats the caller's own spelling in
        // the error messages.
        auto path = McpArguments::getFilePath(arguments, "genome_file_path");
        if (!isExistingPath(path, text)) {
            throw std::invalid_argument("The file '" + text + "' does not exist.");
        }
        // Reached only for a path that exists, so a failure here concerns the content or the
        // reading of the file and gets its own message.
        if (!SerializerService::get().deserializeGenomeFromFile(given, path)) {
            throw std::invalid_argument(describeUnreadableGenomeFile(path, text));
        }
        // Values from a file or a creature skip checkGivenValues: one outside its range is
        // corrected and listed here, where the same value in JSON would be refused.
        result = given;
    } else {
        given = getGenomeOfObject(McpArguments::getId(arguments, "genome_of_object_id"));
        result = given;
    }
    // Must come before the size check and the comparison, because both have to see the genome that
    // is handed on.
    DescValidationService::get().correctGenome(result);
    // A genome that a genome file cannot hold would be lost to save_genome, though a world holds it.
    if (auto oversized = SerializerService::get().describeGenomeTooLargeToSave(result)) {
        throw std::invalid_argument(*oversized + " The tools take only genomes that can be saved; make it smaller.");
    }
    // The JSON reader already holds each value as it is stored (a weight in its steps), so the changes of a genome
    // given in JSON count from the JSON.
    GenomeChanges corrections;
    if (givenJson) {
        corrections = describeChangesOfGiven(*givenJson, given, result);
    } else if (!(result == given)) {
        corrections = describeChanges(given, result);
    }
    return CorrectedGenome{.genome = std::move(result), .corrections = std::move(corrections)};
}

// Requests the data of one id and then searches the entities for it instead of relying on their
// position. It throws instead of returning an empty genome, with different messages for an unknown
// id and for an object without a genome.
GenomeDesc McpGenomeTools::getGenomeOfObject(uint64_t objectId) const
{
    auto content = SimulationFacade::get()->getInspectedSimulationData({objectId});
    for (auto const& entity : DescEditService::get().toEntities(content)) {
        auto object = std::get_if<ObjectEntityDesc>(&entity);
        // Entities that are not objects are skipped even if their id matches, so the id of an
        // energy particle ends in the message that there is no such object.
        if (!object || DescEditService::get().getEntityId(entity) != objectId) {
            continue;
        }
        if (!object->_genome) {
            throw std::invalid_argument("The object " + std::to_string(objectId) + " does not belong to a creature with a genome.");
        }
        return *object->_genome;
    }
    throw std::invalid_argument("There is no object with id " + std::to_string(objectId) + ".");
}

// Returns the genome as the simulation holds it: neither the range checks nor the corrections of
// readGenomeFromArguments are applied.
McpToolResult McpGenomeTools::getGenome(boost::json::object const& arguments)
{
    auto objectId = McpArguments::getId(arguments, "object_id");
    auto complete = McpArguments::getOptionalBool(arguments, "complete").value_or(false);
    auto genome = getGenomeOfObject(objectId);
    // The serializer's flag means "omit defaults", hence the negation: without 'complete' the flag
    // is true and fields with default values are left out.
    return textResult(McpArguments::toCompactJson(SerializerService::get().serializeGenomeToJson(genome, !complete)));
}

// The genome is read and corrected before the target is examined, and the write comes last, so a
// refused call leaves an existing file as it was.
McpToolResult McpGenomeTools::saveGenome(boost::json::object const& arguments)
{
    auto text = McpArguments::getString(arguments, "file_path");
    auto path = McpArguments::getFilePath(arguments, "file_path");
    auto overwrite = McpArguments::getOptionalBool(arguments, "overwrite").value_or(false);
    // Compares the text as given and is case-sensitive: "a.genome" passes, "a.GENOME" is refused.
    if (!text.ends_with(GenomeFileEnding)) {
        throw std::invalid_argument(std::string("The file name must end with '") + GenomeFileEnding + "'.");
    }
    auto [genome, corrections] = readGenomeFromArguments(arguments);
    requireExistingFolder(path);
    if (isExistingPath(path, text) && !overwrite) {
        throw std::invalid_argument("The file '" + text + "' already exists. Set 'overwrite' to replace it.");
    }
    // A failed write is a runtime_error, unlike the invalid_argument used for input that the
    // caller can change.
    if (!SerializerService::get().serializeGenomeToFile(path, genome)) {
        throw std::runtime_error("The genome could not be saved to '" + text + "'. " + SerializerService::getLastErrorMessage());
    }
    // Shortened names are not mentioned here, in contrast to the answers of createSeed and
    // injectGenome, since a file holds them whole.
    return textResult(
        "Saved the genome with " + StringHelper::formatCount(genome._genes.size(), "gene") + " to '" + text + "'." + describeCorrections(corrections));
}

McpToolResult McpGenomeTools::createSeed(boost::json::object const& arguments)
{
    auto center = _context->getViewCenter();
    auto constexpr maxFloat = std::numeric_limits<float>::max();
    // The bounds only demand that the number fits a float; whether it lies in the world is checked
    // below. Each coordinate has its own default, so giving only 'x' places the seed at that x and
    // at the y of the view center.
    auto x = McpArguments::getOptionalFloat(arguments, "x", -maxFloat, maxFloat).value_or(center.x);
    auto y = McpArguments::getOptionalFloat(arguments, "y", -maxFloat, maxFloat).value_or(center.y);
    auto color = McpArguments::getOptionalInt(arguments, "color", 0, 9).value_or(0);
    auto freeEnergy = McpArguments::getOptionalBool(arguments, "free_energy").value_or(false);
    auto [genome, corrections] = readGenomeFromArguments(arguments);
    if (genome._genes.empty()) {
        throw std::invalid_argument("The genome has no genes.");
    }
    auto facade = SimulationFacade::get();
    // Also covers a position taken from the view center, and runs before anything is added to the
    // world.
    checkPositionInWorld({x, y}, "'x' and 'y'");

    // Adding also selects the seed, and this is how its id is found below: the selection has to be
    // read back before anything else changes it.
    facade->addAndSelectSimulationData(GenomeDescEditService::get().createSeed(genome, {x, y}, color, freeEnergy));
    _context->onSelectionChanged();
    _context->showMessage("Seed created");

    auto selection = facade->getSelectedSimulationData(false);
    // The seed is already in the world here, so an empty selection gives "unknown" in the answer
    // instead of an error.
    auto seedId = selection._objects.empty() ? std::string("unknown") : std::to_string(selection._objects.front()._id);
    auto numCells = GenomeDescInfoService::get().getNumCells(genome, 0);
    // A negative count stands for a creature without an end. The sign is tested before the cast
    // because the unsigned type cannot hold it.
    auto cellsText = numCells < 0 ? std::string("infinitely many cells") : StringHelper::formatCount(static_cast<uint64_t>(numCells), "cell");
    return textResult(
        "Created the seed with id " + seedId + " at (" + ValueBounds::format(x) + ", " + ValueBounds::format(y) + "). Its genome has "
        + StringHelper::formatCount(genome._genes.size(), "gene") + " and "
        + StringHelper::formatCount(GenomeDescInfoService::get().getNumNodes(genome), "node") + ", the resulting creature will have " + cellsText
        + ". The seed is selected." + describeNamesKeptInTheWorld(genome) + describeCorrections(corrections));
}

McpToolResult McpGenomeTools::injectGenome(boost::json::object const& arguments)
{
    auto [genome, corrections] = readGenomeFromArguments(arguments);
    if (genome._genes.empty()) {
        throw std::invalid_argument("The genome has no genes.");
    }
    auto facade = SimulationFacade::get();
    // Tested before injecting, so that an empty selection gives advice on what to do first instead
    // of a report of 0 creatures.
    if (facade->getSelectionShallowData().numCreatures == 0) {
        throw std::invalid_argument("No creature is selected. Select creatures with select_area or select_at first.");
    }
    auto numCreatures = facade->injectGenomeToSelectedCreatures(genome);
    _context->onSelectionChanged();
    // A negative number is raised to 0 before the cast: -1 would otherwise be reported as
    // 18446744073709551615 creatures.
    auto creatures = StringHelper::formatCount(static_cast<uint64_t>(std::max(numCreatures, 0)), "creature");
    _context->showMessage("Genome injected to " + creatures);
    return textResult("Injected the genome into " + creatures + "." + describeNamesKeptInTheWorld(genome) + describeCorrections(corrections));
}
