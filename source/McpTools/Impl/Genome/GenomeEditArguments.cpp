/*
 * Turns the JSON object of one edit into a typed ParsedGenomeEdit. parseEdit reads the level and
 * the operation name, looks the operation up in a table of accepted keys, rejects other keys and
 * then fills the level's filter, the operation and a short description. parseOperation relies on
 * that lookup having come first, since it does not report unknown names itself. Nodes and genes to
 * insert come either from JSON inside the edit or from a template genome fetched through
 * McpGenomeTools. Whether the operation suits its level and path is decided later, in
 * GenomeMassEditService::checkEdit.
 */
#include "GenomeEditArguments.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "McpTools/Impl/McpGenomeTools.h"
#include "Network/McpArguments.h"
#include "Persister/Interface/SerializerService.h"

#include "ErrorContext.h"
#include "GenomeFilterArguments.h"
#include "MessageFormat.h"

namespace
{
    auto constexpr MaxInt = std::numeric_limits<int32_t>::max();

    // Drives the name lookup, the key check and the list of names in error messages. Each name
    // must also have its branch in parseOperation: a name added only here would pass the lookup
    // and end up as remove_genes, the fallback there.
    std::vector<EditOperationSpec> const editOperationSpecs{
        {"patch", {"value"}},
        {"set", {"path", "value"}},
        {"add", {"path", "value"}},
        {"scale", {"path", "factor"}},
        {"clamp", {"path", "min", "max"}},
        {"randomize", {"path", "min", "max", "values", "per"}},
        {"jitter", {"path", "sigma", "per"}},
        {"remap", {"path", "map"}},
        {"insert_node", {"node", "from", "index"}},
        {"remove_nodes", {}},
        {"insert_gene", {"gene", "from", "index"}},
        {"replace_gene", {"gene", "from"}},
        {"remove_genes", {}},
    };

    double getNumber(boost::json::object const& object, std::string const& key)
    {
        auto const& value = McpArguments::getRequiredValue(object, key);
        // Integers and floating-point values both pass and become double, so 2 and 2.0 mean the
        // same; a string like "2" is rejected.
        if (!value.is_number()) {
            throw std::invalid_argument(formatMessage("'{}' must be a number.", key));
        }
        return value.to_number<double>();
    }

    std::optional<double> getOptionalNumber(boost::json::object const& object, std::string const& key)
    {
        // Only a missing key counts as not given. A key that is present with null still goes to
        // getNumber and fails there.
        if (!object.contains(key)) {
            return std::nullopt;
        }
        return getNumber(object, key);
    }

    std::optional<int32_t> getOptionalIndex(boost::json::object const& object, std::string const& key)
    {
        // Negative indices are refused here, so callers compare only against the upper end.
        return McpArguments::getOptionalInt(object, key, 0, MaxInt);
    }

    JsonPath parsePath(boost::json::object const& object)
    {
        return JsonPath::parse(McpArguments::getString(object, "path"));
    }

    RandomDrawScope parseRandomDrawScope(boost::json::object const& object)
    {
        auto text = McpArguments::getOptionalString(object, "per").value_or("value");
        // The position in this list is cast to RandomDrawScope, so the order must match the enum:
        // "gene" is found at position 2 and becomes the enumerator with value 2. Without 'per' the
        // scope is "value".
        std::vector<std::string> const names{"value", "node", "gene", "genome"};
        auto found = std::ranges::find(names, text);
        if (found == names.end()) {
            throw std::invalid_argument(formatMessage("Unknown value '{}' of 'per', allowed are: value, node, gene and genome.", text));
        }
        return static_cast<RandomDrawScope>(found - names.begin());
    }

    // Loads the genome that "from" refers to. The keys that choose a gene or node sit in the same
    // object as those that choose the genome, so they have to be allowed too; extraKeys adds the
    // ones that only some callers understand, which makes "node_index" an error for genes.
    GenomeDesc readTemplateGenome(boost::json::object const& edit, std::vector<std::string> const& extraKeys)
    {
        auto const& from = McpArguments::getObject(edit, "from");
        auto allowedKeys = extraKeys;
        for (auto key : {"genome", "genome_file_path", "genome_of_object_id", "gene_index"}) {
            allowedKeys.emplace_back(key);
        }
        McpArguments::checkArgumentNames(from, allowedKeys);
        return McpGenomeTools::get().getGenomeFromArguments(from);
    }

