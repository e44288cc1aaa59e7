/*
 * Checks a parsed edit before it is applied to any genome and throws std::invalid_argument at the
 * first rule it breaks. checkEdit first checks the filter of the edit's level, then looks up which
 * fields the operation's path leads to, and finally runs the rules of the one operation the edit
 * holds. Types are judged against a schema, a JSON view of the level's fields, while patches are
 * tried out on throwaway records. Limits that depend on a particular genome, such as the number of
 * its nodes, are not tested here.
 */
#include <algorithm>
#include <stdexcept>

#include "Network/McpArguments.h"
#include "Persister/Interface/SerializerService.h"

#include "GenomeEditApplication.h"
#include "GenomeMassEditService.h"
#include "MessageFormat.h"

namespace
{
    // A null in the schema says nothing about the type, so it is accepted here just as in
    // checkValueType.
    bool isNumberOrNull(boost::json::value const* schemaNode)
    {
        return schemaNode->is_number() || schemaNode->is_null();
    }

    void checkLeadsToNumbers(std::vector<boost::json::value const*> const& schemaNodes, JsonPath const& path)
    {
        // A path with wildcards can lead to several fields of different types, and one numeric
        // field among them is enough. An empty list fails, since any_of is false for it.
        if (!std::ranges::any_of(schemaNodes, isNumberOrNull)) {
            throw std::invalid_argument(formatMessage("'{}' does not lead to numbers.", path.getText()));
        }
    }

    bool isSameKind(boost::json::value const& value, boost::json::value const& schemaNode)
    {
        // Boost.JSON has separate kinds for signed, unsigned and floating-point numbers. Without
        // this case the value 5 would not fit a field whose schema holds 0.5.
        if (value.is_number() && schemaNode.is_number()) {
            return true;
        }
        // Arrays and objects are compared by kind only; their contents are not looked at.
        return value.kind() == schemaNode.kind();
    }

    void checkValueType(boost::json::value const& value, std::vector<boost::json::value const*> const& schemaNodes, JsonPath const& path)
    {
        // Null passes for every path, whatever type the field has.
        if (value.is_null()) {
            return;
        }
        auto fits = std::ranges::any_of(schemaNodes, [&](auto const* node) { return node->is_null() || isSameKind(value, *node); });
        if (!fits) {
            throw std::invalid_argument(formatMessage("The value {} does not match the type of '{}'.", McpArguments::toCompactJson(value), path.getText()));
        }
    }

    void checkDrawScope(RandomDrawScope per, GenomeEditLevel level)
    {
        // A draw can be shared per unit only if the edit's level reaches down to that unit: "node"
        // needs the node level, "gene" needs the gene or node level, and "value" and "genome" fit
        // all three. Only two scopes can fail, so the message chooses between two words.
        if ((per == RandomDrawScope_Node && level != GenomeEditLevel_Node) || (per == RandomDrawScope_Gene && level == GenomeEditLevel_Genome)) {
            throw std::invalid_argument(formatMessage(
                "Random values cannot be drawn per {} on the level '{}'.", per == RandomDrawScope_Node ? "node" : "gene", getGenomeEditLevelName(level)));
        }
    }

    void checkOrdered(std::optional<double> const& min, std::optional<double> const& max)
    {
        // A missing limit leaves nothing to compare, and equal limits are allowed.
        if (min && max && *min > *max) {
            throw std::invalid_argument("The minimum must not be greater than the maximum.");
        }
    }

    // Tests a patch by reading it into a record that is then thrown away. The reader's own
    // exceptions, for instance for a value out of range, are the result of the check, so a bad
    // patch is found before a real genome is half edited.
    void checkPatch(boost::json::value const& patch, GenomeEditLevel level)
    {
        auto object = patch.if_object();
        if (!object) {
            throw std::invalid_argument("A patch must be a JSON object.");
        }
        auto const& serializer = SerializerService::get();
        switch (level) {
        case GenomeEditLevel_Genome: {
            // Whole lists of genes, or of nodes further down, are kept out of patches, because
            // those parts have levels of their own.
            if (object->contains("genes")) {
                throw std::invalid_argument("Genes cannot be patched on the level 'genome', use the levels 'gene' or 'node'.");
            }
            if (object->contains("id")) {
                throw std::invalid_argument("The genome id cannot be changed.");
            }
            // This has to be a copy, since the default genome is shared; starting from it also
            // avoids drawing a new genome id for a mere test.
            auto genome = getDefaultGenome();
            serializer.deserializeGenomeFromJson(genome, patch, true);
            break;
        }
        case GenomeEditLevel_Gene: {
            if (object->contains("nodes")) {
                throw std::invalid_argument("Nodes cannot be patched on the level 'gene', use the level 'node'.");
            }
            GeneDesc gene;
            serializer.deserializeGeneFromJson(gene, patch, true);
            break;
        }
        default: {
            NodeDesc node;
            serializer.deserializeNodeFromJson(node, patch, true);
            break;
        }
        }
    }

