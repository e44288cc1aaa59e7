/*
 * Describes two tools for agents, one that edits the genomes of many creatures and one that
 * summarizes them, and binds them to their handlers. The schemas are put together from small
 * builders that nest: the creature filter contains a node filter and a gene filter, and the node
 * filter contains a gene filter again. Both tools use the same creature filter and the same
 * explanation of paths, so a filter tried in a summary can be taken over into an edit. Rules that
 * the schemas do not express, such as which operation needs which field, stand in the description
 * texts.
 */
#include "McpGenomeEditTools.h"

#include <string>

#include "Network/McpArguments.h"

#include "Genome/GenomeEditArguments.h"
#include "Genome/GenomeMassEditService.h"
#include "McpMassOperationTools.h"
#include "McpToolFactory.h"

namespace
{
    // The closing blank matters: PathsAndPatches is appended directly and would otherwise run into
    // the last sentence. The same holds for SummaryIntroduction.
    auto constexpr MassEditIntroduction =
        "Edits the genomes of many creatures at once. 'where' selects the creatures and thereby their genomes, 'edits' lists the changes, which are "
        "applied in order to each selected genome. Each edit works on a level: 'genome' (fields like 'applyMetaMutations' or 'mutationRates'), "
        "'gene' (fields like 'stiffness' or 'shape') or 'node' (fields like 'color', 'cellType', 'constructor' or 'neuralNetwork'). ";

    // Shared by both tools, so a change of the path syntax has to be described in one place. It
    // ends without a blank, and what follows it must bring its own.
    auto constexpr PathsAndPatches =
        "Paths and patches use the JSON format of genomes, see get_json_format with kind 'genome'. They are relative to the level and do not include "
        "the child levels, i.e. the genome level has no 'genes' and the gene level no 'nodes'. '[n]' and '[*]' select array elements and '*' any "
        "field or alternative, e.g. 'cellType.*.mode.*.restrictToColors'.";

    // Follows PathsAndPatches and therefore starts with a blank. It is part of the editing tool
    // alone, since a summary has no operations. The operations explained here and the names from
    // getOperationNames, which the edit schema offers, have to be kept in step by hand.
    auto constexpr MassEditOperations =
        " A path that does not exist in a gene or node, e.g. 'cellType.sensor.maxRange' in a muscle node, is skipped.\n"
        "Operations: 'patch' merges 'value' into the genome, gene or node, fields not given stay unchanged and another alternative, e.g. another "
        "cell type, replaces the current one. 'set' sets the value at 'path' to 'value'. 'add' adds the number 'value'. 'scale' multiplies by "
        "'factor'. 'clamp' limits to 'min' and/or 'max'. 'randomize' draws a number between 'min' and 'max' or one of 'values'. 'jitter' adds "
        "normally distributed noise with the standard deviation 'sigma'. 'remap' replaces values according to 'map'. Integer fields stay integers. "
        "'insert_node' (level 'gene') inserts 'node' at 'index'. 'remove_nodes' (level 'node') removes the selected nodes. 'insert_gene' (level "
        "'genome') inserts 'gene' at 'index'. The gene references (geneIndex) to genes behind it are shifted, the references inside the inserted "
        "gene are taken over unchanged. 'replace_gene' (level 'gene') replaces the selected genes. 'remove_genes' (level 'gene') removes the "
        "selected genes and the constructors building them, but at least one gene must remain. Instead of 'node' or 'gene', 'from' takes a node or "
        "gene from a template genome.\n"
        "The modified genomes are validated and corrected. Genomes that are shared with creatures not selected by 'where' are copied first, so "
        "that only the selected creatures change. Cells that are already constructed keep their properties, the changes take effect in cells "
        "constructed afterwards, e.g. in offspring. Inserting or removing genes and nodes renumbers them, while cells that are already built keep "
        "their gene and node indices, so a construction in progress may continue differently. Run with dry_run first to see what would change. "
        "With restrict_to_selection, the selection including the connected cell networks is replaced by the modified objects as in "
        "apply_mass_operations, otherwise the whole world is modified, which resets the selection.";

    auto constexpr SummaryIntroduction =
        "Summarizes the genomes of the creatures selected by 'where', which accepts the same filters as in mass_edit_genomes: the numbers of "
        "creatures, genomes and lineages, the largest lineages, the numbers of genes and nodes, the cell types and colors of the nodes and "
        "statistics of the values at the given 'fields'. By default each genome counts once in these statistics, regardless of how many creatures "
        "share it, which describes the genetic variety. With count_per_creature each creature counts, which describes shares of the population. "
        "Useful to explore a population and to check a filter before mass_edit_genomes. ";

