/*
 * Exercises the genome tools through the server on a small world whose contents are known exactly:
 * listing, summarizing, mass editing, reading, saving, creating seeds and injecting. A test sends
 * JSON arguments, compares the reply word for word in most cases and then reads the world back to
 * see what was written. Expected ids are looked up in a snapshot of the world, taken before the
 * call where the call changes it. Calls that must fail go through a shared check that also
 * compares genomes and creatures before and after. Tools that work on the selection depend on an
 * earlier call having selected something, since the set-up selects nothing.
 */
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Network/McpArguments.h"

#include "GenomeTestWorld.h"
#include "McpToolsTestSupport.h"

using namespace GenomeTestWorld;

namespace
{
    // The text must be a JSON object; an array or a plain value has no place as the arguments of a
    // tool.
    boost::json::object arguments(std::string const& json)
    {
        return boost::json::parse(json).as_object();
    }

    struct RefusedCall
    {
        std::string tool;
        // JSON text, parsed only when the call is made.
        std::string arguments;
        std::string message;
    };
}

// The paused 100 x 80 world holds genome "alpha" (root gene: base node colour 1, muscle node colour 2 building
// gene 1; gene "arm": sensor node colour 3) carried by creatures 0 (lineage 5, two cells) and 1 (lineage 6),
// genome "beta" (one gene "body" of three base nodes colour 4) carried by creature 2 (lineage 5), and a solid.
class McpGenomeToolsTest : public McpSessionTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, as the content built below is handed to its simulation at the
        // end.
        McpSessionTest::SetUp();
        ContentDesc content;
        auto alpha = createGenome(
            "alpha",
            {createGene("root", {createNode(BaseGenomeDesc(), 1), createNode(MuscleGenomeDesc(), 2, 1)}),
             createGene("arm", {createNode(SensorGenomeDesc(), 3)})});
        auto beta = createGenome(
            "beta", {createGene("body", {createNode(BaseGenomeDesc(), 4), createNode(BaseGenomeDesc(), 4), createNode(BaseGenomeDesc(), 4)})});
        // Both genomes are in place before the creatures refer to them by id. Alpha comes first,
        // which lets tests take _genomes[0] as alpha.
        content._genomes = {alpha, beta};
        addCreature(content, alpha._id, {{10, 10}, {11, 10}}, 1)._lineageId = 5;
        addCreature(content, alpha._id, {{50, 50}}, 2)._lineageId = 6;
        addCreature(content, beta._id, {{70, 40}}, 3)._lineageId = 5;
        // Objects 0 and 1 are the two cells of the first creature, because its cells were added
        // before the others.
        content.addConnection(content._objects[0]._id, content._objects[1]._id);
        // The solid belongs to no creature and serves as the object for which get_genome has
        // nothing to return.
        ObjectDesc solid;
        solid._pos = {30, 30};
        solid._type = SolidDesc();
        content._objects.emplace_back(solid);
        _simulationFacade->setSimulationData(content);
    }

    ContentDesc world() const { return _simulationFacade->getSimulationData(); }

    // The result refers into the content passed in, so that content must be a named variable that
    // lives on; a temporary world() would leave the reference dangling.
    GenomeDesc const& genomeOfCreature(ContentDesc const& content, int creatureIndex) const
    {
        return content.getGenomeRef(content._creatures.at(creatureIndex)._genomeId);
    }

    // Returns the first cell of the creature in the order of the objects. For creature 0, which
    // has two cells, this is also the one that the tools name as the example in their replies. The
    // result is 0 if the creature has no cell.
    uint64_t cellOfCreature(ContentDesc const& content, int creatureIndex) const
    {
        auto creatureId = content._creatures.at(creatureIndex)._id;
        for (auto const& object : content._objects) {
            if (auto cell = std::get_if<CellDesc>(&object._type); cell && cell->_creatureId == creatureId) {
                return object._id;
            }
        }
        return 0;
    }

    uint64_t solidId(ContentDesc const& content) const
    {
        for (auto const& object : content._objects) {
            if (std::holds_alternative<SolidDesc>(object._type)) {
                return object._id;
            }
        }
        return 0;
    }

    // Compares each message exactly and looks at the world once, after the last call. A change
    // made by a refused call is noticed, but the failure does not tell which call made it. Objects
    // are not compared, just genomes and creatures.
    void expectRefused(std::vector<RefusedCall> const& calls)
    {
        auto const before = world();
        for (auto const& call : calls) {
            EXPECT_EQ(call.message, callError(call.tool, arguments(call.arguments))) << call.tool << " " << call.arguments;
        }
        EXPECT_EQ(before._genomes, world()._genomes);
        EXPECT_EQ(before._creatures, world()._creatures);
    }
};

