/*
 * Turns the arguments of one call into a set of mass operations and applies them to the selection
 * or the whole world. Parsing and the checks for an empty request or selection run first and
 * throw, so a bad call ends before any content is read. The long work then reads the content,
 * modifies it and writes it back, and hands labels and counts to the reply through a shared
 * outcome. getTools must have run before a call, because it sets the context that the call
 * dereferences.
 */
#include "McpMassOperationTools.h"

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Base/StringHelper.h"
#include "Data/Description/ValueBounds.h"
#include "Data/DescriptionServices/DescValidationService.h"
#include "Data/DescriptionServices/MassOperations.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpLongWork.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "McpValueBounds.h"
#include "McpWorldReplacement.h"
#include "Network/McpArguments.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    float constexpr LargestFloat = std::numeric_limits<float>::max();
    int constexpr LargestInt = std::numeric_limits<int>::max();
    // The highest index accepted, so 0 to 9 are valid. The schema and the parsing both use it and
    // have to agree.
    int constexpr MaxColorIndex = 9;

    template <typename T>
    using Range = MassOperations::Range<T>;

    // Reads two arguments that only make sense as a pair. The getter does the parsing and bounds
    // checking for the type, so integers and floats share the same pairing rules. With min_age 5
    // alone the call is refused, and with neither argument the result is empty.
    template <typename T, typename Getter>
    std::optional<Range<T>>
    getOptionalRange(boost::json::object const& arguments, std::string const& minimumName, std::string const& maximumName, T limit, Getter const& getter)
    {
        auto minimum = getter(arguments, minimumName, T(0), limit);
        auto maximum = getter(arguments, maximumName, T(0), limit);
        // An absent pair means that the operation was not requested, which differs from 0 to 0, a
        // real range holding one value.
        if (!minimum && !maximum) {
            return std::nullopt;
        }
        if (!minimum || !maximum) {
            throw std::invalid_argument("'" + minimumName + "' and '" + maximumName + "' must be given together.");
        }
        // Equal ends pass: 5 and 5 is a range with a single value, while 5 and 3 is refused.
        if (*minimum > *maximum) {
            throw std::invalid_argument("'" + minimumName + "' must not be greater than '" + maximumName + "'.");
        }
        return Range<T>{*minimum, *maximum};
    }

    std::optional<Range<float>>
    getOptionalFloatRange(boost::json::object const& arguments, std::string const& minimumName, std::string const& maximumName, float limit)
    {
        return getOptionalRange<float>(arguments, minimumName, maximumName, limit, [](auto const& arguments, auto const& name, float minimum, float maximum) {
            return McpArguments::getOptionalFloat(arguments, name, minimum, maximum);
        });
    }

    std::optional<Range<int>>
    getOptionalIntRange(boost::json::object const& arguments, std::string const& minimumName, std::string const& maximumName, int limit)
    {
        return getOptionalRange<int>(arguments, minimumName, maximumName, limit, [](auto const& arguments, auto const& name, int minimum, int maximum) {
            return McpArguments::getOptionalInt(arguments, name, minimum, maximum);
        });
    }

    std::string joinLabels(std::vector<std::string> const& labels)
    {
        std::string result;
        for (auto const& label : labels) {
            // The separator goes in front of every label that follows some text, so "a" and "b"
            // become "a, b" and an empty list gives an empty text.
            if (!result.empty()) {
                result += ", ";
            }
            result += label;
        }
        return result;
    }
}

boost::json::object createColorIndicesProperty(std::string const& description)
{
    // The final 1 is the minimum length of the list, the same minimum that applyMassOperations
    // passes when it parses the colors.
    return McpArguments::createArrayProperty(description, McpArguments::createIntegerProperty("Color index, see get_simulation_info", 0, MaxColorIndex), 1);
}

void replaceSelectionWithContent(ContentDesc const& content)
{
    SimulationFacade::get()->replaceSelectedObjects(content);
}