    // The rule "exactly one of" is stated in words, because the schema of the template marks none
    // of its three sources as required.
    auto constexpr FromDescription =
        "Instead of 'node' or 'gene': takes the node or gene from a template genome given by exactly one of 'genome', 'genome_file_path' and "
        "'genome_of_object_id'";

    // Takes the schema by value and returns it, so a freshly built one can be passed through in a
    // single expression. A description that is already there is replaced.
    boost::json::object withDescription(boost::json::object schema, std::string const& description)
    {
        schema["description"] = description;
        return schema;
    }

    // The level goes into the texts alone; the properties are the same for genome, gene and node.
    // The schema requires just the path, and that a condition has exactly one comparison is said
    // in the description. For example, {"path": "color", "in": [2, 5]} holds for a node of color 5
    // and fails for one of color 3.
    boost::json::object createConditionsSchema(std::string const& level)
    {
        boost::json::object properties;
        properties["path"] = McpArguments::createStringProperty("Path relative to the " + level);
        properties["eq"] = McpArguments::createAnyProperty("Equal to this value");
        // Not the mere opposite of 'eq', as the text says. If a path with '*' yields the values 1
        // and 2, 'eq' 1 holds because one value matches, 'ne' 1 fails for the same reason and 'ne'
        // 3 holds. Where the path does not exist, 'ne' fails as well.
        properties["ne"] = McpArguments::createAnyProperty("The path exists and no value is equal to this value");
        properties["lt"] = McpArguments::createNumberProperty("Less than");
        properties["le"] = McpArguments::createNumberProperty("Less than or equal to");
        properties["gt"] = McpArguments::createNumberProperty("Greater than");
        properties["ge"] = McpArguments::createNumberProperty("Greater than or equal to");
        properties["in"] = McpArguments::createArrayProperty("Equal to one of these values", McpArguments::createAnyProperty("Value"), 1);
        properties["exists"] = McpArguments::createBooleanProperty(
            "Whether the path exists with a value other than null, e.g. 'cellType.sensor' exists only for sensor nodes and 'constructor' only for "
            "nodes with a constructor");
        return McpArguments::createArrayProperty(
            "Conditions on the fields of the " + level
                + ", all of them must hold. Each condition has a path and exactly one comparison, which holds if one of the values at the path fulfills it.",
            McpArguments::createObjectSchema(std::move(properties), {"path"}),
            1);
    }

    // Used at two places, as 'has_gene' of a creature filter and as 'gene' of a node filter, which
    // is why the description comes from the caller. No property is required, so an empty filter is
    // valid for the schema.
    boost::json::object createGeneFilterSchema(std::string const& description)
    {
        boost::json::object properties;
        properties["indices"] = McpArguments::createArrayProperty("Gene indices, 0 is the root gene", McpArguments::createIntegerProperty("Gene index", 0), 1);
        properties["min_nodes"] = McpArguments::createIntegerProperty("Minimum number of nodes of a gene", 0);
        properties["max_nodes"] = McpArguments::createIntegerProperty("Maximum number of nodes of a gene", 0);
        properties["names"] = McpArguments::createArrayProperty("Gene names", McpArguments::createStringProperty("Gene name"), 1);
        // Declared as a plain object that refers to the description of another filter. Building
        // the full node filter here would never end, because createNodeFilterSchema calls this
        // function for its 'gene' property.
        properties["has_node"] = McpArguments::createObjectProperty(
            "Genes containing a node that matches this node filter, see 'has_node' of the tool's 'where'");
        properties["conditions"] = createConditionsSchema("gene");
        return withDescription(McpArguments::createObjectSchema(std::move(properties), {}), description);
    }