TEST_F(McpGenomeToolsTest, toolsAreListedWithTheirSchemas)
{
    // The list is requested in raw form because it is a method of the protocol itself and not a
    // tool call.
    auto reply = boost::json::parse(post(R"({"jsonrpc": "2.0", "id": 1, "method": "tools/list"})"));
    std::vector<std::string> names;
    boost::json::object massEdit;
    boost::json::object summary;
    for (auto const& tool : reply.at("result").at("tools").as_array()) {
        std::string name(tool.at("name").as_string());
        names.emplace_back(name);
        if (name == "mass_edit_genomes") {
            massEdit = tool.as_object();
        }
        if (name == "summarize_genomes") {
            summary = tool.as_object();
        }
    }
    // A missing name gets the position behind the last one. In the chain below it could then not
    // come before its successor, and the final check against the number of names covers
    // summarize_genomes, so the comparisons also prove that the tools exist.
    auto position = [&](std::string const& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(position("get_genome"), position("save_genome"));
    EXPECT_LT(position("save_genome"), position("create_seed"));
    EXPECT_LT(position("create_seed"), position("inject_genome"));
    EXPECT_LT(position("inject_genome"), position("mass_edit_genomes"));
    EXPECT_EQ(position("mass_edit_genomes") + 1, position("summarize_genomes"));
    EXPECT_LT(position("summarize_genomes"), static_cast<long>(names.size()));

    auto const& massEditDescription = massEdit.at("description").as_string();
    // The exact lengths pin the descriptions that agents read. Whoever rewords one has to update
    // its number here.
    EXPECT_EQ(2703, massEditDescription.size());
    EXPECT_EQ(953, summary.at("description").as_string().size());
    EXPECT_EQ(2, std::count(massEditDescription.begin(), massEditDescription.end(), '\n'));

    auto const& massEditSchema = massEdit.at("inputSchema").as_object();
    EXPECT_EQ(boost::json::parse(R"(["edits"])"), massEditSchema.at("required"));
    // Without required arguments the key is absent altogether, not present with an empty list. The
    // same holds for 'from' and 'where' below.
    EXPECT_FALSE(summary.at("inputSchema").as_object().contains("required"));
    auto const& edit = massEditSchema.at("properties").at("edits").at("items").as_object();
    EXPECT_EQ(boost::json::parse(R"(["level", "op"])"), edit.at("required"));
    EXPECT_EQ(
        boost::json::parse(
            R"(["patch", "set", "add", "scale", "clamp", "randomize", "jitter", "remap", "insert_node", "remove_nodes", "insert_gene", "replace_gene", "remove_genes"])"),
        edit.at("properties").at("op").at("enum"));
    EXPECT_EQ(boost::json::parse(R"(["value", "node", "gene", "genome"])"), edit.at("properties").at("per").at("enum"));
    EXPECT_FALSE(edit.at("properties").at("from").as_object().contains("required"));

    auto const& where = massEditSchema.at("properties").at("where").as_object();
    // Both tools take the same filter, so their schemas must not drift apart. The checks that
    // follow on the filter of mass_edit_genomes thereby hold for summarize_genomes as well.
    EXPECT_EQ(where, summary.at("inputSchema").at("properties").at("where").as_object());
    EXPECT_FALSE(where.contains("required"));
    auto const& cellTypes = where.at("properties").at("has_node").at("properties").at("cell_types").at("items").at("enum").as_array();
    EXPECT_EQ(14, cellTypes.size());
    EXPECT_EQ("base", cellTypes.front());
    EXPECT_EQ("void", cellTypes.back());
    // A condition inside has_node.gene is nested three levels deep, and its path starts at the
    // gene, not at the node or the genome; the schema has to say so.
    EXPECT_EQ(
        "Path relative to the gene",
        where.at("properties")
            .at("has_node")
            .at("properties")
            .at("gene")
            .at("properties")
            .at("conditions")
            .at("items")
            .at("properties")
            .at("path")
            .at("description"));
    // A count has a lower bound of 0 but no upper one, and the schema then leaves 'maximum' out.
    EXPECT_EQ(boost::json::value(0), where.at("properties").at("min_cells").at("minimum"));
    EXPECT_FALSE(where.at("properties").at("min_cells").as_object().contains("maximum"));
}

TEST_F(McpGenomeToolsTest, summaryOfAKnownWorld)
{
    auto content = world();
    // The fields cover the different outcomes: numbers, text limited to the first gene, a path
    // that one node alone has, a value of the genome itself, and a filter that matches no node.
    auto text = callText("summarize_genomes", arguments(R"({
        "restrict_to_selection": false,
        "fields": [
            {"level": "node", "path": "color"},
            {"level": "gene", "where": {"indices": [0]}, "path": "name"},
            {"level": "node", "path": "cellType.sensor.maxRange"},
            {"level": "genome", "path": "frontAngle"},
            {"level": "node", "where": {"cell_types": ["void"]}, "path": "color"}
        ]})"));
    // Each genome counts once. Alpha has 2 genes and beta 1, mean 1.5; both have 3 nodes. The
    // colours 1, 2, 3 and three times 4 add up to 18 over 6 nodes, mean 3. Equally frequent values
    // are listed in ascending order, "body" before "root" and 1 before 2. The name "arm" is
    // missing because index 0 picks the first genes.
    EXPECT_EQ(
        "3 creatures with 2 genomes in 2 lineages match the filter in the whole world. Each genome counts once in the following statistics."
        "\nLargest lineages: 5 (2 creatures), 6 (1 creature)"
        "\nGenes per genome: 1 to 2, mean 1.5"
        "\nNodes per genome: 3 to 3, mean 3"
        "\nNodes per cell type: base 4, muscle 1, sensor 1"
        "\nNodes per color: color 4: 3, color 1: 1, color 2: 1, color 3: 1"
        "\nfields[0] (node 'color'): 6 values, 6 numbers from 1 to 4, mean 3. Most frequent: 4 (3), 1 (1), 2 (1), 3 (1)."
        "\nfields[1] (gene 'name'): 2 values. Most frequent: \"body\" (1), \"root\" (1)."
        "\nfields[2] (node 'cellType.sensor.maxRange'): 1 value, 1 number from 255 to 255, mean 255. Most frequent: 255 (1)."
        "\nfields[3] (genome 'frontAngle'): 2 values, 2 numbers from 0 to 0, mean 0. Most frequent: 0 (2)."
        "\nfields[4] (node 'color'): no values, the path does not exist in the matching genomes, genes or nodes."
        "\nCells of example creatures with different genomes, e.g. for get_genome: "
            + std::to_string(cellOfCreature(content, 0)) + ", " + std::to_string(cellOfCreature(content, 2)),
        text);

    auto perCreature = callText(
        "summarize_genomes", arguments(R"({"restrict_to_selection": false, "count_per_creature": true, "where": {"lineage_ids": [5, 6]}})"));
    // Alpha now counts twice, for creatures 0 and 1: genes (2 + 2 + 1) / 3 = 1.667, base nodes 1 +
    // 1 + 3 = 5. Colour 4 stays at 3, since one creature alone carries beta. The example cells
    // still come one per genome, so creature 1 is not among them.
    EXPECT_EQ(
        "3 creatures with 2 genomes in 2 lineages match the filter in the whole world. Each creature counts once in the following statistics, i.e. "
        "a genome counts as often as creatures share it."
        "\nLargest lineages: 5 (2 creatures), 6 (1 creature)"
        "\nGenes per genome: 1 to 2, mean 1.667"
        "\nNodes per genome: 3 to 3, mean 3"
        "\nNodes per cell type: base 5, muscle 2, sensor 2"
        "\nNodes per color: color 4: 3, color 1: 2, color 2: 2, color 3: 2"
        "\nCells of example creatures with different genomes, e.g. for get_genome: "
            + std::to_string(cellOfCreature(content, 0)) + ", " + std::to_string(cellOfCreature(content, 2)),
        perCreature);

    // With no match the reply ends after its opening sentences; there is nothing to take a mean or
    // a range of.
    EXPECT_EQ(
        "0 creatures with 0 genomes in 0 lineages match the filter in the whole world. Each genome counts once in the following statistics.",
        callText("summarize_genomes", arguments(R"({"restrict_to_selection": false, "where": {"genome_names": ["nobody"]}})")));
}

TEST_F(McpGenomeToolsTest, aDryRunReportsAndChangesNothing)
{
    auto const before = world();
    // The limit of 1 genome is below the 2 that would change. A dry run reports this and goes on
    // to describe the edits, where a real run would be refused.
    auto text = callText("mass_edit_genomes", arguments(R"({
        "restrict_to_selection": false, "dry_run": true, "max_genomes": 1,
        "edits": [{"level": "node", "where": {"gene": {"indices": [0]}}, "op": "set", "path": "color", "value": 7}]})"));
    // Gene 0 has 2 nodes in alpha and 3 in beta, which gives 5 nodes, all with a colour other than
    // 7. The individual changes are shown for one genome, that of creature 0.
    EXPECT_EQ(
        "Dry run, nothing was changed. 3 creatures with 2 genomes in the whole world match the filter. The edits would modify 2 genomes. This "
        "exceeds max_genomes (1)."
        "\nedits[0] (node set 'color'): 5 nodes in 2 genomes matched, 5 values found at the path, 5 changed."
        "\nChanges of the genome of the creature with the cell "
            + std::to_string(cellOfCreature(before, 0))
            + ":"
              "\n  genes[0].nodes[0].color: 1 -> 7"
              "\n  genes[0].nodes[1].color: 2 -> 7",
        text);
    auto const after = world();
    EXPECT_EQ(before._genomes, after._genomes);
    EXPECT_EQ(before._creatures, after._creatures);
    // Neither a message nor a change of selection may reach the user, or the dry run would look
    // like an edit.
    EXPECT_TRUE(_context.messages.empty());
    EXPECT_EQ(0, _context.selectionChanges);
}

TEST_F(McpGenomeToolsTest, aSharedGenomeIsCopiedBeforeItIsEdited)
{
    auto const before = world();
    auto creatureId = before._creatures[0]._id;
    // The filter takes creature 0 alone, while creature 1 carries the same genome. Editing alpha
    // in place would change creature 1 too. The id is passed as a string.
    auto text = callText(
        "mass_edit_genomes",
        arguments(
            R"({"restrict_to_selection": false, "where": {"creature_ids": [")" + std::to_string(creatureId)
            + R"("]}, "edits": [{"level": "gene", "op": "scale", "path": "stiffness", "factor": 0.5}]})"));

    auto const after = world();
    // Alpha, beta and the new copy. Alpha stays because creature 1 still uses it.
    ASSERT_EQ(3, after._genomes.size());
    auto const& copy = genomeOfCreature(after, 0);
    auto const& original = genomeOfCreature(before, 0);
    EXPECT_NE(original._id, copy._id);
    EXPECT_FLOAT_EQ(0.5f, copy._genes[1]._stiffness);
    // This comparison includes the id, so creature 1 keeps the very same genome and not an equal
    // copy.
    EXPECT_EQ(original, genomeOfCreature(after, 1));
    // The cell is looked up in the world before the edit and the genome id in the one after it,
    // since the copy gets its id only during the call.
    EXPECT_EQ(
        "Modified 1 genome. 1 creature with 1 genome in the whole world match the filter. 1 genome were copied first since creatures outside the "
        "filter share them."
        "\nedits[0] (gene scale 'stiffness'): 2 genes in 1 genome matched, 2 values found at the path, 2 changed."
        "\nChanges of genome "
            + std::to_string(copy._id) + " of the creature with the cell " + std::to_string(cellOfCreature(before, 0))
            + ":"
              "\n  genes[0].stiffness: 1 -> 0.5"
              "\n  genes[1].stiffness: 1 -> 0.5",
        text);
    EXPECT_EQ(std::vector<std::string>{"1 genome edited"}, _context.messages);
    EXPECT_EQ(1, _context.selectionChanges);
}