McpMassOperationTools& McpMassOperationTools::get()
{
    // Created on the first call and kept until the program ends, so the tools bound to this
    // instance can go on using it.
    static McpMassOperationTools instance;
    return instance;
}

std::vector<McpTool> McpMassOperationTools::getTools(McpToolContext& context)
{
    // Only the address is kept, so the context has to outlive every call of the tool.
    _context = &context;

    // The keys must be spelled exactly as applyMassOperations reads them, as the compiler does not
    // tie the two together.
    boost::json::object properties;
    properties["restrict_to_selection"] = McpArguments::createBooleanProperty("Only modify the selection including the connected cell networks. Default: true");
    properties["object_colors"] = createColorIndicesProperty("Randomize the object colors, choosing randomly from these color indices");
    properties["genome_colors"] = createColorIndicesProperty(
        "Randomize the colors of all genome nodes, choosing one color per genome randomly from these color indices");
    properties["min_energy"] = McpArguments::createNumberProperty("Minimum energy of objects", ValueBounds::Energy.min, ValueBounds::Energy.max);
    properties["max_energy"] = McpArguments::createNumberProperty("Maximum energy of objects", ValueBounds::Energy.min, ValueBounds::Energy.max);
    properties["min_age"] = McpArguments::createIntegerProperty("Minimum age of cells", 0);
    properties["max_age"] = McpArguments::createIntegerProperty("Maximum age of cells", 0);
    properties["min_countdown"] = McpArguments::createIntegerProperty("Minimum countdown of detonator cells", 0);
    properties["max_countdown"] = McpArguments::createIntegerProperty("Maximum countdown of detonator cells", 0);
    properties["randomize_lineage_ids"] = McpArguments::createBooleanProperty("Assign a new random lineage id to each creature. Default: false");
    properties["min_glow"] = McpArguments::createNumberProperty("Minimum glow of fluid particles", ValueBounds::Glow.min, ValueBounds::Glow.max);
    properties["max_glow"] = McpArguments::createNumberProperty("Maximum glow of fluid particles", ValueBounds::Glow.min, ValueBounds::Glow.max);
    properties["mutation_rates"] = McpArguments::createObjectProperty(
        "Mutation rates set for all genomes, in the format of the field 'mutationRates' of a genome, see get_json_format with kind 'genome'. "
        "Omitted fields take their default values.");
    properties["apply_meta_mutations"] = McpArguments::createBooleanProperty("Set the flag 'applyMetaMutations' of all genomes to this value");

    // No argument is listed as required, because any single operation is enough. The rule that at
    // least one must be given is therefore enforced in applyMassOperations.
    return {McpToolFactory(*this).createAsyncTool(
        "apply_mass_operations",
        "Randomizes properties of many objects at once, like the mass operations dialog in KIVO. Give at least one operation. Range operations "
        "need both their minimum and maximum. Randomized values are drawn once per creature and once per connected group of non-cell objects, so "
        "all objects of such a group share the same value. With restrict_to_selection, the selection including the connected cell networks is "
        "replaced by the modified objects, which are selected afterwards. Otherwise the whole world is modified, which resets the selection.",
        std::move(properties),
        {},
        &McpMassOperationTools::applyMassOperations)};
}

