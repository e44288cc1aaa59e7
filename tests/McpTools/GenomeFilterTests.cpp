/*
 * Checks which genomes and creatures a GenomeFilter selects, how node differences between genomes
 * are counted, and which malformed filters are refused. The fixture builds a small content of
 * genomes, creatures and cells; the selection tests run filters over it and compare genome
 * indices, creature indices and the sharing flag. Expected results are indices into the fixture's
 * lists, so they depend on the order in which SetUp fills them. The refusal test needs no content,
 * because checkFilter is given the filter alone.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "McpTools/Impl/Genome/GenomeFilterMatching.h"
#include "McpTools/Impl/Genome/GenomeMassEditService.h"

#include "GenomeTestWorld.h"

using namespace GenomeTestWorld;

namespace
{
    // The operand is JSON text, so a string needs quotes of its own inside the C++ literal, while
    // true and 0.5 are written as they are.
    JsonCondition condition(std::string const& path, JsonCondition::Operator op, std::string const& operand)
    {
        return JsonCondition{.path = JsonPath::parse(path), .op = op, .value = parse(operand)};
    }

    // Genome "alpha": root gene with a base node (colour 1) and a muscle node (colour 2) constructing gene 1, gene
    // "arm" with a sensor node (colour 3). Genome "beta": one gene of three base nodes (colour 4) with stiffness
    // 0.3. Genome "gamma" is carried by nobody. Creatures: 0 and 1 carry alpha, 2 carries beta, 3 names a
    // genome that is not in the content.
    class GenomeFilterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            auto alpha = createGenome(
                "alpha",
                {createGene("root", {createNode(BaseGenomeDesc(), 1), createNode(MuscleGenomeDesc(), 2, 1)}),
                 createGene("arm", {createNode(SensorGenomeDesc(), 3)})});
            auto beta = createGenome(
                "beta", {createGene("body", {createNode(BaseGenomeDesc(), 4), createNode(BaseGenomeDesc(), 4), createNode(BaseGenomeDesc(), 4)})});
            beta._genes[0]._stiffness = 0.3f;
            auto gamma = createGenome("gamma", {createGene("single", {createNode(BaseGenomeDesc(), 5)})});
            // The genomes are copied together with their ids, so alpha._id and beta._id still name
            // them when the creatures are added below.
            _content._genomes = {alpha, beta, gamma};

            // The returned reference is used up before the next addCreature call, since adding a
            // creature may move the earlier ones in memory. Each position stands for one cell, so
            // this creature has two cells, both with the colour 1 given last.
            auto& creature0 = addCreature(_content, alpha._id, {{10, 10}, {12, 10}}, 1);
            creature0._lineageId = 5;
            creature0._generation = 1;
            creature0._mutationState = MutationState_Mutated;
            auto& creature1 = addCreature(_content, alpha._id, {{50, 50}}, 2);
            creature1._lineageId = 6;
            creature1._generation = 4;
            creature1._mutationState = MutationState_NotMutated;
            auto& creature2 = addCreature(_content, beta._id, {}, 0);
            creature2._lineageId = 5;
            creature2._generation = 7;
            // Differs from the cells in the content, where this creature has none. The cell
            // criteria go by the content, so it meets a maximum of 0 and fails a minimum of 1 in
            // spite of the 12.
            creature2._numCells = 12;
            // No genome in the content has this id. The creature's cell lies inside the area
            // tested below, yet the creature must not turn up there or in the unfiltered
            // selection.
            addCreature(_content, 999999999, {{1, 1}}, 1);
        }

        uint64_t creatureId(int index) const { return _content._creatures[index]._id; }
        uint64_t genomeId(int index) const { return _content._genomes[index]._id; }

        ContentDesc _content;
    };

    struct ExpectedSelection
    {
        int32_t genomeIndex;
        std::vector<int32_t> creatureIndices;
        // True if a creature outside the selection carries the genome too. Selecting creature 1
        // alone gives true, as creature 0 also carries alpha; selecting both gives false.
        bool shared;
    };

    void expectSelection(std::vector<ExpectedSelection> const& expected, std::vector<SelectedGenome> const& actual, std::string const& name)
    {
        // Leaves this helper on a size mismatch, so the loop cannot index past the shorter list.
        // Entries are compared by position, so the order of the result counts as well.
        ASSERT_EQ(expected.size(), actual.size()) << name;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].genomeIndex, actual[i].genomeIndex) << name;
            EXPECT_EQ(expected[i].creatureIndices, actual[i].creatureIndices) << name;
            EXPECT_EQ(expected[i].shared, actual[i].sharedWithUnselected) << name;
        }
    }

    using Op = JsonCondition::Operator;
}

TEST_F(GenomeFilterTest, eachCriterionSelectsItsCreaturesAndGenomes)
{
    // Starts from a default filter and lets the case set what it needs, so the remaining criteria
    // keep their defaults.
    auto nodeFilter = [](std::function<void(GenomeNodeFilter&)> const& fill) {
        GenomeNodeFilter result;
        fill(result);
        return result;
    };
    auto geneFilter = [](std::function<void(GenomeGeneFilter&)> const& fill) {
        GenomeGeneFilter result;
        fill(result);
        return result;
    };
    auto similarToBeta = _content._genomes[1];

    struct Case
    {
        std::string name;
        std::function<void(GenomeFilter&)> fill;
        std::vector<ExpectedSelection> expected;
    };
    // Criteria combine with 'and', the entries of one list with 'or': lineage 5 fits creatures 0
    // and 2, node colour 1 fits alpha, and together creature 0 remains. Criteria of a nested
    // filter must hold for the same node or gene: a sensor in gene 0 finds nothing because the
    // sensor is in gene 1, and a muscle in gene 1 fails likewise. Gamma is not selected even by
    // its id, because no creature carries it. Names are compared with their case, so 'Alpha' finds
    // nothing.
    std::vector<Case> cases{
        {"no criteria", [](auto&) {}, {{0, {0, 1}, false}, {1, {2}, false}}},
        {"creature ids", [&](auto& f) { f.creatureIds = std::vector{creatureId(1)}; }, {{0, {1}, true}}},
        {"object ids", [&](auto& f) { f.objectIds = std::vector{_content._objects[2]._id}; }, {{0, {1}, true}}},
        {"genome ids",
         [&](auto& f) {
             f.genomeIds = std::vector{genomeId(1), genomeId(2)};
         },
         {{1, {2}, false}}},
        {"lineage ids", [](auto& f) { f.lineageIds = std::vector{5}; }, {{0, {0}, true}, {1, {2}, false}}},
        {"cell colors",
         [](auto& f) {
             f.cellColors = std::vector{2, 7};
         },
         {{0, {1}, true}}},
        {"node colors", [](auto& f) { f.nodeColors = std::vector{4}; }, {{1, {2}, false}}},
        {"min cells 1", [](auto& f) { f.minCells = 1; }, {{0, {0, 1}, false}}},
        {"min cells 2", [](auto& f) { f.minCells = 2; }, {{0, {0}, true}}},
        {"max cells 0 counts cells of the content", [](auto& f) { f.maxCells = 0; }, {{1, {2}, false}}},
        {"min generation", [](auto& f) { f.minGeneration = 4; }, {{0, {1}, true}, {1, {2}, false}}},
        {"max generation", [](auto& f) { f.maxGeneration = 1; }, {{0, {0}, true}}},
        {"equal generation bounds",
         [](auto& f) {
             f.minGeneration = 4;
             f.maxGeneration = 4;
         },
         {{0, {1}, true}}},
        {"mutation states", [](auto& f) { f.mutationStates = std::vector{int32_t(MutationState_NotMutated)}; }, {{0, {1}, true}}},
        {"area with a cell on the border",
         [](auto& f) {
             f.area = GenomeFilterArea{.minCorner = {0, 0}, .maxCorner = {12, 10}};
         },
         {{0, {0}, true}}},
        {"genome names",
         [](auto& f) {
             f.genomeNames = std::vector<std::string>{"beta", "Alpha"};
         },
         {{1, {2}, false}}},
        {"has node of a cell type",
         [&](auto& f) { f.hasNode = nodeFilter([](auto& n) { n.cellTypes = std::vector<std::string>{"sensor"}; }); },
         {{0, {0, 1}, false}}},
        {"has node only in the root gene",
         [&](auto& f) {
             f.hasNode = nodeFilter([](auto& n) {
                 n.genes.indices = std::vector{0};
                 n.cellTypes = std::vector<std::string>{"sensor"};
             });
         },
         {}},
        {"has node with constructor", [&](auto& f) { f.hasNode = nodeFilter([](auto& n) { n.hasConstructor = true; }); }, {{0, {0, 1}, false}}},
        {"has node by index and colour",
         [&](auto& f) {
             f.hasNode = nodeFilter([](auto& n) {
                 n.indices = std::vector{2};
                 n.colors = std::vector{4};
             });
         },
         {{1, {2}, false}}},
        {"has node with a condition",
         [&](auto& f) { f.hasNode = nodeFilter([](auto& n) { n.conditions = {condition("cellType.sensor", Op::Exists, "true")}; }); },
         {{0, {0, 1}, false}}},
        {"has gene by name", [&](auto& f) { f.hasGene = geneFilter([](auto& g) { g.names = std::vector<std::string>{"arm"}; }); }, {{0, {0, 1}, false}}},
        {"has gene by node count", [&](auto& f) { f.hasGene = geneFilter([](auto& g) { g.minNodes = 3; }); }, {{1, {2}, false}}},
        {"has gene by max node count", [&](auto& f) { f.hasGene = geneFilter([](auto& g) { g.maxNodes = 1; }); }, {{0, {0, 1}, false}}},
        {"has gene with a condition",
         [&](auto& f) { f.hasGene = geneFilter([](auto& g) { g.conditions = {condition("stiffness", Op::Gt, "0.5")}; }); },
         {{0, {0, 1}, false}}},
        {"has gene containing a node",
         [&](auto& f) {
             f.hasGene = geneFilter([&](auto& g) {
                 // The node filter is held by shared pointer, because a node filter contains a
                 // gene filter in turn and a type cannot contain itself by value.
                 g.hasNode = std::make_shared<GenomeNodeFilter const>(nodeFilter([](auto& n) { n.cellTypes = std::vector<std::string>{"muscle"}; }));
                 g.indices = std::vector{1};
             });
         },
         {}},
        {"similar genome", [&](auto& f) { f.similarGenome = similarToBeta; }, {{1, {2}, false}}},
        {"genome condition", [](auto& f) { f.conditions = {condition("name", Op::Eq, R"("alpha")")}; }, {{0, {0, 1}, false}}},
        {"creature and genome criteria together",
         [](auto& f) {
             f.lineageIds = std::vector{5};
             f.nodeColors = std::vector{1};
         },
         {{0, {0}, true}}},
    };
    for (auto const& testCase : cases) {
        GenomeFilter filter;
        testCase.fill(filter);
        expectSelection(testCase.expected, GenomeMassEditService::get().selectGenomes(_content, filter), testCase.name);
    }
}

TEST_F(GenomeFilterTest, similarityToleratesTheGivenNodeDifferences)
{
    auto reference = _content._genomes[1];
    // The reference now has four nodes and beta three, so they differ at one position. That is too
    // much while no tolerance is set, and just within it at 1. Alpha stays out in both runs, as
    // its muscle node, its shorter root gene and its second gene add up to more.
    reference._genes[0]._nodes.emplace_back(createNode(BaseGenomeDesc(), 0));
    GenomeFilter filter;
    filter.similarGenome = reference;
    EXPECT_TRUE(GenomeMassEditService::get().selectGenomes(_content, filter).empty());
    filter.maxNodeDifferences = 1;
    expectSelection({{1, {2}, false}}, GenomeMassEditService::get().selectGenomes(_content, filter), "one difference allowed");
}

TEST(CountNodeDifferencesTest, countsDifferingNodePositions)
{
    auto base = [] { return createNode(BaseGenomeDesc(), 0); };
    auto reference = createGenome("", {createGene("", {base(), base()}), createGene("", {base()})});

    auto sameStructureOtherColors = reference;
    sameStructureOtherColors._genes[0]._nodes[0]._color = 5;
    auto otherCellType = reference;
    otherCellType._genes[0]._nodes[1]._cellType = MuscleGenomeDesc();
    auto withConstructor = reference;
    withConstructor._genes[1]._nodes[0]._constructor = ConstructorGenomeDesc();
    auto extraNode = reference;
    extraNode._genes[0]._nodes.emplace_back(base());
    auto extraGene = reference;
    extraGene._genes.emplace_back(createGene("", {base(), base(), base()}));
    auto fewerNodes = reference;
    fewerNodes._genes[0]._nodes.pop_back();
    fewerNodes._genes[0]._nodes[0]._cellType = SensorGenomeDesc();

    // Genes and nodes are compared by position, and a node that exists on one side only counts as
    // one difference. Cell type and constructor matter, colour does not. The added gene has three
    // nodes and counts 3; fewerNodes counts 2, one for the sensor at position 0 and one for the
    // missing node at position 1.
    for (auto const& [genome, expected] : std::vector<std::pair<GenomeDesc, int>>{
             {reference, 0}, {sameStructureOtherColors, 0}, {otherCellType, 1}, {withConstructor, 1}, {extraNode, 1}, {extraGene, 3}, {fewerNodes, 2}}) {
        EXPECT_EQ(expected, countNodeDifferences(genome, reference));
        // Swapping the arguments must not change the count.
        EXPECT_EQ(expected, countNodeDifferences(reference, genome));
    }
}

TEST(GenomeFilterCheckTest, rejectsMalformedFilters)
{
    auto const& service = GenomeMassEditService::get();
    struct Case
    {
        std::function<void(GenomeFilter&)> fill;
        std::string message;
    };
    // The check reaches into nested filters, such as the gene filter inside hasNode and the node
    // filter inside hasGene. Operands must suit the operator: a number for 'greater than', an
    // array for 'in', a boolean for 'exists'. A genome condition cannot use 'genes' as a path. The
    // last case is accepted: equal bounds are allowed, and so is comparing a name with null.
    std::vector<Case> cases{
        {[](auto& f) {
             f.minCells = 5;
             f.maxCells = 3;
         },
         "The minimum number of cells must not be greater than the maximum."},
        {[](auto& f) {
             f.minGeneration = 5;
             f.maxGeneration = 3;
         },
         "The minimum generation must not be greater than the maximum."},
        {[](auto& f) { f.maxNodeDifferences = -1; }, "The maximum number of node differences must not be negative."},
        {[](auto& f) {
             f.hasNode = GenomeNodeFilter();
             f.hasNode->cellTypes = std::vector<std::string>{"muscle", "Sensor"};
         },
         "Unknown cell type 'Sensor', allowed are: base, depot, sensor, generator, attacker, injector, muscle, defender, reconnector, "
         "detonator, digestor, memory, communicator and void."},
        {[](auto& f) {
             f.hasNode = GenomeNodeFilter();
             f.hasNode->genes.minNodes = 4;
             f.hasNode->genes.maxNodes = 2;
         },
         "The minimum number of nodes must not be greater than the maximum."},
        {[](auto& f) {
             f.hasGene = GenomeGeneFilter();
             f.hasGene->conditions = {condition("stiffness", Op::Gt, R"("x")")};
         },
         "The comparison of 'stiffness' needs a number."},
        {[](auto& f) {
             f.hasGene = GenomeGeneFilter();
             GenomeNodeFilter inner;
             inner.conditions = {condition("color", Op::In, "3")};
             f.hasGene->hasNode = std::make_shared<GenomeNodeFilter const>(inner);
         },
         "The condition 'in' on 'color' needs an array of values."},
        {[](auto& f) { f.conditions = {condition("applyMetaMutations", Op::Exists, "1")}; }, "The condition 'exists' on 'applyMetaMutations' needs a boolean."},
        {[](auto& f) { f.conditions = {condition("genes", Op::Exists, "true")}; },
         "Unknown path 'genes': 'genes' is not a field of the top level, allowed are: name, frontAngle, resistanceToInjection, "
         "applyMetaMutations and mutationRates."},
        {[](auto& f) {
             f.minCells = 3;
             f.maxCells = 3;
             f.conditions = {condition("name", Op::Ne, "null"), condition("frontAngle", Op::Le, "1")};
         },
         "no error"},
    };
    for (auto const& testCase : cases) {
        GenomeFilter filter;
        testCase.fill(filter);
        EXPECT_EQ(testCase.message, getErrorMessage([&] { service.checkFilter(filter); }));
    }
}