    void checkLevel(GenomeEditLevel level, GenomeEditLevel required, char const* action)
    {
        if (level != required) {
            throw std::invalid_argument(formatMessage("{} needs the level '{}'.", action, getGenomeEditLevelName(required)));
        }
    }
}

void GenomeMassEditService::checkEdit(GenomeEdit const& edit) const
{
    if (edit.level == GenomeEditLevel_Gene) {
        checkGeneFilter(edit.geneFilter);
    } else if (edit.level == GenomeEditLevel_Node) {
        checkNodeFilter(edit.nodeFilter);
    }

    // These pointers lead into the schema, so it must outlive the checks below.
    std::vector<boost::json::value const*> schemaNodes;
    std::visit(
        [&](auto const& operation) {
            // Picks up the path of any operation that has a member of that name, so a new
            // operation with a path needs no change here. For the others the list stays empty and
            // is not used.
            if constexpr (requires { operation.path; }) {
                schemaNodes = operation.path.findSchemaNodes(getLevelFields(edit.level));
            }
        },
        edit.operation);

    auto const& operation = edit.operation;
    if (auto patch = std::get_if<GenomePatchOperation>(&operation)) {
        checkPatch(patch->value, edit.level);
    } else if (auto set = std::get_if<GenomeSetOperation>(&operation)) {
        checkValueType(set->value, schemaNodes, set->path);
    } else if (auto add = std::get_if<GenomeAddOperation>(&operation)) {
        checkLeadsToNumbers(schemaNodes, add->path);
    } else if (auto scale = std::get_if<GenomeScaleOperation>(&operation)) {
        checkLeadsToNumbers(schemaNodes, scale->path);
    } else if (auto clamp = std::get_if<GenomeClampOperation>(&operation)) {
        checkLeadsToNumbers(schemaNodes, clamp->path);
        checkOrdered(clamp->min, clamp->max);
        if (!clamp->min && !clamp->max) {
            throw std::invalid_argument("Clamping needs a minimum or a maximum.");
        }
    } else if (auto randomize = std::get_if<GenomeRandomizeOperation>(&operation)) {
        checkDrawScope(randomize->per, edit.level);
        // Two modes: without values both limits are needed and the target must be numeric; with
        // values the limits are not looked at and the target may have any type.
        if (randomize->values.empty()) {
            checkLeadsToNumbers(schemaNodes, randomize->path);
            if (!randomize->min || !randomize->max) {
                throw std::invalid_argument("Randomizing needs either values or a minimum and a maximum.");
            }
            checkOrdered(randomize->min, randomize->max);
        } else {
            // Any of the values may be drawn, so a single misfit refuses the edit: for a numeric
            // field, 1 and "a" together fail because of "a".
            for (auto const& value : randomize->values) {
                checkValueType(value, schemaNodes, randomize->path);
            }
        }
    } else if (auto jitter = std::get_if<GenomeJitterOperation>(&operation)) {
        checkLeadsToNumbers(schemaNodes, jitter->path);
        checkDrawScope(jitter->per, edit.level);
        // Zero is accepted.
        if (jitter->sigma < 0) {
            throw std::invalid_argument("The standard deviation must not be negative.");
        }
    } else if (auto remap = std::get_if<GenomeRemapOperation>(&operation)) {
        if (remap->map.empty()) {
            throw std::invalid_argument("The remapping needs at least one entry.");
        }
        // Only the replacements are checked; a "from" of another type passes.
        for (auto const& entry : remap->map) {
            checkValueType(entry.to, schemaNodes, remap->path);
        }
    } else if (auto insertNode = std::get_if<GenomeInsertNodeOperation>(&operation)) {
        // Insertions run on the level of the container, so nodes are inserted into genes and genes
        // into genomes. Removals run on the level of the removed items themselves, which lets the
        // filter of that level pick them.
        checkLevel(edit.level, GenomeEditLevel_Gene, "Inserting nodes");
        if (insertNode->index && *insertNode->index < 0) {
            throw std::invalid_argument("The index of an inserted node must not be negative.");
        }
    } else if (std::holds_alternative<GenomeRemoveNodesOperation>(operation)) {
        checkLevel(edit.level, GenomeEditLevel_Node, "Removing nodes");
    } else if (auto insertGene = std::get_if<GenomeInsertGeneOperation>(&operation)) {
        checkLevel(edit.level, GenomeEditLevel_Genome, "Inserting genes");
        // Index 0 would push the root gene off its place, so 1 is the smallest index accepted. A
        // missing index passes.
        if (insertGene->index && *insertGene->index <= 0) {
            throw std::invalid_argument("Gene 0 is the root gene, insert genes at index 1 or later.");
        }
    } else if (std::holds_alternative<GenomeReplaceGeneOperation>(operation)) {
        checkLevel(edit.level, GenomeEditLevel_Gene, "Replacing genes");
    } else if (std::holds_alternative<GenomeRemoveGenesOperation>(operation)) {
        checkLevel(edit.level, GenomeEditLevel_Gene, "Removing genes");
    }
}