TEST_F(McpGenomeToolsTest, theEditedSelectionReplacesTheSelectedObjects)
{
    // The area holds just the two cells of creature 0, at x = 10 and 11. The solid at (30, 30) and
    // the other creatures lie outside.
    callText("select_area", arguments(R"({"x1": 0, "y1": 0, "x2": 20, "y2": 20})"));
    // Without restrict_to_selection the tool keeps to the selection. The reply then says that the
    // modified objects are selected and leaves out the genome's id and cell.
    auto text = callText("mass_edit_genomes", arguments(R"({"edits": [{"level": "genome", "op": "set", "path": "name", "value": "selected"}]})"));
    EXPECT_EQ(
        "Modified 1 genome. 1 creature with 1 genome in the selection match the filter. The modified objects are selected."
        "\nedits[0] (genome set 'name'): 1 genome matched, 1 value found at the path, 1 changed."
        "\nChanges of one genome:"
        "\n  name: \"alpha\" -> \"selected\"",
        text);

    auto const after = world();
    for (auto const& object : after._objects) {
        auto cell = std::get_if<CellDesc>(&object._type);
        // The solid has no creature to look up.
        if (!cell) {
            continue;
        }
        auto const& creature = after.getCreatureRef(cell->_creatureId);
        auto const& name = after.getGenomeRef(creature._genomeId)._name;
        // Cells are told apart by position, so that the check relies neither on ids nor on the
        // order of the objects after the edit. Creature 1 at x = 50 shares alpha with the edited
        // creature and must keep the old name; creature 2 at x = 70 has beta.
        EXPECT_EQ(object._pos.x < 20 ? "selected" : (object._pos.x < 60 ? "alpha" : "beta"), name);
    }
}