    // Combines criteria of the node itself with a filter for the gene around it, e.g. the nodes
    // with index 0 in genes that have at least 3 nodes: {"indices": [0], "gene": {"min_nodes":
    // 3}}.
    boost::json::object createNodeFilterSchema(std::string const& description)
    {
        boost::json::object properties;
        properties["gene"] = createGeneFilterSchema("Nodes in genes matching this gene filter");
        // Indices count within a gene, so index 0 alone matches the first node of several genes.
        // Adding 'gene' with its own indices narrows this down to one place.
        properties["indices"] = McpArguments::createArrayProperty("Node indices within the gene", McpArguments::createIntegerProperty("Node index", 0), 1);
        // The names are asked from the service that belongs to mass editing instead of being
        // listed here, so the schema does not need a change when a cell type is added there.
        properties["cell_types"] = McpArguments::createArrayProperty(
            "Cell types", McpArguments::createEnumProperty("Cell type", GenomeMassEditService::get().getCellTypeNames()), 1);
        properties["colors"] = createColorIndicesProperty("Node colors");
        properties["has_constructor"] = McpArguments::createBooleanProperty("Whether the node has a constructor");
        properties["conditions"] = createConditionsSchema("node");
        return withDescription(McpArguments::createObjectSchema(std::move(properties), {}), description);
    }

    // The texts speak of one corner and its opposite, so an agent need not know which one is the
    // lower left. The four coordinates are required together, as a part of them describes no
    // rectangle.
    boost::json::object createAreaSchema()
    {
        boost::json::object properties;
        properties["x1"] = McpArguments::createNumberProperty("X coordinate of one corner");
        properties["y1"] = McpArguments::createNumberProperty("Y coordinate of one corner");
        properties["x2"] = McpArguments::createNumberProperty("X coordinate of the opposite corner");
        properties["y2"] = McpArguments::createNumberProperty("Y coordinate of the opposite corner");
        return withDescription(
            McpArguments::createObjectSchema(std::move(properties), {"x1", "y1", "x2", "y2"}), "Creatures with at least one cell inside this rectangle");
    }

    // Mixes criteria of the creature, such as its cells or generation, with criteria of its
    // genome. They are joined by "and", so another criterion can just narrow the choice. Since
    // creatures are what is selected, a genome shared by a matching and a non-matching creature is
    // reached through the matching one.
    boost::json::object createCreatureFilterSchema()
    {
        boost::json::object properties;
        properties["creature_ids"] = McpArguments::createIdArrayProperty("Creature ids", 1);
        properties["object_ids"] = McpArguments::createIdArrayProperty("Creatures to which these cells belong", 1);
        properties["genome_ids"] = McpArguments::createIdArrayProperty("Genome ids", 1);
        properties["lineage_ids"] = McpArguments::createArrayProperty("Lineage ids", McpArguments::createIntegerProperty("Lineage id"), 1);
        // Looks at the built cells, whereas node_colors looks at the genome. The two can differ:
        // after an edit of the node colors, cells that are already constructed keep their old
        // color.
        properties["cell_colors"] = createColorIndicesProperty("Creatures with at least one cell of these colors");
        properties["node_colors"] = createColorIndicesProperty("Genomes with at least one node of these colors");
        properties["min_cells"] = McpArguments::createIntegerProperty("Minimum number of cells of a creature", 0);
        properties["max_cells"] = McpArguments::createIntegerProperty("Maximum number of cells of a creature", 0);
        properties["min_generation"] = McpArguments::createIntegerProperty("Minimum generation", 0);
        properties["max_generation"] = McpArguments::createIntegerProperty("Maximum generation", 0);
        properties["mutation_states"] = McpArguments::createArrayProperty(
            "Mutation states: with 'not_mutated' the genome is copied and mutated before the creature constructs its next offspring, with 'mutated' "
            "the offspring receive the current genome",
            McpArguments::createEnumProperty("Mutation state", {"not_mutated", "mutated"}),
            1);
        properties["area"] = createAreaSchema();
        properties["genome_names"] = McpArguments::createArrayProperty("Genome names", McpArguments::createStringProperty("Genome name"), 1);
        // The deepest nesting of the schema: creature filter, node filter and, within it, the gene
        // filter. There it stops, as the gene filter describes its own 'has_node' in words.
        properties["has_node"] = createNodeFilterSchema("Genomes containing a node that matches this node filter");
        properties["has_gene"] = createGeneFilterSchema("Genomes containing a gene that matches this gene filter");
        // Takes a cell as an example instead of a genome id. What is compared is the structure, so
        // genomes with the same cell types but other parameter values still count as similar.
        properties["similar_to_object_id"] = McpArguments::createIdProperty(
            "Genomes with the same structure as the genome of the creature of this cell: the same number of genes and nodes and at each node "
            "position the same cell type and whether there is a constructor");
        // Has a meaning just together with similar_to_object_id, which the schema does not
        // enforce. With the default 0 the node positions must agree throughout; with 2, a genome
        // that deviates at two positions still matches and one that deviates at three does not.
        properties["max_node_differences"] = McpArguments::createIntegerProperty(
            "Number of node positions that may differ for similar_to_object_id. Default: 0", 0);
        properties["conditions"] = createConditionsSchema("genome");
        return withDescription(
            McpArguments::createObjectSchema(std::move(properties), {}),
            "Selects the creatures and thereby their genomes. All given criteria must hold. Without 'where' all creatures in the scope are selected.");
    }

