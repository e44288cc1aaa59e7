/*
 * Translates the JSON selection arguments of the genome tools into filter structures and fetches
 * the content they are applied to. parseCreatureFilter reads the tool's own "where", while
 * parseGeneFilter and parseNodeFilter read the nested filters and call each other, because a gene
 * can be picked by its nodes and a node by its gene. parseConditions serves all three. Criteria
 * that are not given stay empty and so do not restrict anything; malformed ones throw
 * std::invalid_argument. Apart from "similar_to_object_id", which looks up a genome right away,
 * parsing does not touch the simulation.
 */
#include "GenomeFilterArguments.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include "Engine/Interface/SimulationFacade.h"
#include "McpTools/Impl/McpGenomeTools.h"
#include "Network/McpArguments.h"

#include "ErrorContext.h"
#include "MessageFormat.h"

namespace
{
    auto constexpr MaxInt = std::numeric_limits<int32_t>::max();
    // Only lineage ids use this lower bound; the other integer criteria start at 0.
    auto constexpr MinInt = std::numeric_limits<int32_t>::min();

    std::optional<std::vector<uint64_t>> getOptionalIds(boost::json::object const& object, std::string const& key)
    {
        if (!object.contains(key)) {
            return std::nullopt;
        }
        return McpArguments::getIds(object, key, 1);
    }

    std::optional<std::vector<int32_t>> getOptionalIntList(boost::json::object const& object, std::string const& key, int32_t minimum, int32_t maximum)
    {
        auto values = McpArguments::getOptionalInts(object, key, 1, minimum, maximum);
        if (!values) {
            return std::nullopt;
        }
        // The limits passed in lie within int32_t, so copying into the narrower type the filters
        // store loses nothing.
        return std::vector<int32_t>(values->begin(), values->end());
    }
}

std::optional<std::vector<std::string>> getOptionalStrings(boost::json::object const& object, std::string const& key)
{
    auto member = object.find(key);
    if (member == object.end()) {
        return std::nullopt;
    }
    auto array = member->value().if_array();
    // The pointer is tested first because the later parts dereference it. A null or an empty array
    // is an error and not the same as a missing key: an empty list of names would be a criterion
    // that no name could meet.
    if (!array || array->empty() || !std::ranges::all_of(*array, [](auto const& element) { return element.is_string(); })) {
        throw std::invalid_argument(formatMessage("'{}' must be a non-empty array of strings.", key));
    }
    std::vector<std::string> result;
    for (auto const& element : *array) {
        result.emplace_back(element.get_string());
    }
    return result;
}

// Reads the optional "conditions" list, in which each entry holds a path and exactly one operator
// key whose value is the operand, as in {"path": "x", "gt": 3}.
std::vector<JsonCondition> parseConditions(boost::json::object const& object)
{
    std::vector<JsonCondition> result;
    if (!object.contains("conditions")) {
        return result;
    }
    auto const& operatorNames = JsonCondition::getOperatorNames();
    std::vector<std::string> allowedNames{"path"};
    // Operators come from JsonCondition, so one added there is accepted here as well; the message
    // below spells out its list by hand and has to be kept in step.
    allowedNames.insert(allowedNames.end(), operatorNames.begin(), operatorNames.end());

    for (auto const& element : McpArguments::getObjects(object, "conditions", 1)) {
        McpArguments::checkArgumentNames(element, allowedNames);
        auto path = JsonPath::parse(McpArguments::getString(element, "path"));
        std::optional<size_t> operatorIndex;
        auto numComparisons = 0;
        // Runs through all the operators instead of stopping at the first hit, so that {"path":
        // "x", "gt": 1, "lt": 5} is counted as 2 and refused rather than losing one comparison.
        for (size_t index = 0; index < operatorNames.size(); ++index) {
            if (element.contains(operatorNames[index])) {
                ++numComparisons;
                operatorIndex = index;
            }
        }
        if (numComparisons != 1) {
            throw std::invalid_argument("A condition needs exactly one of 'eq', 'ne', 'lt', 'le', 'gt', 'ge', 'in' and 'exists'.");
        }
        // Exactly one operator was found, so the index is set. It is cast to the enum, which means
        // that getOperatorNames must list the names in the order of JsonCondition::Operator.
        result.emplace_back(JsonCondition{
            .path = std::move(path), .op = static_cast<JsonCondition::Operator>(*operatorIndex), .value = element.at(operatorNames[*operatorIndex])});
    }
    return result;
}