// Problems found in the arguments or the selection leave this method as exceptions. Once the long
// work has been handed over, its result or failure arrives through onDone instead.
void McpMassOperationTools::applyMassOperations(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto restrict = McpArguments::getOptionalBool(arguments, "restrict_to_selection").value_or(true);
    MassOperations operations{
        .objectColors = McpArguments::getOptionalInts(arguments, "object_colors", 1, 0, MaxColorIndex),
        .genomeColors = McpArguments::getOptionalInts(arguments, "genome_colors", 1, 0, MaxColorIndex),
        .energyRange = getOptionalFloatRange(arguments, "min_energy", "max_energy", ValueBounds::Energy.max),
        .ageRange = getOptionalIntRange(arguments, "min_age", "max_age", LargestInt),
        .countdownRange = getOptionalIntRange(arguments, "min_countdown", "max_countdown", LargestInt),
        .newLineageIds = McpArguments::getOptionalBool(arguments, "randomize_lineage_ids").value_or(false),
        .glowRange = getOptionalFloatRange(arguments, "min_glow", "max_glow", ValueBounds::Glow.max),
        .mutationRates = std::nullopt,
        .metaMutations = std::nullopt};
    // The rates are wrapped in an otherwise default genome, so that they pass through the same
    // reading, checking and correcting as a full genome. The check comes before the correction in
    // order to see the values as they were given. Only the rates are taken over; the rest of the
    // genome is dropped.
    if (auto const* value = McpArguments::getOptionalObject(arguments, "mutation_rates")) {
        GenomeDesc genome;
        SerializerService::get().deserializeGenomeFromJson(genome, boost::json::object{{"mutationRates", *value}}, false);
        checkGivenValues(genome);
        DescValidationService::get().correctGenome(genome);
        operations.mutationRates = genome._mutationRates;
    }
    // Stays optional instead of falling back to false: false is a value to write into the genomes,
    // while a missing argument leaves their flag alone.
    operations.metaMutations = McpArguments::getOptionalBool(arguments, "apply_meta_mutations");

    // Has to follow the two assignments above, or a call that gives only mutation rates or the
    // meta mutation flag would count as empty.
    if (!operations.any()) {
        throw std::invalid_argument("No operation given.");
    }
    if (restrict) {
        // One selected item of any of the three kinds is enough, so a selection of a single
        // spawning point passes.
        auto selection = SimulationFacade::get()->getSelectionShallowData();
        if (selection.numObjects == 0 && selection.numParticles == 0 && selection.numSpawningPoints == 0) {
            throw std::invalid_argument("Nothing is selected. Select objects with select_area or select_at first, or set restrict_to_selection to false.");
        }
    }

    // Reading, modifying and writing back a large world take seconds: all of it is the host's long work.
    struct Outcome
    {
        std::vector<std::string> labels;
        size_t numObjects = 0;
        size_t numGenomes = 0;
    };
    // Shared between the work, which fills it, and the reply, which reads it after the work has
    // ended. Both run when this method's local variables may already be gone.
    auto outcome = std::make_shared<Outcome>();
    auto scope = std::string(restrict ? "selection" : "whole world");
    McpLongWork::run(
        *_context,
        "apply_mass_operations",
        "modifying the " + scope,
        [restrict, operations, outcome] {
            auto simulationFacade = SimulationFacade::get();
            // The flag true includes the connected cell networks. It has to match the write-back,
            // which replaces the networks too.
            auto content = restrict ? simulationFacade->getSelectedSimulationData(true) : simulationFacade->getSimulationData();
            outcome->labels = operations.applyTo(content);
            // The counts cover all content that was read, whether or not an operation applied to
            // it. They are taken here because the content is moved away in the whole-world branch.
            outcome->numObjects = content._objects.size();
            outcome->numGenomes = content._genomes.size();
            if (restrict) {
                replaceSelectionWithContent(content);
            } else {
                // The present world size is passed on, so the world is exchanged for its modified
                // content without being resized.
                McpWorldReplacement::replaceWorld(std::move(content), simulationFacade->getWorldSize());
            }
        },
        [this, outcome, scope] {
            // Reached only when the work succeeded, so the host hears of a changed selection only
            // after the write-back.
            _context->onSelectionChanged();
            return textResult(
                "Modified " + joinLabels(outcome->labels) + " of " + StringHelper::formatCount(outcome->numObjects, "object") + " and "
                + StringHelper::formatCount(outcome->numGenomes, "genome") + " in the " + scope + ".");
        },
        onDone);
}