    // One flat schema serves all operations, so just 'level' and 'op' are required and the other
    // properties say in their text which operation they belong to. A complete edit is for example
    // {"level": "node", "op": "scale", "path": "cellType.sensor.maxRange", "factor": 2}, which
    // turns a range of 10 into 20 and skips nodes without a sensor.
    boost::json::object createEditSchema()
    {
        boost::json::object mapEntry;
        mapEntry["from"] = McpArguments::createAnyProperty("Value to replace");
        mapEntry["to"] = McpArguments::createAnyProperty("New value");

        // Describes where a ready-made node or gene is taken from: one source of a genome plus the
        // indices into it. With both indices left out, the first node of the root gene is meant
        // for 'insert_node', and the root gene itself for the gene operations.
        boost::json::object templateProperties;
        templateProperties["genome"] = McpArguments::createObjectProperty("Template genome in JSON format");
        templateProperties["genome_file_path"] = McpArguments::createStringProperty("Absolute path of a template genome file (*.genome)");
        templateProperties["genome_of_object_id"] = McpArguments::createIdProperty("Id of a cell whose creature's genome is the template");
        templateProperties["gene_index"] = McpArguments::createIntegerProperty("Gene of the template. Default: 0", 0);
        templateProperties["node_index"] = McpArguments::createIntegerProperty("Node of the template gene for 'insert_node'. Default: 0", 0);

        boost::json::object properties;
        properties["level"] = McpArguments::createEnumProperty("Level the edit works on", {"genome", "gene", "node"});
        // Left open as an object, because its form depends on the value of 'level': a gene filter
        // for genes, a node filter for nodes. The text points to the full schemas inside the
        // creature filter, which saves repeating them for each edit. createFieldSchema does the
        // same.
        properties["where"] = McpArguments::createObjectProperty(
            "Restricts the edit: for the level 'gene' a gene filter as in 'where.has_gene', for the level 'node' a node filter as in 'where.has_node'. "
            "Default: all genes or nodes");
        properties["op"] = McpArguments::createEnumProperty("Operation, see the tool description", getOperationNames());
        properties["path"] = McpArguments::createStringProperty(
            "Path relative to the level, e.g. 'cellType.sensor.maxRange' for a node or 'mutationRates.addNodeMutation.nodeProbability' for a genome");
        // Accepts any JSON type, as the operations expect different ones: a number for 'add', an
        // object for 'patch' and whatever fits the path for 'set'.
        properties["value"] = McpArguments::createAnyProperty(
            "For 'set' the new value, for 'add' the number to add and for 'patch' an object in the JSON format of the level");
        properties["factor"] = McpArguments::createNumberProperty("For 'scale'");
        // Neither bound is required here, since 'clamp' may be given one of them: with just 'min'
        // 0, the value -3 becomes 0 and 7 stays.
        properties["min"] = McpArguments::createNumberProperty("For 'clamp' and 'randomize'");
        properties["max"] = McpArguments::createNumberProperty("For 'clamp' and 'randomize'");
        properties["values"] = McpArguments::createArrayProperty(
            "For 'randomize': values to choose from instead of 'min' and 'max'", McpArguments::createAnyProperty("Value"), 1);
        // Decides how many values share a draw. When the colors of nodes are randomized with
        // 'genome', the selected nodes of a genome get one common color; with 'gene' the color can
        // differ between genes, and with 'value' from node to node.
        properties["per"] = McpArguments::createEnumProperty(
            "For 'randomize' and 'jitter': draw a random number for each value (default) or once per node, gene or genome",
            {"value", "node", "gene", "genome"});
        properties["sigma"] = McpArguments::createNumberProperty("For 'jitter': standard deviation of the added noise", 0.0);
        // A list of pairs instead of a JSON object, whose keys could be strings only, while the
        // value to replace may be a number or another type. Both members of a pair are required.
        properties["map"] = McpArguments::createArrayProperty(
            "For 'remap': replacements, e.g. [{\"from\": 2, \"to\": 5}]", McpArguments::createObjectSchema(std::move(mapEntry), {"from", "to"}), 1);
        properties["node"] = McpArguments::createObjectProperty("For 'insert_node': the node in JSON format, omitted fields take their default values");
        properties["gene"] = McpArguments::createObjectProperty(
            "For 'insert_gene' and 'replace_gene': the gene in JSON format, omitted fields take their default values");
        properties["from"] = withDescription(McpArguments::createObjectSchema(std::move(templateProperties), {}), FromDescription);
        // The lower bound 0 is right for nodes, which may be inserted at the front. For genes the
        // text demands at least 1, because index 0 is the root gene; one property serves both
        // operations, so the schema can't tell them apart.
        properties["index"] = McpArguments::createIntegerProperty(
            "For 'insert_node' and 'insert_gene': position of the inserted node or gene, at least 1 for genes. Default: at the end", 0);
        return McpArguments::createObjectSchema(std::move(properties), {"level", "op"});
    }