TEST_F(McpGenomeToolsTest, editsThatChangeNothingWriteNothing)
{
    // Two ways to have no effect: a filter that no gene meets, and an addition of 0. Matched nodes
    // and found values differ in the second edit, because 6 nodes match but a single one is a
    // sensor and has the path.
    auto text = callText("mass_edit_genomes", arguments(R"({"restrict_to_selection": false,
        "edits": [{"level": "gene", "where": {"names": ["nowhere"]}, "op": "remove_genes"}, {"level": "node", "op": "add", "path": "cellType.sensor.maxRange", "value": 0}]})"));
    EXPECT_EQ(
        "No genome was changed. 3 creatures with 2 genomes in the whole world match the filter."
        "\nedits[0] (gene remove_genes): no matching genes."
        "\nedits[1] (node add 'cellType.sensor.maxRange'): 6 nodes in 2 genomes matched, 1 value found at the path, 0 changed.",
        text);
    // No message is shown, as nothing was written.
    EXPECT_TRUE(_context.messages.empty());
}

TEST_F(McpGenomeToolsTest, aRefusedMassEditLeavesARunningSimulationRunning)
{
    _simulationFacade->runSimulation();
    // A creature of the running world may die before the call, so the count is left open.
    EXPECT_THAT(
        callError(
            "mass_edit_genomes",
            arguments(R"({"restrict_to_selection": false, "max_genomes": 0, "edits": [{"level": "genome", "op": "set", "path": "name", "value": "x"}]})")),
        ::testing::MatchesRegex("The edits would modify [12] genomes?, more than max_genomes \\(0\\)\\. Nothing was changed\\."));
    // The tool must not leave the simulation paused when it refuses. The test pauses it itself
    // afterwards, before reading the genomes.
    EXPECT_TRUE(_simulationFacade->isSimulationRunning());
    _simulationFacade->pauseSimulation();
    // The loop keeps the temporary world alive, since it binds to a member of it.
    for (auto const& genome : world()._genomes) {
        EXPECT_NE("x", genome._name);
    }
}

