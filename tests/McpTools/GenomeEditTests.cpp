/*
 * Checks mass edits of genomes by applying them to small genomes in memory and by handing
 * malformed ones to the service's check. The applying tests wrap an operation and its level into a
 * GenomeEdit, narrow it with filters if needed, and pass it through applyTo, which changes the
 * genome in place and returns the counters. The assertions look at the genome and often at the
 * counters too, since an edit can match or find values without changing them. The rejection test
 * stops at checkEdit and compares error texts.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "McpTools/Impl/Genome/GenomeEditApplication.h"
#include "McpTools/Impl/Genome/GenomeMassEditService.h"

#include "GenomeTestWorld.h"

using namespace GenomeTestWorld;

namespace
{
    JsonPath path(std::string const& text)
    {
        return JsonPath::parse(text);
    }

    // Runs checkEdit before applyEdit, so an edit used here has to pass the same check that the
    // rejection test exercises. The counters start fresh on each call, so two edits in a row on
    // one genome are counted separately.
    GenomeEditStatistics applyTo(GenomeDesc& genome, GenomeEdit const& edit)
    {
        GenomeMassEditService::get().checkEdit(edit);
        GenomeEditStatistics result;
        applyEdit(edit, genome, result, GenomeMassEditService::get().getCellTypeNames());
        return result;
    }

    // Matched counts the selected genomes, genes or nodes, and found counts the values the path
    // leads to in them. For example (1, 6, 1, 1, 0) means one genome with six matching nodes, of
    // which one had the value and was changed.
    GenomeEditStatistics statistics(int32_t numGenomes, int32_t numMatched, int32_t numFound, int32_t numChanged, int32_t numSkipped)
    {
        return GenomeEditStatistics{
            .numGenomes = numGenomes, .numMatched = numMatched, .numFound = numFound, .numChanged = numChanged, .numSkipped = numSkipped};
    }

    std::vector<int32_t> colorsOf(GeneDesc const& gene)
    {
        std::vector<int32_t> result;
        for (auto const& node : gene._nodes) {
            result.emplace_back(node._color);
        }
        return result;
    }

    // Root gene of nodes coloured 0 to 4 whose node 1 constructs gene 1; gene 1 "arm" with a sensor node.
    GenomeDesc createTestGenome()
    {
        std::vector<NodeDesc> rootNodes;
        // In the root gene the colour equals the node index, so a test can address node 2 by
        // colour 2; colour 6 belongs to the arm's node alone. The constructor on node 1 is the
        // reference that inserting or removing genes has to keep up to date.
        for (int color = 0; color < 5; ++color) {
            rootNodes.emplace_back(createNode(BaseGenomeDesc(), color, color == 1 ? std::optional<int32_t>(1) : std::nullopt));
        }
        return createGenome("test", {createGene("root", rootNodes), createGene("arm", {createNode(SensorGenomeDesc(), 6)})});
    }
}

TEST(GenomeEditValueTest, numbersKeepTheirKindAndIntegersRoundHalfAwayFromZero)
{
    struct Case
    {
        GenomeEditOperation operation;
        int32_t initialColor;
        int32_t expectedColor;
        bool changed;
    };
    // Rounding follows the arithmetic: 3 + 0.5 = 3.5 becomes 4, 3 - 0.5 = 2.5 goes back to 3 and
    // so counts as unchanged, and 3 * 1.5 = 4.5 becomes 5. Clamping differs: with the bounds 0.5
    // and 2.5 the colour 7 becomes 2, not 3, so the result stays inside the bounds. In a remapping
    // the first matching entry wins, so 3 becomes 5 and not 6, and a value without an entry is
    // kept.
    std::vector<Case> cases{
        {GenomeAddOperation{.path = path("color"), .value = 0.4}, 3, 3, false},
        {GenomeAddOperation{.path = path("color"), .value = 0.5}, 3, 4, true},
        {GenomeAddOperation{.path = path("color"), .value = -0.5}, 3, 3, false},
        {GenomeAddOperation{.path = path("color"), .value = -1.5}, 3, 2, true},
        {GenomeScaleOperation{.path = path("color"), .factor = 1.5}, 3, 5, true},
        {GenomeClampOperation{.path = path("color"), .min = 0.5, .max = 2.5}, 0, 1, true},
        {GenomeClampOperation{.path = path("color"), .min = 0.5, .max = 2.5}, 7, 2, true},
        {GenomeClampOperation{.path = path("color"), .min = std::nullopt, .max = 5}, 3, 3, false},
        {GenomeSetOperation{.path = path("color"), .value = 2.0}, 3, 2, true},
        {GenomeRemapOperation{.path = path("color"), .map = {{.from = 4, .to = 1}, {.from = 3, .to = 5}, {.from = 3, .to = 6}}}, 3, 5, true},
        {GenomeRemapOperation{.path = path("color"), .map = {{.from = 4, .to = 1}}}, 3, 3, false},
        {GenomeJitterOperation{.path = path("color"), .sigma = 0, .per = RandomDrawScope_Value}, 3, 3, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto genome = createGenome("", {createGene("", {createNode(BaseGenomeDesc(), cases[i].initialColor)})});
        auto result = applyTo(genome, edit(GenomeEditLevel_Node, cases[i].operation));
        EXPECT_EQ(cases[i].expectedColor, genome._genes[0]._nodes[0]._color) << "case " << i;
        // The value counts as found even when the operation leaves it as it was, so just the
        // changed counter depends on the case.
        EXPECT_EQ(statistics(1, 1, 1, cases[i].changed ? 1 : 0, 0), result) << "case " << i;
    }
}

TEST(GenomeEditValueTest, floatFieldsStayFloating)
{
    auto genome = createTestGenome();
    // Both genes start with a stiffness of 1, so the sum is 0.75; rounding as for the colour would
    // give 1 and hide the change.
    applyTo(genome, edit(GenomeEditLevel_Gene, GenomeAddOperation{.path = path("stiffness"), .value = -0.25}));
    EXPECT_FLOAT_EQ(0.75f, genome._genes[0]._stiffness);
    EXPECT_FLOAT_EQ(0.75f, genome._genes[1]._stiffness);
}

TEST(GenomeEditValueTest, nonNumbersAtThePathAreSkipped)
{
    auto genome = createTestGenome();
    // The wildcard reaches five fields in each of the two genes, so 10 values are found. Skipped
    // and changed need not add up to that: the two zeros stay 0 when halved and appear in neither
    // counter.
    auto result = applyTo(genome, edit(GenomeEditLevel_Gene, GenomeScaleOperation{.path = path("*"), .factor = 0.5}));
    // Per gene: name and homogeneousCellType are skipped, shape 0 stays, stiffness and connectionDistance change.
    EXPECT_EQ(statistics(1, 2, 10, 4, 4), result);
    EXPECT_FLOAT_EQ(0.5f, genome._genes[1]._connectionDistance);
    EXPECT_EQ("arm", genome._genes[1]._name);
}

TEST(GenomeEditValueTest, randomizeStaysInRangeAndIndexesItsValues)
{
    for (int repetition = 0; repetition < 20; ++repetition) {
        auto genome = createTestGenome();
        // No integer lies between 1.2 and 1.8. The draw still has to give an integer colour, and
        // both neighbours, 1 and 2, are accepted.
        applyTo(
            genome,
            edit(GenomeEditLevel_Node, GenomeRandomizeOperation{.path = path("color"), .min = 1.2, .max = 1.8, .values = {}, .per = RandomDrawScope_Value}));
        for (auto color : colorsOf(genome._genes[0])) {
            EXPECT_TRUE(color == 1 || color == 2) << color;
        }
        applyTo(
            genome,
            edit(GenomeEditLevel_Node, GenomeRandomizeOperation{.path = path("color"), .min = 2, .max = 4, .values = {}, .per = RandomDrawScope_Value}));
        for (auto color : colorsOf(genome._genes[0])) {
            EXPECT_TRUE(color >= 2 && color <= 4) << color;
        }
        // With a list of values the bounds stay empty, and each draw picks one of the entries, not
        // its position in the list.
        applyTo(
            genome,
            edit(GenomeEditLevel_Node, GenomeRandomizeOperation{.path = path("color"), .min = {}, .max = {}, .values = {7, 8}, .per = RandomDrawScope_Value}));
        for (auto color : colorsOf(genome._genes[0])) {
            EXPECT_TRUE(color == 7 || color == 8) << color;
        }
    }
}

TEST(GenomeEditValueTest, drawsAreSharedWithinTheirScope)
{
    for (int repetition = 0; repetition < 10; ++repetition) {
        auto genome = createTestGenome();
        // One draw serves the whole genome, so the five root nodes and the arm's node must agree.
        // The wide range makes it very unlikely that separate draws would agree by chance.
        applyTo(
            genome,
            edit(GenomeEditLevel_Node, GenomeRandomizeOperation{.path = path("color"), .min = 0, .max = 1000, .values = {}, .per = RandomDrawScope_Genome}));
        auto rootColors = colorsOf(genome._genes[0]);
        EXPECT_EQ(std::vector<int32_t>(5, rootColors[0]), rootColors);
        EXPECT_EQ(rootColors[0], genome._genes[1]._nodes[0]._color);

        // With one draw per gene the same offset goes to the angles of a gene's nodes, so nodes
        // that start with equal angles still match exactly.
        applyTo(genome, edit(GenomeEditLevel_Node, GenomeJitterOperation{.path = path("referenceAngle"), .sigma = 10, .per = RandomDrawScope_Gene}));
        auto const& rootNodes = genome._genes[0]._nodes;
        for (auto const& node : rootNodes) {
            EXPECT_EQ(rootNodes[0]._referenceAngle, node._referenceAngle);
        }
    }
}

TEST(GenomeEditValueTest, pathsMissingInANodeAreSkipped)
{
    auto genome = createTestGenome();
    auto result = applyTo(genome, edit(GenomeEditLevel_Node, GenomeSetOperation{.path = path("cellType.sensor.maxRange"), .value = 100}));
    // All six nodes match the unrestricted filter, but the path exists in the arm's sensor node
    // alone, hence 6 matched and 1 found. A node that lacks the path adds nothing to skipped,
    // unlike a value of the wrong kind, which is found and then skipped.
    EXPECT_EQ(statistics(1, 6, 1, 1, 0), result);
    EXPECT_EQ(100, std::get<SensorGenomeDesc>(genome._genes[1]._nodes[0]._cellType)._maxRange);
}

TEST(GenomeEditValueTest, settingAnObjectReplacesTheWholeNodeAndKeepsItsNetwork)
{
    auto genome = createTestGenome();
    // The altered bias marks this network, so a cell type change that brought a fresh network
    // along would be noticed.
    genome._genes[1]._nodes[0]._neuralNetwork._biases[3] = 0.5f;
    auto expectedNetwork = genome._genes[1]._nodes[0]._neuralNetwork;
    GenomeEdit setMuscle = edit(GenomeEditLevel_Node, GenomeSetOperation{.path = path("cellType"), .value = parse(R"({"muscle": {}})")});
    // Restricts the edit to the arm through the gene filter nested in the node filter; without it
    // the root nodes would become muscles too.
    setMuscle.nodeFilter.genes.indices = std::vector{1};
    applyTo(genome, setMuscle);
    auto const& node = genome._genes[1]._nodes[0];
    EXPECT_TRUE(std::holds_alternative<MuscleGenomeDesc>(node._cellType));
    EXPECT_EQ(expectedNetwork, node._neuralNetwork);
    EXPECT_EQ(6, node._color);
}

TEST(GenomeEditValueTest, genomeLevelValuesChangeTheHeaderOnly)
{
    auto genome = createTestGenome();
    auto const original = genome;
    auto result = applyTo(
        genome, edit(GenomeEditLevel_Genome, GenomeSetOperation{.path = path("mutationRates.addNodeMutation.nodeProbability"), .value = 0.25}));
    EXPECT_EQ(statistics(1, 1, 1, 1, 0), result);
    EXPECT_FLOAT_EQ(0.25f, genome._mutationRates._addNodeMutation._nodeProbability);
    EXPECT_EQ(original._genes, genome._genes);
    EXPECT_EQ(original._id, genome._id);

    // Setting an object replaces it instead of merging into it: the empty object brings the
    // mutation rates back to their defaults. That undoes the 0.25 from the first edit, and the
    // result equals the original because the test genome was created with those defaults.
    applyTo(genome, edit(GenomeEditLevel_Genome, GenomeSetOperation{.path = path("mutationRates"), .value = parse("{}")}));
    EXPECT_EQ(original._mutationRates, genome._mutationRates);
    EXPECT_EQ(original._genes, genome._genes);
    EXPECT_EQ(original._id, genome._id);
}

TEST(GenomeEditPatchTest, patchesMergeIntoEachLevel)
{
    auto genome = createTestGenome();
    auto genomeResult = applyTo(
        genome, edit(GenomeEditLevel_Genome, GenomePatchOperation{.value = parse(R"({"name": "patched", "applyMetaMutations": true})")}));
    EXPECT_EQ("patched", genome._name);
    EXPECT_EQ(statistics(1, 1, 1, 1, 0), genomeResult);
    EXPECT_EQ(2, genome._genes.size());

    auto geneResult = applyTo(genome, edit(GenomeEditLevel_Gene, GenomePatchOperation{.value = parse(R"({"stiffness": 1.0, "name": "arm"})")}));
    // Both genes are patched, but the arm already has this name and a stiffness of 1, so it counts
    // as found and not as changed. The root gene keeps its five nodes, which the patch does not
    // mention.
    EXPECT_EQ(statistics(1, 2, 2, 1, 0), geneResult);
    EXPECT_EQ("arm", genome._genes[0]._name);
    EXPECT_EQ(5, genome._genes[0]._nodes.size());

    GenomeEdit nodePatch = edit(GenomeEditLevel_Node, GenomePatchOperation{.value = parse(R"({"cellType": {"depot": {}}})")});
    // Colours 2 and 6 pick node 2 of the root gene and the arm's node, so one edit spans both
    // genes. Node 3 stands for the nodes outside the filter.
    nodePatch.nodeFilter.colors = std::vector{2, 6};
    auto nodeResult = applyTo(genome, nodePatch);
    EXPECT_EQ(statistics(1, 2, 2, 2, 0), nodeResult);
    EXPECT_TRUE(std::holds_alternative<DepotGenomeDesc>(genome._genes[0]._nodes[2]._cellType));
    EXPECT_TRUE(std::holds_alternative<DepotGenomeDesc>(genome._genes[1]._nodes[0]._cellType));
    EXPECT_TRUE(std::holds_alternative<BaseGenomeDesc>(genome._genes[0]._nodes[3]._cellType));
}

TEST(GenomeEditStructureTest, insertsNodesAtTheIndexOrAtTheEnd)
{
    // No index and an index past the end both append: 100 in a gene of five nodes puts colour 9
    // last. Otherwise the new node takes the given position and the nodes from there on move back,
    // so index 2 gives 0, 1, 9, 2, 3, 4.
    for (auto const& [index, expectedColors] : std::vector<std::pair<std::optional<int32_t>, std::vector<int32_t>>>{
             {std::nullopt, {0, 1, 2, 3, 4, 9}}, {100, {0, 1, 2, 3, 4, 9}}, {0, {9, 0, 1, 2, 3, 4}}, {2, {0, 1, 9, 2, 3, 4}}}) {
        auto genome = createTestGenome();
        GenomeEdit insertion = edit(GenomeEditLevel_Gene, GenomeInsertNodeOperation{.node = createNode(MuscleGenomeDesc(), 9), .index = index});
        insertion.geneFilter.indices = std::vector{0};
        // Structural edits report what they matched and leave found, changed and skipped at 0, as
        // they do not follow a path to values.
        EXPECT_EQ(statistics(1, 1, 0, 0, 0), applyTo(genome, insertion));
        EXPECT_EQ(expectedColors, colorsOf(genome._genes[0]));
        EXPECT_EQ(1, genome._genes[1]._nodes.size());
    }
}

TEST(GenomeEditStructureTest, removesTheSelectedNodesOfTheGeneAsItWas)
{
    auto genome = createTestGenome();
    GenomeEdit removal = edit(GenomeEditLevel_Node, GenomeRemoveNodesOperation{});
    // Both indices refer to the gene before the removal. Deleting node 1 first and then looking up
    // index 3 again would take the node coloured 4 and leave 0, 2, 3. The filter covers both
    // genes, but the arm has no node 1 or 3, so two nodes match.
    removal.nodeFilter.indices = std::vector{1, 3};
    EXPECT_EQ(statistics(1, 2, 0, 0, 0), applyTo(genome, removal));
    EXPECT_EQ((std::vector<int32_t>{0, 2, 4}), colorsOf(genome._genes[0]));
    EXPECT_EQ(1, genome._genes[1]._nodes.size());
}

TEST(GenomeEditStructureTest, insertedGenesShiftTheReferencesBehindThem)
{
    auto gene = createGene("inserted", {createNode(BaseGenomeDesc(), 8, 1)});
    // Appending, whether by no index or by 7, moves no existing gene, so the root node keeps
    // pointing to 1. Inserting at 1 moves the arm to 2, and the root node has to follow it, or it
    // would construct the inserted gene instead.
    for (auto const& [index, expectedNames, expectedReference] : std::vector<std::tuple<std::optional<int32_t>, std::vector<std::string>, int32_t>>{
             {std::nullopt, {"root", "arm", "inserted"}, 1}, {7, {"root", "arm", "inserted"}, 1}, {1, {"root", "inserted", "arm"}, 2}}) {
        auto genome = createTestGenome();
        EXPECT_EQ(statistics(1, 1, 0, 0, 0), applyTo(genome, edit(GenomeEditLevel_Genome, GenomeInsertGeneOperation{.gene = gene, .index = index})));
        std::vector<std::string> names;
        for (auto const& each : genome._genes) {
            names.emplace_back(each._name);
        }
        EXPECT_EQ(expectedNames, names);
        EXPECT_EQ(expectedReference, genome._genes[0]._nodes[1]._constructor->_geneIndex);
        // An empty optional compares unequal to 1, so an appended gene is looked up at position 2.
        // The inserted gene's own reference stays 1 in all three cases: it is not shifted, even
        // when the insertion moves the arm.
        auto const& inserted = index == 1 ? genome._genes[1] : genome._genes[2];
        EXPECT_EQ(1, inserted._nodes[0]._constructor->_geneIndex);
    }
}

TEST(GenomeEditStructureTest, replacesAndRemovesTheSelectedGenes)
{
    auto genome = createTestGenome();
    GenomeEdit replacement = edit(
        GenomeEditLevel_Gene,
        GenomeReplaceGeneOperation{.gene = createGene("new arm", {createNode(MuscleGenomeDesc(), 1), createNode(MuscleGenomeDesc(), 2)})});
    // The filter sees the name from before the replacement. The new gene takes over the old
    // position, so it is found at index 1 afterwards.
    replacement.geneFilter.names = std::vector<std::string>{"arm"};
    EXPECT_EQ(statistics(1, 1, 0, 0, 0), applyTo(genome, replacement));
    EXPECT_EQ("new arm", genome._genes[1]._name);
    EXPECT_EQ(2, genome._genes[1]._nodes.size());

    GenomeEdit removal = edit(GenomeEditLevel_Gene, GenomeRemoveGenesOperation{});
    removal.geneFilter.indices = std::vector{1};
    EXPECT_EQ(statistics(1, 1, 0, 0, 0), applyTo(genome, removal));
    ASSERT_EQ(1, genome._genes.size());
    // The root node constructed the removed gene. Its constructor is dropped entirely, as index 1
    // would point past the end of a genome with one gene.
    EXPECT_FALSE(genome._genes[0]._nodes[1]._constructor.has_value());
}

TEST(GenomeEditStructureTest, anEditMatchingNothingCountsNoGenome)
{
    auto genome = createTestGenome();
    auto const original = genome;
    GenomeEdit removal = edit(GenomeEditLevel_Gene, GenomeRemoveGenesOperation{});
    removal.geneFilter.names = std::vector<std::string>{"missing"};
    // A genome is counted only if something in it matches, so even the first counter is 0.
    EXPECT_EQ(statistics(0, 0, 0, 0, 0), applyTo(genome, removal));
    EXPECT_EQ(original, genome);
}

TEST(GenomeEditCheckTest, rejectsEditsThatDoNotFitTheFormat)
{
    auto node = createNode(BaseGenomeDesc(), 0);
    auto gene = createGene("", {node});
    auto randomize = [](GenomeEditLevel level,
                        std::string const& pathText,
                        std::optional<double> min,
                        std::optional<double> max,
                        std::vector<boost::json::value> values,
                        RandomDrawScope per) {
        return edit(level, GenomeRandomizeOperation{.path = path(pathText), .min = min, .max = max, .values = std::move(values), .per = per});
    };
    // The JSON reader's own message, whatever its wording.
    std::string const readerError = "<reader error>";
    GenomeEdit badGeneFilter = edit(GenomeEditLevel_Gene, GenomeRemoveGenesOperation{});
    badGeneFilter.geneFilter.minNodes = 3;
    badGeneFilter.geneFilter.maxNodes = 1;
    GenomeEdit badNodeFilter = edit(GenomeEditLevel_Node, GenomeRemoveNodesOperation{});
    // Cell type names are matched with their case: 'Muscle' is unknown although 'muscle' is
    // allowed.
    badNodeFilter.nodeFilter.cellTypes = std::vector<std::string>{"Muscle"};

    struct Case
    {
        GenomeEdit edit;
        std::string message;
    };
    // The accepted edits mark the limits of the rules. A path into a sensor mode passes without
    // any genome at hand, because it is held against the format. The constructor may be set to
    // null, as it is optional. Drawing per node is refused on the levels gene and genome's next
    // finer scope, per gene, on the level genome, while drawing per gene on the level node passes.
    // In the remapping the error is about the target, true, and not about the source.
    std::vector<Case> cases{
        {badGeneFilter, "The minimum number of nodes must not be greater than the maximum."},
        {badNodeFilter,
         "Unknown cell type 'Muscle', allowed are: base, depot, sensor, generator, attacker, injector, muscle, defender, reconnector, detonator, "
         "digestor, memory, communicator and void."},
        {edit(GenomeEditLevel_Genome, GenomePatchOperation{.value = 5}), "A patch must be a JSON object."},
        {edit(GenomeEditLevel_Genome, GenomePatchOperation{.value = parse(R"({"genes": []})")}),
         "Genes cannot be patched on the level 'genome', use the levels 'gene' or 'node'."},
        {edit(GenomeEditLevel_Genome, GenomePatchOperation{.value = parse(R"({"id": "5"})")}), "The genome id cannot be changed."},
        {edit(GenomeEditLevel_Gene, GenomePatchOperation{.value = parse(R"({"nodes": []})")}),
         "Nodes cannot be patched on the level 'gene', use the level 'node'."},
        {edit(GenomeEditLevel_Node, GenomePatchOperation{.value = parse(R"({"nodes": []})")}), readerError},
        {edit(GenomeEditLevel_Node, GenomeSetOperation{.path = path("color"), .value = "red"}), R"(The value "red" does not match the type of 'color'.)"},
        {edit(GenomeEditLevel_Node, GenomeSetOperation{.path = path("colour"), .value = 1}),
         "Unknown path 'colour': 'colour' is not a field of the top level, allowed are: referenceAngle, color, restartConstruction, neuralNetwork, "
         "cellType and constructor."},
        {edit(GenomeEditLevel_Node, GenomeSetOperation{.path = path("cellType.sensor.mode.detectCreature.minNumCells"), .value = 4}), "no error"},
        {edit(GenomeEditLevel_Node, GenomeSetOperation{.path = path("constructor"), .value = nullptr}), "no error"},
        {edit(GenomeEditLevel_Node, GenomeAddOperation{.path = path("cellType"), .value = 1}), "'cellType' does not lead to numbers."},
        {edit(GenomeEditLevel_Gene, GenomeScaleOperation{.path = path("name"), .factor = 2}), "'name' does not lead to numbers."},
        {edit(GenomeEditLevel_Node, GenomeClampOperation{.path = path("color"), .min = {}, .max = {}}), "Clamping needs a minimum or a maximum."},
        {edit(GenomeEditLevel_Node, GenomeClampOperation{.path = path("color"), .min = 3, .max = 2}), "The minimum must not be greater than the maximum."},
        {randomize(GenomeEditLevel_Node, "color", 1, {}, {}, RandomDrawScope_Value), "Randomizing needs either values or a minimum and a maximum."},
        {randomize(GenomeEditLevel_Node, "color", 2, 1, {}, RandomDrawScope_Value), "The minimum must not be greater than the maximum."},
        {randomize(GenomeEditLevel_Node, "color", {}, {}, {1, "x"}, RandomDrawScope_Value), R"(The value "x" does not match the type of 'color'.)"},
        {randomize(GenomeEditLevel_Node, "cellType", {}, {}, {parse(R"({"void": {}})")}, RandomDrawScope_Node), "no error"},
        {randomize(GenomeEditLevel_Gene, "stiffness", 1, 2, {}, RandomDrawScope_Node), "Random values cannot be drawn per node on the level 'gene'."},
        {randomize(GenomeEditLevel_Genome, "frontAngle", 1, 2, {}, RandomDrawScope_Genome), "no error"},
        {edit(GenomeEditLevel_Genome, GenomeJitterOperation{.path = path("frontAngle"), .sigma = 1, .per = RandomDrawScope_Gene}),
         "Random values cannot be drawn per gene on the level 'genome'."},
        {edit(GenomeEditLevel_Gene, GenomeJitterOperation{.path = path("stiffness"), .sigma = 1, .per = RandomDrawScope_Node}),
         "Random values cannot be drawn per node on the level 'gene'."},
        {edit(GenomeEditLevel_Node, GenomeJitterOperation{.path = path("color"), .sigma = 1, .per = RandomDrawScope_Gene}), "no error"},
        {edit(GenomeEditLevel_Node, GenomeJitterOperation{.path = path("color"), .sigma = -1, .per = RandomDrawScope_Value}),
         "The standard deviation must not be negative."},
        {edit(GenomeEditLevel_Node, GenomeRemapOperation{.path = path("color"), .map = {}}), "The remapping needs at least one entry."},
        {edit(GenomeEditLevel_Node, GenomeRemapOperation{.path = path("color"), .map = {{.from = "any", .to = true}}}),
         "The value true does not match the type of 'color'."},
        {edit(GenomeEditLevel_Node, GenomeInsertNodeOperation{.node = node, .index = {}}), "Inserting nodes needs the level 'gene'."},
        {edit(GenomeEditLevel_Gene, GenomeInsertNodeOperation{.node = node, .index = -1}), "The index of an inserted node must not be negative."},
        {edit(GenomeEditLevel_Gene, GenomeRemoveNodesOperation{}), "Removing nodes needs the level 'node'."},
        {edit(GenomeEditLevel_Gene, GenomeInsertGeneOperation{.gene = gene, .index = {}}), "Inserting genes needs the level 'genome'."},
        {edit(GenomeEditLevel_Genome, GenomeInsertGeneOperation{.gene = gene, .index = 0}), "Gene 0 is the root gene, insert genes at index 1 or later."},
        {edit(GenomeEditLevel_Node, GenomeReplaceGeneOperation{.gene = gene}), "Replacing genes needs the level 'gene'."},
        {edit(GenomeEditLevel_Genome, GenomeRemoveGenesOperation{}), "Removing genes needs the level 'gene'."},
    };
    for (auto const& testCase : cases) {
        auto message = getErrorMessage([&] { GenomeMassEditService::get().checkEdit(testCase.edit); });
        // For this marker any error passes. In the other cases the text must match exactly,
        // including 'no error' for the edits that are accepted.
        if (testCase.message == readerError) {
            EXPECT_NE("no error", message);
        } else {
            EXPECT_EQ(testCase.message, message);
        }
    }
}

TEST(GenomeEditValueTest, everyValueOperationWorksOnEveryLevel)
{
    struct Level
    {
        GenomeEditLevel level;
        std::string path;
        double initial;
        std::function<double(GenomeDesc const&)> read;
    };
    std::vector<Level> levels{
        {GenomeEditLevel_Genome, "frontAngle", 2, [](auto const& genome) { return genome._frontAngle; }},
        {GenomeEditLevel_Gene, "stiffness", 2, [](auto const& genome) { return genome._genes[0]._stiffness; }},
        {GenomeEditLevel_Node, "color", 2, [](auto const& genome) { return genome._genes[0]._nodes[0]._color; }},
    };
    struct Operation
    {
        std::function<GenomeEditOperation(JsonPath const&)> create;
        double expected;
    };
    // The start value is 2 on each level, which gives 2 + 3 = 5, 2 * 3 = 6 and the upper bound 1
    // for the clamp. The random operations are made predictable: a list with the single value 4, a
    // range from 7 to 7, and a jitter with a standard deviation of 0, which leaves 2. The results
    // are whole numbers, so they hold for the integer colour as well.
    std::vector<Operation> operations{
        {[](auto const& p) { return GenomeSetOperation{.path = p, .value = 5}; }, 5},
        {[](auto const& p) { return GenomeAddOperation{.path = p, .value = 3}; }, 5},
        {[](auto const& p) { return GenomeScaleOperation{.path = p, .factor = 3}; }, 6},
        {[](auto const& p) { return GenomeClampOperation{.path = p, .min = std::nullopt, .max = 1}; }, 1},
        {[](auto const& p) {
             return GenomeRandomizeOperation{.path = p, .min = std::nullopt, .max = std::nullopt, .values = {4}, .per = RandomDrawScope_Genome};
         },
         4},
        {[](auto const& p) { return GenomeRandomizeOperation{.path = p, .min = 7, .max = 7, .values = {}, .per = RandomDrawScope_Value}; }, 7},
        {[](auto const& p) { return GenomeJitterOperation{.path = p, .sigma = 0, .per = RandomDrawScope_Genome}; }, 2},
        {[](auto const& p) { return GenomeRemapOperation{.path = p, .map = {{.from = 2, .to = 8}}}; }, 8},
    };
    for (auto const& level : levels) {
        for (size_t i = 0; i < operations.size(); ++i) {
            // A fresh genome for each pair of level and operation, as the expected results assume
            // a start value of 2.
            auto genome = createGenome("", {createGene("", {createNode(BaseGenomeDesc(), 2)})});
            genome._frontAngle = 2;
            genome._genes[0]._stiffness = 2;
            auto const original = genome;
            applyTo(genome, edit(level.level, operations[i].create(path(level.path))));
            EXPECT_DOUBLE_EQ(operations[i].expected, level.read(genome)) << level.path << " operation " << i;
            // The fields of the other two levels must keep their value, which would reveal an edit
            // applied on the wrong level.
            for (auto const& other : levels) {
                if (other.path != level.path) {
                    EXPECT_DOUBLE_EQ(other.read(original), other.read(genome)) << level.path << " operation " << i;
                }
            }
        }
    }
}