// The node and gene filters may be nested in each other to any depth. The recursion ends because
// each call works on an object inside the previous one.
GenomeGeneFilter parseGeneFilter(boost::json::object const& object)
{
    McpArguments::checkArgumentNames(object, {"indices", "names", "min_nodes", "max_nodes", "has_node", "conditions"});
    GenomeGeneFilter result;
    result.indices = getOptionalIntList(object, "indices", 0, MaxInt);
    result.names = getOptionalStrings(object, "names");
    // The two limits are checked one by one and not against each other; a minimum above the
    // maximum is accepted and describes a gene that cannot exist.
    result.minNodes = McpArguments::getOptionalInt(object, "min_nodes", 0, MaxInt);
    result.maxNodes = McpArguments::getOptionalInt(object, "max_nodes", 0, MaxInt);
    if (object.contains("has_node")) {
        // Held by pointer because a node filter contains a gene filter by value, and a type cannot
        // contain itself. The pointer stays null without "has_node", so it must be tested before
        // use.
        result.hasNode = std::make_shared<GenomeNodeFilter const>(parseNodeFilter(McpArguments::getObject(object, "has_node")));
    }
    result.conditions = parseConditions(object);
    return result;
}

GenomeNodeFilter parseNodeFilter(boost::json::object const& object)
{
    McpArguments::checkArgumentNames(object, {"gene", "indices", "cell_types", "colors", "has_constructor", "conditions"});
    GenomeNodeFilter result;
    if (object.contains("gene")) {
        // Without "gene" this part stays empty, and nodes of all genes qualify.
        result.genes = parseGeneFilter(McpArguments::getObject(object, "gene"));
    }
    result.indices = getOptionalIntList(object, "indices", 0, MaxInt);
    result.cellTypes = getOptionalStrings(object, "cell_types");
    result.colors = getOptionalIntList(object, "colors", 0, 9);
    result.hasConstructor = McpArguments::getOptionalBool(object, "has_constructor");
    result.conditions = parseConditions(object);
    return result;
}