// Messages begin with the place of the mistake, such as "edits[0]: where: ", and list what is
// allowed, so that an agent can correct the call. Names are matched exactly: 'Mutated', 'Scale'
// and 'Node' are refused although their lower-case forms exist.
TEST_F(McpGenomeToolsTest, badArgumentsAreReportedWithTheirPlace)
{
    // Shared start of the edits on gene level, joined with the raw strings below; its trailing
    // comma and space belong to the JSON.
    std::string const levelGene = R"("level": "gene", )";
    // Nothing is selected here, which shows the order of the checks. The entry [{}] is no valid
    // edit, yet the mistake in 'where' is the one reported, so the filter is read before the
    // edits. Malformed arguments in turn are reported ahead of the empty selection. Mistakes that
    // show up later, such as a minimum above the maximum or an unknown path, need
    // restrict_to_selection set to false to be reached at all. The genome id in the last edit case
    // is read before the first call is made.
    expectRefused({
        {"mass_edit_genomes",
         R"({"edits": [{"level": "genome", "op": "set", "path": "name", "value": "x"}]})",
         "Nothing is selected. Select creatures with select_area or select_at first, or set restrict_to_selection to false."},
        {"mass_edit_genomes",
         R"({"dry_run": true, "edits": [{"level": "genome", "op": "set", "path": "name", "value": "x"}]})",
         "Nothing is selected. Select creatures with select_area or select_at first, or set restrict_to_selection to false."},
        {"mass_edit_genomes", R"({"edits": []})", "'edits' needs at least 1 entry."},
        {"mass_edit_genomes", R"({"where": [], "edits": [{}]})", "where: 'where' must be an object."},
        {"mass_edit_genomes",
         R"({"where": {"creature_id": 1}, "edits": [{}]})",
         "where: Unknown argument 'creature_id', allowed are: creature_ids, object_ids, genome_ids, lineage_ids, cell_colors, node_colors, "
         "min_cells, max_cells, min_generation, max_generation, mutation_states, area, genome_names, has_node, has_gene, similar_to_object_id, "
         "max_node_differences and conditions."},
        {"mass_edit_genomes",
         R"({"where": {"has_node": {"cell_type": ["base"]}}, "edits": [{}]})",
         "where: has_node: Unknown argument 'cell_type', allowed are: gene, indices, cell_types, colors, has_constructor and conditions."},
        {"mass_edit_genomes",
         R"({"where": {"mutation_states": ["Mutated"]}, "edits": [{}]})",
         "where: Unknown mutation state 'Mutated', allowed are: not_mutated and mutated."},
        {"mass_edit_genomes", R"({"where": {"mutation_states": []}, "edits": [{}]})", "where: 'mutation_states' must be a non-empty array of strings."},
        {"mass_edit_genomes", R"({"where": {"max_node_differences": 1}, "edits": [{}]})", "where: 'max_node_differences' requires 'similar_to_object_id'."},
        {"mass_edit_genomes", R"({"where": {"similar_to_object_id": "123456789"}, "edits": [{}]})", "where: There is no object with id 123456789."},
        {"mass_edit_genomes",
         R"({"where": {"conditions": [{"path": "name", "eq": "a", "lt": 1}]}, "edits": [{}]})",
         "where: A condition needs exactly one of 'eq', 'ne', 'lt', 'le', 'gt', 'ge', 'in' and 'exists'."},
        {"mass_edit_genomes", R"({"where": {"conditions": [{"path": "name.", "eq": "a"}]}, "edits": [{}]})", "where: Invalid path 'name.': empty field name."},
        {"mass_edit_genomes", R"({"edits": [{"op": "scale", "path": "stiffness", "factor": 2}]})", "edits[0]: Missing argument 'level'."},
        {"mass_edit_genomes", R"({"edits": [{"level": "genes", "op": "scale"}]})", "edits[0]: Unknown level 'genes', allowed are: genome, gene and node."},
        {"mass_edit_genomes",
         "{\"edits\": [{" + levelGene + R"("op": "Scale"}]})",
         "edits[0]: Unknown operation 'Scale', allowed are: patch, set, add, scale, clamp, randomize, jitter, remap, insert_node, remove_nodes, "
         "insert_gene, replace_gene and remove_genes."},
        {"mass_edit_genomes",
         "{\"edits\": [{" + levelGene + R"("op": "scale", "path": "stiffness", "factor": 2, "sigma": 1, "where": 5}]})",
         "edits[0]: Unknown argument 'sigma', allowed are: level, where, op, path and factor."},
        {"mass_edit_genomes",
         R"({"edits": [{"level": "genome", "op": "set", "path": "applyMetaMutations", "value": true, "where": {}}]})",
         "edits[0]: The level 'genome' has no 'where', whole genomes are selected by the 'where' of the tool."},
        {"mass_edit_genomes", "{\"edits\": [{" + levelGene + R"("op": "remove_genes", "where": 5}]})", "edits[0]: 'where' must be an object."},
        {"mass_edit_genomes",
         "{\"edits\": [{" + levelGene + R"("op": "remove_genes", "where": {"min_node": 1}}]})",
         "edits[0]: where: Unknown argument 'min_node', allowed are: indices, names, min_nodes, max_nodes, has_node and conditions."},
        {"mass_edit_genomes", "{\"edits\": [{" + levelGene + R"("op": "scale", "path": "stiffness", "factor": "2"}]})", "edits[0]: 'factor' must be a number."},
        {"mass_edit_genomes",
         "{\"edits\": [{" + levelGene + R"("op": "scale", "path": "stiffness", "factor": null}]})",
         "edits[0]: 'factor' must be a number."},
        {"mass_edit_genomes",
         "{\"edits\": [{" + levelGene + R"("op": "scale", "path": "stiffness[", "factor": 2}]})",
         "edits[0]: Invalid path 'stiffness[': '[' without ']'."},
        {"mass_edit_genomes",
         R"({"edits": [{"level": "genome", "op": "insert_gene", "gene": {}, "index": -1}]})",
         "edits[0]: 'index' must be between 0 and 2147483647."},
        {"mass_edit_genomes",
         R"({"edits": [{"level": "node", "op": "randomize", "path": "color", "values": []}]})",
         "edits[0]: 'values' must be a non-empty array."},
        {"mass_edit_genomes",
         R"({"edits": [{"level": "node", "op": "randomize", "path": "color", "values": {}}]})",
         "edits[0]: 'values' must be a non-empty array."},
        {"mass_edit_genomes",
         R"({"edits": [{"level": "node", "op": "jitter", "path": "color", "sigma": 1, "per": "Node"}]})",
         "edits[0]: Unknown value 'Node' of 'per', allowed are: value, node, gene and genome."},
        {"mass_edit_genomes", R"({"edits": [{"level": "node", "op": "remap", "path": "color", "map": []}]})", "edits[0]: 'map' needs at least 1 entry."},
        {"mass_edit_genomes",
         R"({"edits": [{"level": "node", "op": "remap", "path": "color", "map": [{"from": 2, "to": 5, "by": 1}]}]})",
         "edits[0]: Unknown argument 'by', allowed are: from and to."},
        {"mass_edit_genomes",
         "{\"edits\": [{" + levelGene + R"("op": "insert_node", "node": {}, "from": {}}]})",
         "edits[0]: Give exactly one of 'node' and 'from'."},
        {"mass_edit_genomes", R"({"edits": [{"level": "genome", "op": "insert_gene"}]})", "edits[0]: Give exactly one of 'gene' and 'from'."},
        {"mass_edit_genomes",
         R"({"edits": [{"level": "genome", "op": "insert_gene", "from": {"node_index": 0}}]})",
         "edits[0]: Unknown argument 'node_index', allowed are: genome, genome_file_path, genome_of_object_id and gene_index."},
        {"mass_edit_genomes",
         R"({"edits": [{"level": "genome", "op": "insert_gene", "from": {"genome": {"genes": [{}]}, "gene_index": 3}}]})",
         "edits[0]: The template genome has no gene 3."},
        {"mass_edit_genomes",
         "{\"edits\": [{" + levelGene + R"("op": "insert_node", "from": {"genome": {"genes": [{"nodes": [{}]}]}, "node_index": 7}}]})",
         "edits[0]: The template gene has no node 7."},
        {"mass_edit_genomes",
         R"({"edits": [{"level": "genome", "op": "replace_gene", "from": {}}]})",
         "edits[0]: Give exactly one of 'genome', 'genome_file_path' and 'genome_of_object_id'."},
        {"mass_edit_genomes",
         R"({"restrict_to_selection": false, "edits": [{"level": "node", "op": "clamp", "path": "color", "min": 3, "max": 2}]})",
         "edits[0]: The minimum must not be greater than the maximum."},
        {"mass_edit_genomes",
         R"({"restrict_to_selection": false, "where": {"conditions": [{"path": "frontAngle", "lt": "1"}]}, "edits": [{"level": "gene", "op": "remove_genes"}]})",
         "The comparison of 'frontAngle' needs a number."},
        {"mass_edit_genomes",
         R"({"restrict_to_selection": false, "edits": [{"level": "gene", "op": "remove_genes"}]})",
         "The edits would remove all genes of genome " + std::to_string(world()._genomes[0]._id) + ". Nothing was changed."},
        {"summarize_genomes",
         R"({"fields": [{"level": "genome", "where": {}, "path": "name"}]})",
         "fields[0]: The level 'genome' has no 'where', whole genomes are selected by the 'where' of the tool."},
        {"summarize_genomes",
         R"({"fields": [{"level": "node", "path": "color", "filter": {}}]})",
         "fields[0]: Unknown argument 'filter', allowed are: level, where and path."},
        {"summarize_genomes",
         R"({"restrict_to_selection": false, "fields": [{"level": "node", "path": "color"}, {"level": "node", "path": "cellType.sensr"}]})",
         "fields[1]: Unknown path 'cellType.sensr': 'sensr' is not an alternative of 'cellType', allowed are: base, depot, sensor, generator, "
         "attacker, injector, muscle, defender, reconnector, detonator, digestor, memory, communicator and void."},
        {"summarize_genomes",
         R"({"restrict_to_selection": false, "where": {"min_generation": 5, "max_generation": 3}})",
         "The minimum generation must not be greater than the maximum."},
        {"summarize_genomes", "{}", "Nothing is selected. Select creatures with select_area or select_at first, or set restrict_to_selection to false."},
    });
}

TEST_F(McpGenomeToolsTest, getGenomeReadsTheGenomeOfACellsCreature)
{
    auto content = world();
    // The compact form leaves out frontAngle, which is 0 in this genome, while the complete form
    // contains it.
    auto compact = boost::json::parse(callText("get_genome", arguments(R"({"object_id": ")" + std::to_string(cellOfCreature(content, 2)) + "\"}")));
    EXPECT_EQ("beta", compact.at("name"));
    EXPECT_FALSE(compact.as_object().contains("frontAngle"));
    auto complete = boost::json::parse(
        callText("get_genome", arguments(R"({"complete": true, "object_id": ")" + std::to_string(cellOfCreature(content, 2)) + "\"}")));
    EXPECT_TRUE(complete.as_object().contains("frontAngle"));

    // One id that no object has, and one object that exists but carries no genome; the messages
    // differ so that an agent knows which of the two it met.
    expectRefused({
        {"get_genome", R"({"object_id": "987654321"})", "There is no object with id 987654321."},
        {"get_genome",
         R"({"object_id": ")" + std::to_string(solidId(content)) + "\"}",
         "The object " + std::to_string(solidId(content)) + " does not belong to a creature with a genome."},
    });
}