    GeneDesc getTemplateGene(GenomeDesc const& genome, boost::json::object const& from)
    {
        auto index = getOptionalIndex(from, "gene_index").value_or(0);
        // The cast keeps the comparison signed. A genome without genes fails even for the default
        // index, because 0 >= 0 holds.
        if (index >= static_cast<int32_t>(genome._genes.size())) {
            throw std::invalid_argument(formatMessage("The template genome has no gene {}.", index));
        }
        // Returned by value because the callers' genome is a local that dies with them.
        return genome._genes[index];
    }

    NodeDesc parseTemplateNode(boost::json::object const& edit)
    {
        // Equal results mean that both keys are given or that neither is, and both cases are
        // errors.
        if (edit.contains("node") == edit.contains("from")) {
            throw std::invalid_argument("Give exactly one of 'node' and 'from'.");
        }
        if (edit.contains("node")) {
            // Reads into a fresh record with patch mode off, whereas checkPatch reads with it on.
            NodeDesc result;
            SerializerService::get().deserializeNodeFromJson(result, McpArguments::getObject(edit, "node"), false);
            return result;
        }
        // Both indices default to 0, so a "from" without them yields the first node of the root
        // gene.
        auto genome = readTemplateGenome(edit, {"node_index"});
        auto const& from = McpArguments::getObject(edit, "from");
        auto gene = getTemplateGene(genome, from);
        auto index = getOptionalIndex(from, "node_index").value_or(0);
        if (index >= static_cast<int32_t>(gene._nodes.size())) {
            throw std::invalid_argument(formatMessage("The template gene has no node {}.", index));
        }
        return gene._nodes[index];
    }

    GeneDesc parseTemplateGene(boost::json::object const& edit)
    {
        if (edit.contains("gene") == edit.contains("from")) {
            throw std::invalid_argument("Give exactly one of 'gene' and 'from'.");
        }
        if (edit.contains("gene")) {
            GeneDesc result;
            SerializerService::get().deserializeGeneFromJson(result, McpArguments::getObject(edit, "gene"), false);
            return result;
        }
        auto genome = readTemplateGenome(edit, {});
        return getTemplateGene(genome, McpArguments::getObject(edit, "from"));
    }

    // Builds the alternative that belongs to the name. Keys are only read and converted here;
    // rules that involve the level, the path's target or several values together are left to
    // checkEdit.
    GenomeEditOperation parseOperation(boost::json::object const& edit, std::string const& name)
    {
        if (name == "patch") {
            return GenomePatchOperation{.value = McpArguments::getObject(edit, "value")};
        }
        if (name == "set") {
            auto path = parsePath(edit);
            return GenomeSetOperation{.path = std::move(path), .value = McpArguments::getRequiredValue(edit, "value")};
        }
        if (name == "add") {
            auto path = parsePath(edit);
            return GenomeAddOperation{.path = std::move(path), .value = getNumber(edit, "value")};
        }
        if (name == "scale") {
            auto path = parsePath(edit);
            return GenomeScaleOperation{.path = std::move(path), .factor = getNumber(edit, "factor")};
        }
        if (name == "clamp") {
            auto path = parsePath(edit);
            // Both limits may be missing at this point; checkEdit insists on at least one.
            auto min = getOptionalNumber(edit, "min");
            auto max = getOptionalNumber(edit, "max");
            return GenomeClampOperation{.path = std::move(path), .min = min, .max = max};
        }
        if (name == "randomize") {
            GenomeRandomizeOperation result;
            result.path = parsePath(edit);
            result.min = getOptionalNumber(edit, "min");
            result.max = getOptionalNumber(edit, "max");
            result.per = parseRandomDrawScope(edit);
            // An empty list in the result means that a range is used instead, which is how
            // checkEdit tells the two modes apart. An explicitly empty 'values' is therefore an
            // error and not a silent switch to the range.
            if (edit.contains("values")) {
                auto values = edit.at("values").if_array();
                if (!values || values->empty()) {
                    throw std::invalid_argument("'values' must be a non-empty array.");
                }
                result.values.assign(values->begin(), values->end());
            }
            return result;
        }
        if (name == "jitter") {
            auto path = parsePath(edit);
            auto sigma = getNumber(edit, "sigma");
            return GenomeJitterOperation{.path = std::move(path), .sigma = sigma, .per = parseRandomDrawScope(edit)};
        }
        if (name == "remap") {
            GenomeRemapOperation result;
            result.path = parsePath(edit);
            // Entries keep the order of the JSON array. Both sides may be JSON values of any type;
            // checkEdit later compares the type of "to" with the path's target.
            for (auto const& entry : McpArguments::getObjects(edit, "map", 1)) {
                McpArguments::checkArgumentNames(entry, {"from", "to"});
                auto from = McpArguments::getRequiredValue(entry, "from");
                result.map.emplace_back(GenomeRemapEntry{.from = from, .to = McpArguments::getRequiredValue(entry, "to")});
            }
            return result;
        }
        if (name == "insert_node") {
            auto node = parseTemplateNode(edit);
            // A missing index stays empty instead of becoming 0, so the code applying the edit can
            // tell the two apart.
            return GenomeInsertNodeOperation{.node = std::move(node), .index = getOptionalIndex(edit, "index")};
        }
        if (name == "remove_nodes") {
            return GenomeRemoveNodesOperation{};
        }
        if (name == "insert_gene") {
            auto gene = parseTemplateGene(edit);
            return GenomeInsertGeneOperation{.gene = std::move(gene), .index = getOptionalIndex(edit, "index")};
        }
        if (name == "replace_gene") {
            return GenomeReplaceGeneOperation{.gene = parseTemplateGene(edit)};
        }
        // Reached for "remove_genes" only, as parseEdit has already refused names that are not in
        // the table.
        return GenomeRemoveGenesOperation{};
    }
}