    // Names a value for the statistics. Unlike in an edit, the path is required, since without it
    // there is nothing to evaluate, while 'where' remains optional and restricts the genes or
    // nodes that are looked at.
    boost::json::object createFieldSchema()
    {
        boost::json::object properties;
        properties["level"] = McpArguments::createEnumProperty("Level of the field", {"genome", "gene", "node"});
        properties["where"] = McpArguments::createObjectProperty(
            "For the level 'gene' a gene filter, for the level 'node' a node filter, as in mass_edit_genomes");
        properties["path"] = McpArguments::createStringProperty("Path relative to the level, e.g. 'cellType.sensor.maxRange' for a node");
        return McpArguments::createObjectSchema(std::move(properties), {"level", "path"});
    }
}

McpGenomeEditTools& McpGenomeEditTools::get()
{
    static McpGenomeEditTools instance;
    return instance;
}

// Stores the context as a plain pointer for the handlers, so this has to run before the tools are
// called and the context must outlive them. A second call replaces the context and builds the
// descriptions again.
std::vector<McpTool> McpGenomeEditTools::getTools(McpToolContext& context)
{
    _context = &context;

    McpToolFactory factory(*this);

    // Built once and copied into both tools, so that scope and default agree. As the default is
    // true, an agent has to ask explicitly for the whole world.
    auto restrictToSelection = McpArguments::createBooleanProperty(
        "Only consider the creatures in the selection including the connected cell networks. Otherwise all creatures in the world are considered. "
        "Default: true");

    boost::json::object massEditProperties;
    massEditProperties["restrict_to_selection"] = restrictToSelection;
    massEditProperties["where"] = createCreatureFilterSchema();
    massEditProperties["edits"] = McpArguments::createArrayProperty("Edits applied in this order", createEditSchema(), 1);
    massEditProperties["dry_run"] = McpArguments::createBooleanProperty("Only report what would change without changing anything. Default: false");
    // A guard against a filter that matches more than expected: with 20, an edit that would modify
    // 21 genomes changes nothing. The lower bound 0 is allowed and lets no modification through.
    massEditProperties["max_genomes"] = McpArguments::createIntegerProperty("Change nothing if more genomes would be modified", 0);

    boost::json::object summaryProperties;
    summaryProperties["restrict_to_selection"] = restrictToSelection;
    summaryProperties["where"] = createCreatureFilterSchema();
    summaryProperties["fields"] = McpArguments::createArrayProperty("Fields whose values are evaluated", createFieldSchema(), 1);
    // Matters for genomes with many bearers: one that 50 creatures share counts once by default
    // and 50 times with this option, so a dominant lineage then outweighs the rare ones.
    summaryProperties["count_per_creature"] = McpArguments::createBooleanProperty(
        "Count each creature instead of each genome in the statistics of genes, nodes and fields. Default: false");

    // Both tools are asynchronous, so their handlers report through a completion. The first text
    // of each description is wrapped in std::string, because the constants are character pointers,
    // which can't be joined with '+'. An edit requires 'edits'; a summary can be called without
    // arguments and then covers the creatures in the selection.
    return {
        factory.createAsyncTool(
            "mass_edit_genomes",
            std::string(MassEditIntroduction) + PathsAndPatches + MassEditOperations,
            std::move(massEditProperties),
            {"edits"},
            &McpGenomeEditTools::massEditGenomes),
        factory.createAsyncTool(
            "summarize_genomes", std::string(SummaryIntroduction) + PathsAndPatches, std::move(summaryProperties), {}, &McpGenomeEditTools::summarizeGenomes),
    };
}