TEST_F(McpGenomeToolsTest, saveGenomeWritesFilesOnlyWhereAllowed)
{
    // The port tells the folders of servers running side by side apart.
    auto folder = std::filesystem::temp_directory_path() / ("kivo-genome-tools-" + std::to_string(_port));
    std::filesystem::create_directories(folder);
    // The path is put into the JSON text as it is, so it must not contain quotation marks or
    // backslashes.
    auto path = (folder / "alpha.genome").string();
    auto cell = std::to_string(cellOfCreature(world(), 0));

    // The first call needs no 'overwrite' because the file does not exist yet. The second replaces
    // it, and the smaller number of genes shows that the new genome was taken.
    EXPECT_EQ(
        "Saved the genome with 2 genes to '" + path + "'.",
        callText("save_genome", arguments(R"({"file_path": ")" + path + R"(", "genome_of_object_id": ")" + cell + "\"}")));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(
        "Saved the genome with 1 gene to '" + path + "'.",
        callText("save_genome", arguments(R"({"file_path": ")" + path + R"(", "overwrite": true, "genome": {"genes": [{}]}})")));

    // The file at the path exists by now, so leaving out 'overwrite' is enough to be refused. The
    // ending is matched with its case and must come last. A genome given as null counts as not
    // given, hence two nulls fail just as two sources do.
    expectRefused({
        {"save_genome", R"({"file_path": ")" + path + R"(", "genome": {}})", "The file '" + path + "' already exists. Set 'overwrite' to replace it."},
        {"save_genome", R"({"file_path": ")" + (folder / "a.GENOME").string() + R"(", "genome": {}})", "The file name must end with '.genome'."},
        {"save_genome", R"({"file_path": ")" + (folder / "a.genome.txt").string() + R"(", "genome": {}})", "The file name must end with '.genome'."},
        {"save_genome",
         R"({"file_path": ")" + (folder / "b.genome").string() + R"(", "genome": {}, "genome_of_object_id": ")" + cell + "\"}",
         "Give exactly one of 'genome', 'genome_file_path' and 'genome_of_object_id'."},
        {"save_genome",
         R"({"file_path": ")" + (folder / "b.genome").string() + R"(", "genome": null, "genome_file_path": null})",
         "Give exactly one of 'genome', 'genome_file_path' and 'genome_of_object_id'."},
        {"save_genome",
         R"({"file_path": ")" + (folder / "b.genome").string() + R"(", "genome_file_path": ")" + (folder / "missing.genome").string() + "\"}",
         "The file '" + (folder / "missing.genome").string() + "' does not exist."},
        {"save_genome",
         R"({"file_path": ")" + (folder / "c.genome").string() + R"(", "genome": {"frontAngle": 1e39}})",
         "'frontAngle' must be at most the largest float, 3.4028235e+38."},
    });
    // The value 1e39 does not fit a float. The refusal has to come before the file is opened, or
    // an empty or partial one would remain.
    EXPECT_FALSE(std::filesystem::exists(folder / "c.genome"));
    std::filesystem::remove_all(folder);
}