std::vector<EditOperationSpec> const& getEditOperationSpecs()
{
    return editOperationSpecs;
}

std::vector<std::string> getOperationNames()
{
    std::vector<std::string> result;
    for (auto const& spec : editOperationSpecs) {
        result.emplace_back(spec.name);
    }
    return result;
}

GenomeEditLevel parseLevel(boost::json::object const& object)
{
    auto text = McpArguments::getString(object, "level");
    // Compares with getGenomeEditLevelName, so input and reports use the same spelling. The match
    // is exact, hence "Gene" is unknown.
    for (auto level : {GenomeEditLevel_Genome, GenomeEditLevel_Gene, GenomeEditLevel_Node}) {
        if (text == getGenomeEditLevelName(level)) {
            return level;
        }
    }
    throw std::invalid_argument(formatMessage("Unknown level '{}', allowed are: genome, gene and node.", text));
}

void parseLevelFilter(boost::json::object const& object, GenomeEditLevel level, GenomeGeneFilter& geneFilter, GenomeNodeFilter& nodeFilter)
{
    // The filters stay as the caller passed them; default ones match everything.
    if (!object.contains("where")) {
        return;
    }
    auto const& where = McpArguments::getObject(object, "where");
    // Thrown outside withErrorContext, so this message carries no prefix. Even an empty "where" is
    // refused on this level.
    if (level == GenomeEditLevel_Genome) {
        throw std::invalid_argument("The level 'genome' has no 'where', whole genomes are selected by the 'where' of the tool.");
    }
    withErrorContext("where", [&] {
        if (level == GenomeEditLevel_Gene) {
            geneFilter = parseGeneFilter(where);
        } else {
            nodeFilter = parseNodeFilter(where);
        }
    });
}

ParsedGenomeEdit parseEdit(boost::json::object const& object)
{
    auto level = parseLevel(object);
    auto operationName = McpArguments::getString(object, "op");
    auto spec = std::ranges::find_if(editOperationSpecs, [&](auto const& each) { return each.name == operationName; });
    if (spec == editOperationSpecs.end()) {
        throw std::invalid_argument(formatMessage("Unknown operation '{}', allowed are: {}.", operationName, StringHelper::joinWithAnd(getOperationNames())));
    }
    // The allowed keys depend on the operation, so a "factor" given to "set" is reported instead
    // of being ignored.
    std::vector<std::string> allowedKeys{"level", "where", "op"};
    allowedKeys.insert(allowedKeys.end(), spec->keys.begin(), spec->keys.end());
    McpArguments::checkArgumentNames(object, allowedKeys);

    ParsedGenomeEdit result;
    result.edit.level = level;
    parseLevelFilter(object, level, result.edit.geneFilter, result.edit.nodeFilter);
    result.edit.operation = parseOperation(object, operationName);
    // Only operations with a path accept this key, and parseOperation has already parsed it, so
    // reading it again cannot fail. The blank belongs to the optional part: without a path the
    // description is just "gene remove_genes".
    auto pathPart = object.contains("path") ? formatMessage(" '{}'", McpArguments::getString(object, "path")) : std::string();
    result.description = formatMessage("{} {}{}", getGenomeEditLevelName(level), operationName, pathPart);
    return result;
}