GenomeFilter parseCreatureFilter(boost::json::object const& arguments)
{
    GenomeFilter result;
    // Without "where" the empty filter selects everything.
    if (!arguments.contains("where")) {
        return result;
    }
    auto const& where = McpArguments::getObject(arguments, "where");
    // Checked before any criterion is read: a misspelt key that was merely skipped would widen the
    // selection, and a mass edit would then reach genomes the caller meant to leave out.
    McpArguments::checkArgumentNames(
        where,
        {"creature_ids",
         "object_ids",
         "genome_ids",
         "lineage_ids",
         "cell_colors",
         "node_colors",
         "min_cells",
         "max_cells",
         "min_generation",
         "max_generation",
         "mutation_states",
         "area",
         "genome_names",
         "has_node",
         "has_gene",
         "similar_to_object_id",
         "max_node_differences",
         "conditions"});

    result.creatureIds = getOptionalIds(where, "creature_ids");
    result.objectIds = getOptionalIds(where, "object_ids");
    result.genomeIds = getOptionalIds(where, "genome_ids");
    result.lineageIds = getOptionalIntList(where, "lineage_ids", MinInt, MaxInt);
    result.cellColors = getOptionalIntList(where, "cell_colors", 0, 9);
    result.nodeColors = getOptionalIntList(where, "node_colors", 0, 9);
    result.minCells = McpArguments::getOptionalInt(where, "min_cells", 0, MaxInt);
    result.maxCells = McpArguments::getOptionalInt(where, "max_cells", 0, MaxInt);
    result.minGeneration = McpArguments::getOptionalInt(where, "min_generation", 0, MaxInt);
    result.maxGeneration = McpArguments::getOptionalInt(where, "max_generation", 0, MaxInt);

    if (auto states = getOptionalStrings(where, "mutation_states")) {
        // The optional must hold a list before entries can be appended through it.
        result.mutationStates = std::vector<int32_t>();
        for (auto const& state : *states) {
            if (state == "not_mutated") {
                result.mutationStates->emplace_back(MutationState_NotMutated);
            } else if (state == "mutated") {
                result.mutationStates->emplace_back(MutationState_Mutated);
            } else {
                // One unknown state fails the whole list, even if the others are known.
                throw std::invalid_argument(formatMessage("Unknown mutation state '{}', allowed are: not_mutated and mutated.", state));
            }
        }
    }

    if (where.contains("area")) {
        auto const& area = McpArguments::getObject(where, "area");
        McpArguments::checkArgumentNames(area, {"x1", "y1", "x2", "y2"});
        // The negated maximum serves as the lower bound because numeric_limits<float>::min() is
        // the smallest positive normal value, not the most negative one.
        auto constexpr maxFloat = std::numeric_limits<float>::max();
        auto x1 = McpArguments::getFloat(area, "x1", -maxFloat, maxFloat);
        auto y1 = McpArguments::getFloat(area, "y1", -maxFloat, maxFloat);
        auto x2 = McpArguments::getFloat(area, "x2", -maxFloat, maxFloat);
        auto y2 = McpArguments::getFloat(area, "y2", -maxFloat, maxFloat);
        // Any two opposite corners may be given. With x1=30, y1=5, x2=10 and y2=20 the area runs
        // from (10, 5) to (30, 20), which keeps the ordering that GenomeFilterArea promises.
        result.area = GenomeFilterArea{.minCorner = {std::min(x1, x2), std::min(y1, y2)}, .maxCorner = {std::max(x1, x2), std::max(y1, y2)}};
    }

    result.genomeNames = getOptionalStrings(where, "genome_names");
    if (where.contains("has_node")) {
        // The context names the nested filter in its error messages, since the same keys, such as
        // "indices", can occur in several filters.
        result.hasNode = withErrorContext("has_node", [&] { return parseNodeFilter(McpArguments::getObject(where, "has_node")); });
    }
    if (where.contains("has_gene")) {
        result.hasGene = withErrorContext("has_gene", [&] { return parseGeneFilter(McpArguments::getObject(where, "has_gene")); });
    }
    if (auto objectId = McpArguments::getOptionalId(where, "similar_to_object_id")) {
        // The filter keeps its own copy of the genome, taken at parsing time, so changes made to
        // that object afterwards do not alter what is compared.
        result.similarGenome = McpGenomeTools::get().getGenomeOfObject(*objectId);
    }
    // Has to come after the lookup above, because it tests that result. If the key is missing, the
    // limit stays at 0.
    if (where.contains("max_node_differences")) {
        if (!result.similarGenome) {
            throw std::invalid_argument("'max_node_differences' requires 'similar_to_object_id'.");
        }
        result.maxNodeDifferences = McpArguments::getInt(where, "max_node_differences", 0, MaxInt);
    }
    result.conditions = parseConditions(where);
    return result;
}

ContentDesc getScopeContent(bool restrictToSelection)
{
    auto facade = SimulationFacade::get();
    if (!restrictToSelection) {
        return facade->getSimulationData();
    }
    // Asks for the cheap summary first, so an empty selection ends in a message telling the user
    // what to do instead of an empty content that would look like a filter without matches.
    if (facade->getSelectionShallowData().numObjects == 0) {
        throw std::invalid_argument("Nothing is selected. Select creatures with select_area or select_at first, or set restrict_to_selection to false.");
    }
    return facade->getSelectedSimulationData(true);
}