TEST_F(McpGenomeToolsTest, seedsAreCreatedAndGenomesInjected)
{
    expectRefused({
        {"inject_genome", R"({"genome": 5})", "'genome' must be an object."},
        {"inject_genome", R"({"genome": {"genes": []}})", "The genome has no genes."},
        {"inject_genome", R"({"genome": {"genes": [{"nodes": [{}]}]}})", "No creature is selected. Select creatures with select_area or select_at first."},
        {"create_seed",
         R"({"x": 100, "y": 5, "genome": {"genes": [{"nodes": [{}]}]}})",
         "The position (100.0, 5.0) of 'x' and 'y' lies outside the world of size 100 x 80; as a float, x is 100, and the world holds x from 0 to "
         "99.99999."},
        {"create_seed",
         R"({"x": 5, "y": -0.5, "genome": {"genes": [{"nodes": [{}]}]}})",
         "The position (5.0, -0.5) of 'x' and 'y' lies outside the world of size 100 x 80."},
        {"create_seed", R"({"x": 5, "y": 5, "genome": {"genes": []}})", "The genome has no genes."},
        {"create_seed",
         R"({"x": 5, "y": 5, "genome": {"name": "ab\u0000cd", "genes": [{"nodes": [{}]}]}})",
         "'name': must be a string without a NUL character (one is at byte 2)"},
        {"inject_genome",
         R"({"genome": {"genes": [{"name": "\u0000", "nodes": [{}]}]}})",
         "'genes[0].name': must be a string without a NUL character (one is at byte 0)"},
        {"create_seed", R"({"x": 5, "y": 5, "color": 10, "genome": {}})", "'color' must be between 0 and 9."},
        // Refused as mass_edit_genomes refuses them, not corrected into values the agent never gave.
        {"create_seed", R"({"x": 5, "y": 5, "genome": {"genes": [{"stiffness": -1e-46, "nodes": [{}]}]}})", "'genes[0].stiffness' must be between 0 and 1."},
        {"create_seed",
         R"({"x": 5, "y": 5, "genome": {"genes": [{"connectionDistance": 14.000001, "nodes": [{}]}]}})",
         "'genes[0].connectionDistance' must be between 0 and 14."},
        {"create_seed", R"({"x": 5, "y": 5, "genome": {"genes": [{"nodes": [{}, {"color": 10}]}]}})", "'genes[0].nodes[1].color' must be between 0 and 9."},
        {"create_seed",
         R"({"x": 5, "y": 5, "genome": {"genes": [{"nodes": [{"constructor": {"numBranches": 7}}]}]}})",
         "'genes[0].nodes[0].constructor.numBranches' must be between 1 and 6."},
    });

    auto text = callText("create_seed", arguments(R"({"x": 0, "y": 0, "color": 2, "genome": {"name": "seeded", "genes": [{"nodes": [{}, {}]}]}})"));
    auto const content = world();
    // Nothing else in this world lies at (0, 0), so the exact position identifies the seed. It is
    // also the lowest corner that the world still holds.
    auto seed = std::ranges::find_if(content._objects, [](auto const& object) { return object._pos == RealVector2D{0, 0}; });
    ASSERT_NE(content._objects.end(), seed);
    EXPECT_EQ(
        "Created the seed with id " + std::to_string(seed->_id)
            + " at (0, 0). Its genome has 1 gene and 2 nodes, the resulting creature will have 2 cells. The seed is selected.",
        text);
    EXPECT_EQ(std::vector<std::string>{"Seed created"}, _context.messages);

    // This relies on create_seed having selected the seed: its creature is the one that receives
    // the genome, with no selecting call in between.
    EXPECT_EQ("Injected the genome into 1 creature.", callText("inject_genome", arguments(R"({"genome": {"name": "injected", "genes": [{}]}})")));
    auto injected = world();
    // The creature is looked up by the id it had before the injection, which shows that it is the
    // same creature with another genome. The iterator points into the earlier content, which must
    // still be alive here.
    auto creature = std::ranges::find_if(injected._creatures, [&](auto const& each) { return each._id == seed->getCellRef()._creatureId; });
    ASSERT_NE(injected._creatures.end(), creature);
    EXPECT_EQ("injected", injected.getGenomeRef(creature->_genomeId)._name);
    EXPECT_EQ("Genome injected to 1 creature", _context.messages.back());
}

// A world holds a genome of 65,536 genes of two nodes (about 95 MiB of data), a genome file does not: the tools that
// take a genome refuse it with the limit of the genome's save, so that no creature is made whose genome save_genome
// would then refuse.
TEST_F(McpGenomeToolsTest, aGenomeLargerThanAGenomeFileHoldsIsRefusedWithTheLimitOfItsSave)
{
    auto folder = std::filesystem::temp_directory_path() / ("kivo-genome-limit-" + std::to_string(_port));
    std::filesystem::create_directories(folder);
    auto const path = (folder / "large.genome").string();
    // The text itself stays small, about 21 characters for a gene, or 1.4 million in all. The
    // empty nodes get their default data when they are read, and that is what exceeds the limit.
    std::string genes;
    for (int i = 0; i < 65'536; ++i) {
        genes += i == 0 ? R"({"nodes": [{}, {}]})" : R"(, {"nodes": [{}, {}]})";
    }
    auto const genome = R"("genome": {"genes": [)" + genes + "]}";
    auto const before = world();
    // All three arguments are valid apart from the size. No creature is selected, yet
    // inject_genome must name the size as well, so the genome is checked before the selection.
    for (auto const& [tool, toolArguments] : std::vector<std::pair<std::string, std::string>>{
             {"create_seed", R"({"x": 5, "y": 5, )" + genome + "}"},
             {"save_genome", R"({"file_path": ")" + path + R"(", )" + genome + "}"},
             {"inject_genome", "{" + genome + "}"},
         }) {
        auto const error = callError(tool, arguments(toolArguments));
        // The start, middle and end are matched separately, which leaves the computed size in MiB
        // open.
        EXPECT_THAT(error, ::testing::StartsWith("The data of a genome would take ")) << tool;
        EXPECT_THAT(error, ::testing::HasSubstr(" MiB, more than the 64 MiB that a file may hold")) << tool;
        EXPECT_THAT(error, ::testing::EndsWith("The tools take only genomes that can be saved; make it smaller.")) << tool;
    }
    EXPECT_EQ(before._creatures.size(), world()._creatures.size());
    // The refused save must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(folder);
}

// A genome keeps its neural network weights in steps of 1/32 from -4 to 3.96875, which the reading of the JSON brings
// them to. The three tools that take a genome list each weight given that is written otherwise, in the words of the
// other corrections; a number whose float is a step is written as given, and a genome file or a creature holds its
// weights as written, so that a genome taken from either lists nothing.
TEST_F(McpGenomeToolsTest, givenWeightsThatTheGenomeHoldsOtherwiseAreListedAsCorrected)
{
    auto constexpr WeightIndex = 13;
    // All weights are 0 but one, so at most one weight can show up in the listing. The weight
    // comes in as text, because a number formatted here could lose the digits that the cases
    // depend on.
    auto const genomeWithWeight = [](std::string const& weight, std::string const& activationFunction) {
        std::string weights = "[";
        for (int index = 0; index < 192; ++index) {
            weights += (index == 0 ? "" : ",") + (index == WeightIndex ? weight : std::string("0"));
        }
        return R"({"genes": [{"nodes": [{"neuralNetwork": {"weights": )" + weights + R"(], "activationFunctions": [)" + activationFunction
            + R"(, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}}]}]})";
    };
    auto const weightPath = "\n  genes[0].nodes[0].neuralNetwork.weights[" + std::to_string(WeightIndex) + "]: ";
    struct Case
    {
        std::string weight;
        std::string activationFunction;
        // The value that the genome holds in the end, which every case checks, even where nothing
        // is listed.
        float written;
        // The lines expected after the heading of the corrections; empty means that the heading
        // must be missing too.
        std::string listed;
    };
    auto const folder = std::filesystem::temp_directory_path() / ("kivo-genome-weights-" + std::to_string(_port));
    std::filesystem::create_directories(folder);
    auto const path = (folder / "weights.genome").string();
    // A weight is brought to a step and kept in range: 0.1 * 32 = 3.2 becomes 3, and 3 / 32 =
    // 0.09375; 5 is cut to 127 / 32 = 3.96875. As a float -4.0000001 is exactly -4, so nothing is
    // listed, while -4.01 remains a different float and is. The last case corrects two values,
    // which appear in the order of weights, then activation functions.
    for (auto const& testCase : std::vector<Case>{
             {"5", "0", 3.96875f, weightPath + "5 -> 3.96875"},
             {"-7", "0", -4.0f, weightPath + "-7 -> -4"},
             {"0.1", "0", 0.09375f, weightPath + "0.1 -> 0.09375"},
             {"1e30", "0", 3.96875f, weightPath + "1e+30 -> 3.96875"},
             {"-4.0000001", "0", -4.0f, ""},
             {"-4.01", "0", -4.0f, weightPath + "-4.01 -> -4"},
             {"3.96875", "0", 3.96875f, ""},
             {"0.09375000001", "0", 0.09375f, ""},
             {"5", "9", 3.96875f, weightPath + "5 -> 3.96875\n  genes[0].nodes[0].neuralNetwork.activationFunctions[0]: 9 -> 5"},
         }) {
        SCOPED_TRACE("weight " + testCase.weight + ", activation function " + testCase.activationFunction);
        auto const genome = genomeWithWeight(testCase.weight, testCase.activationFunction);
        auto const listing = testCase.listed.empty() ? std::string() : "\nThe validation corrected the genome:" + testCase.listed;
        // The order counts: create_seed selects its seed, and inject_genome then finds exactly
        // this one creature to work on. The file is shared by all cases, hence 'overwrite'.
        for (auto const& [tool, toolArguments, answerEnd] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"create_seed", R"({"x": 5, "y": 5, "genome": )" + genome + "}", "The seed is selected."},
                 {"save_genome", R"({"file_path": ")" + path + R"(", "overwrite": true, "genome": )" + genome + "}", "to '" + path + "'."},
                 {"inject_genome", R"({"genome": )" + genome + "}", "into 1 creature."},
             }) {
            auto const answer = callToolWithText(tool, toolArguments);
            EXPECT_FALSE(answer.at("isError").as_bool()) << tool;
            // Matching the end of the answer also proves that nothing follows where no correction
            // is expected.
            EXPECT_THAT(std::string(answer.at("content").at(0).at("text").as_string()), ::testing::EndsWith(answerEnd + listing)) << tool;
        }
        auto const injected = _simulationFacade->getSelectedSimulationData(false);
        // The genome is indexed in the next line, so the test stops here if the selection does not
        // hold exactly one.
        ASSERT_EQ(1u, injected._genomes.size());
        // Steps of 1/32 are exact in a float, so the values can be compared without a tolerance.
        EXPECT_EQ(testCase.written, injected._genomes[0]._genes[0]._nodes[0]._neuralNetwork._weights[WeightIndex].toFloat());
    }

    // The cell is read before the next create_seed moves the selection to a new seed. Both the
    // file and this cell hold the genome of the last case, already corrected, so taking it from
    // either must not report the 5 or the 9 again.
    auto const cell = std::to_string(_simulationFacade->getSelectedSimulationData(false)._objects.at(0)._id);
    EXPECT_THAT(callText("create_seed", arguments(R"({"x": 6, "y": 5, "genome_file_path": ")" + path + "\"}")), ::testing::EndsWith("The seed is selected."));
    EXPECT_THAT(callText("inject_genome", arguments(R"({"genome_of_object_id": ")" + cell + "\"}")), ::testing::EndsWith("into 1 creature."));
    std::filesystem::remove_all(folder);
}
