/*
 * Runs the mutation passes on genomes in a test world and checks what they change, which limits
 * they keep and whether the genes still refer to each other correctly. Most tests set rates on a
 * template genome, wrap it in a constructor cell to obtain a creature, call applyMutations
 * directly and compare genome copies read back before and after. The first test goes through whole
 * time steps instead, since copying the genome before the first offspring is part of what it
 * checks. Parameters changed on the host must pass through uploadParameters before mutating. The
 * structure tests also call repairGeneGraph, because a consistent gene graph is promised only
 * after it.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "ConstructionTestWorld.h"
#include "Data/Description/GeneGraphAnalysis.h"
#include "Data/Description/GeneShape.h"
#include "GenomeConsistency.h"
#include "TestCaseName.h"

namespace
{
    ConstructorGenome buildsGene(uint16_t geneIndex, int32_t numConcatenations, bool separation = false)
    {
        ConstructorGenome result{};
        // The property test relies on 100 being, like 0, a value that mutation may switch; it
        // overrides one constructor with 37 to have an interval that must never become manual.
        result.autoTriggerInterval = 100;
        result.geneIndex = geneIndex;
        result.separation = separation;
        result.numBranches = 1;
        result.numConcatenations = numConcatenations;
        return result;
    }

    // Four genes with constructors, an injector, a separated gene and a restarting section.
    TestGenome createRichGenome()
    {
        // Every gene except the root has a builder: gene 0 builds genes 1 and 2, and gene 1 builds
        // gene 3. Together they hold 4 + 6 + 3 + 2 = 15 nodes.
        TestGene gene0{.shape = GeneShape_Segment, .nodes = std::vector<TestNode>(4)};
        gene0.nodes[1] = TestNode{.color = 1, .hasConstructor = true, .constructor = buildsGene(1, 4)};
        // Gene 2 is referenced twice, by this injector and by the constructor in node 3, so a pass
        // that deletes or moves genes has to correct both kinds of reference.
        gene0.nodes[2] = TestNode{.cellType = CellType_Injector, .color = 2, .injectorGeneIndex = 2};
        gene0.nodes[3] = TestNode{.color = 3, .hasConstructor = true, .constructor = buildsGene(2, 6, true)};
        TestGene gene1{.shape = GeneShape_Triangle, .nodes = std::vector<TestNode>(6)};
        gene1.nodes[3].restartConstruction = true;
        // The property test looks up this endless constructor as node 5 of gene 1, so its position
        // matters there.
        gene1.nodes[5] = TestNode{.color = 4, .hasConstructor = true, .constructor = buildsGene(3, INFINITE_CONCATENATIONS)};
        TestGene gene2{.shape = GeneShape_Hexagon, .nodes = std::vector<TestNode>(3)};
        TestGene gene3{.shape = GeneShape_Zigzag, .nodes = std::vector<TestNode>(2)};
        return TestGenome{.genes = {gene0, gene1, gene2, gene3}};
    }

    // Adds up the counts stored with the genes, not the lengths of the node lists that were read
    // back.
    int countNodes(ReadGenome const& genome)
    {
        int result = 0;
        for (auto const& gene : genome.genes) {
            result += gene.gene.numNodes;
        }
        return result;
    }

    // Compares the number of genes, their shapes and their nodes. Names, stiffness and mutation
    // rates are not looked at, so two genomes that differ only in those count as equal.
    bool haveEqualContent(ReadGenome const& a, ReadGenome const& b)
    {
        if (a.genes.size() != b.genes.size()) {
            return false;
        }
        for (size_t g = 0; g < a.genes.size(); ++g) {
            auto const& nodesA = a.genes[g].nodes;
            auto const& nodesB = b.genes[g].nodes;
            if (nodesA.size() != nodesB.size() || a.genes[g].gene.shape != b.genes[g].gene.shape) {
                return false;
            }
            for (size_t n = 0; n < nodesA.size(); ++n) {
                // Comparing raw bytes makes any differing bit a change, with no tolerance for
                // floating-point values.
                if (std::memcmp(&nodesA[n], &nodesB[n], sizeof(Node)) != 0) {
                    return false;
                }
            }
        }
        return true;
    }

    class MutationTest : public ConstructionTestWorld
    {
    protected:
        // The creature's genome as the descriptions see it, read back through the data-access kernels.
        GenomeDesc readGenomeDescOf(Creature* creature)
        {
            // Descriptions are matched by id, not by pointer: the creature's id finds its
            // description, whose genome id then finds the genome.
            auto creatureId = readCreature(creature).id;
            auto content = readContent();
            for (auto const& creatureDesc : content._creatures) {
                if (creatureDesc._id != creatureId) {
                    continue;
                }
                for (auto const& genome : content._genomes) {
                    if (genome._id == creatureDesc._genomeId) {
                        return genome;
                    }
                }
            }
            // ADD_FAILURE records the failure without leaving the function; the fatal ASSERT
            // macros cannot be used where a value is returned.
            ADD_FAILURE() << "creature " << creatureId << " or its genome was not read back";
            return {};
        }

        // The cell serves only as a way to a creature that carries the genome; its other settings
        // stay at their defaults.
        Creature* createCreatureOf(Genome* genome) { return readObject(createConstructorCell(genome, TestConstructorCell{})).typeData.cell.creature; }
    };
}

TEST_F(MutationTest, genomeIsCopiedAndMutatedOnceBeforeTheFirstOffspring)
{
    auto testGenome = TestGenome{.genes = {TestGene{.nodes = std::vector<TestNode>(2)}}};
    // Without a rate the copy would keep the content of the original, and the comparison that
    // expects a difference would fail.
    testGenome.mutationRates.neuronMutation1 = {1.0f, 0.5f, 0.5f, 0};
    auto original = createGenome(testGenome);
    // Read before the time step, so that a change made in place to the original would show up
    // later.
    auto originalContent = readGenome(original);
    auto seedId = createConstructorCell(original, TestConstructorCell{.separation = true, .usableEnergy = 1000});
    // A free constructor pays for its first offspring only; the reserve pays for the second.

    runTimesteps(1);
    // readObject gives a host copy, so the seed has to be read again after each run to see its
    // current state.
    auto seed = readObject(seedId);
    auto parent = readCreature(seed.typeData.cell.creature);
    EXPECT_EQ(MutationState_Mutated, parent.mutationState);
    ASSERT_NE(original, parent.genome) << "the parent carries the mutated copy";
    EXPECT_TRUE(haveEqualContent(originalContent, readGenome(original))) << "the original stays untouched";
    EXPECT_FALSE(haveEqualContent(originalContent, readGenome(parent.genome)));
    auto firstOffspring = seed.typeData.cell.constructor.offspringCreature;
    ASSERT_NE(nullptr, firstOffspring);
    EXPECT_EQ(parent.genome, readCreature(firstOffspring).genome);
    EXPECT_GT(parent.accumulatedMutations, 0);

    runTimesteps(6 * 2);
    // By now the constructor must have moved on to another offspring. The variable parent still
    // holds the state after the first step, so the checks below compare the genome pointer of that
    // time with the present ones.
    seed = readObject(seedId);
    auto secondOffspring = seed.typeData.cell.constructor.offspringCreature;
    ASSERT_NE(nullptr, secondOffspring);
    ASSERT_NE(firstOffspring, secondOffspring);
    EXPECT_EQ(parent.genome, readCreature(secondOffspring).genome) << "later offspring get the same genome";
    EXPECT_EQ(parent.genome, readCreature(seed.typeData.cell.creature).genome) << "no second mutation";
}

TEST_F(MutationTest, genomeWithoutRatesStaysUnchanged)
{
    // The template sets no mutation rates, so this pins down that the defaults neither alter a
    // node nor add to the accumulated mutations.
    auto genome = createGenome(createRichGenome());
    auto before = readGenome(genome);
    auto creature = createCreatureOf(genome);
    applyMutations(creature, genome);
    EXPECT_TRUE(haveEqualContent(before, readGenome(genome)));
    EXPECT_EQ(0, readCreature(creature).accumulatedMutations);
}

TEST_F(MutationTest, metaMutationChangesOnlyTheRatesWithASigmaAndKeepsThemProbabilities)
{
    // Only the neuron and void rates get a sigma. The connection rate starts at the same 0.5 and
    // serves as the control that must not move.
    _parameters.neuronSigma.baseValue = 0.3f;
    _parameters.voidSigma.baseValue = 0.3f;
    uploadParameters();
    auto testGenome = createRichGenome();
    testGenome.applyMetaMutations = true;
    testGenome.mutationRates.neuronMutation1.nodeProbability = 0.5f;
    testGenome.mutationRates.voidMutation.nodeProbability = 0.5f;
    testGenome.mutationRates.connectionMutation1.nodeProbability = 0.5f;
    auto genome = createGenome(testGenome);
    auto creature = createCreatureOf(genome);

    // One change in any of the ten rounds is enough, while the range checks have to hold in every
    // round.
    bool neuronRateChanged = false;
    for (int i = 0; i < 10; ++i) {
        applyMutations(creature, genome);
        auto const& rates = readGenome(genome).genome.mutationRates;
        neuronRateChanged |= rates.neuronMutation1.nodeProbability != 0.5f;
        // The second neuron rate is never set above, yet it falls under the same bounds.
        for (auto rate : {rates.neuronMutation1.nodeProbability, rates.neuronMutation2.nodeProbability, rates.voidMutation.nodeProbability}) {
            EXPECT_GE(rate, 0.0f);
            EXPECT_LE(rate, 1.0f);
        }
        EXPECT_EQ(0.5f, rates.connectionMutation1.nodeProbability) << "no sigma, no meta-mutation";
        EXPECT_EQ(0.0f, rates.connectionMutation1.valueChangeSigma);
    }
    EXPECT_TRUE(neuronRateChanged);
}

TEST_F(MutationTest, lineageChangesOnlyPastTheThreshold)
{
    struct Case
    {
        float threshold;
        bool newLineage;
    };
    // The two thresholds are extremes: a single application is expected to exceed 0.0001 and to
    // stay far below 1e9, whatever the random draws are.
    for (auto [threshold, newLineage] : {Case{0.0001f, true}, Case{1e9f, false}}) {
        _parameters.newLineageThreshold.baseValue = threshold;
        uploadParameters();
        auto testGenome = createRichGenome();
        testGenome.mutationRates.neuronMutation1 = {1.0f, 0.2f, 0.2f, 0};
        // A new genome and creature for each case keep the mutations counted in the first case out
        // of the second.
        auto genome = createGenome(testGenome);
        auto creature = createCreatureOf(genome);
        auto lineageBefore = readCreature(creature).lineageId;

        applyMutations(creature, genome);

        auto after = readCreature(creature);
        EXPECT_GT(after.accumulatedMutations, 0);
        EXPECT_EQ(newLineage, after.lineageId != lineageBefore) << "threshold " << threshold;
        // A new lineage starts its own count at zero, while the total goes on. If one application
        // adds 3, the low threshold leaves 3 in total and 0 in the lineage, and the high one
        // leaves 3 in both.
        EXPECT_EQ(newLineage ? 0.0f : after.accumulatedMutations, after.accumulatedMutationsInLineage) << "threshold " << threshold;
    }
}

TEST_F(MutationTest, propertyMutationsStayWithinTheirRanges)
{
    auto testGenome = createRichGenome();
    // This adds a constructor to a node that has none in the template; its interval of 37 is the
    // subject of the check on switching at the end of the loop.
    testGenome.genes[0].nodes[0].hasConstructor = true;
    testGenome.genes[0].nodes[0].constructor = buildsGene(3, 5);
    testGenome.genes[0].nodes[0].constructor.autoTriggerInterval = 37;
    auto& rates = testGenome.mutationRates;
    // Values of 5 are large against the limits checked below, such as 2 for weights and 1 for
    // connection weights and stiffness, so changes without a clamp would soon leave the ranges.
    rates.neuronMutation1 = {1.0f, 5.0f, 5.0f, 0.5f};
    rates.connectionMutation1 = {1.0f, 5.0f};
    rates.geometryMutation1 = {1.0f, 5.0f, 0};
    rates.constructorMutation1 = {1.0f, 5.0f, 0.5f, 0};
    auto genome = createGenome(testGenome);
    auto creature = createCreatureOf(genome);

    // The same genome is mutated again each round, so values that have already reached a bound are
    // changed once more.
    for (int i = 0; i < 5; ++i) {
        applyMutations(creature, genome);
        auto result = readGenome(genome);
        for (auto const& gene : result.genes) {
            EXPECT_GE(gene.gene.stiffness, 0.05f);
            EXPECT_LE(gene.gene.stiffness, 1.0f);
            for (auto const& node : gene.nodes) {
                for (auto const& weight : node.neuralNetwork.weights) {
                    ASSERT_LE(std::abs(weight.getValue()), 2.0f);
                }
                for (auto weight : node.neuralNetwork.connectionWeights) {
                    ASSERT_LE(std::abs(weight), 1.0f);
                }
                if (!node.hasConstructor) {
                    continue;
                }
                auto const& constructor = node.constructor;
                EXPECT_GE(constructor.numBranches, 1);
                EXPECT_LE(constructor.numBranches, 6);
                EXPECT_NE(ProvideEnergy_Free, constructor.provideEnergy);
                // The marker for endless repetition is exempt from the range of 1 to 100. That
                // mutation leaves it as it is gets checked after the loops.
                if (constructor.numConcatenations != INFINITE_CONCATENATIONS) {
                    EXPECT_GE(constructor.numConcatenations, 1);
                    EXPECT_LE(constructor.numConcatenations, 100);
                }
                EXPECT_LE(constructor.autoTriggerInterval, 101u);
            }
        }
        // Fixed indices work here because no structure rate is set, so genes and nodes keep their
        // places.
        EXPECT_NE(0u, result.genes[0].nodes[0].constructor.autoTriggerInterval) << "an interval other than 0 and 100 is never switched to manual";
        EXPECT_EQ(INFINITE_CONCATENATIONS, result.genes[1].nodes[5].constructor.numConcatenations);
    }
}

struct StructureCase
{
    char const* name;
    // Exactly one of the two member pointers is set in each case. The test uses the gene pointer
    // if there is one and otherwise follows the node pointer unchecked, so a case with neither
    // would dereference null.
    GeneMutationRate MutationRates::*geneMember;
    NodeMutationRate MutationRates::*nodeMember;
};

class StructureMutationTest
    : public MutationTest
    , public ::testing::WithParamInterface<StructureCase>
{};

// The repair after each mutation, as in the time step, must leave a consistent gene graph.
TEST_P(StructureMutationTest, keepsTheGeneGraphConsistent)
{
    auto const& param = GetParam();
    auto testGenome = createRichGenome();
    if (param.geneMember) {
        (testGenome.mutationRates.*param.geneMember).geneProbability = 0.4f;
    } else {
        (testGenome.mutationRates.*param.nodeMember).nodeProbability = 0.2f;
    }
    auto genome = createGenome(testGenome);
    auto creature = createCreatureOf(genome);
    auto before = readGenome(genome);

    bool changed = false;
    for (int i = 0; i < 12; ++i) {
        // Taken after the repair of the previous round, so a difference from the mutated genome
        // comes from the mutation alone and never from the repair.
        auto previous = readGenome(genome);
        applyMutations(creature, genome);
        auto mutated = readGenome(genome);
        // The structure passes correct first and last nodes; the void pass alone leaves that to the repair.
        auto correctsEnds = param.geneMember != nullptr || param.nodeMember != &MutationRates::voidMutation;
        // These checks run before the repair, to show what the pass achieves by itself. Genes
        // without nodes are skipped, since front and back are undefined on an empty vector.
        for (size_t g = 0; g < mutated.genes.size(); ++g) {
            auto const& nodes = mutated.genes[g].nodes;
            if (correctsEnds && !nodes.empty()) {
                EXPECT_NE(CellType_Void, nodes.front().cellType) << "gene " << g;
                EXPECT_NE(CellType_Void, nodes.back().cellType) << "gene " << g;
            }
            EXPECT_LE(nodes.size(), 2000u);
        }
        repairGeneGraph(genome);
        auto repaired = readGenome(genome);
        auto issues = findGeneGraphIssues(repaired);
        // The streamed message is evaluated only when the assertion fails, so front is not called
        // on an empty list.
        ASSERT_TRUE(issues.empty()) << param.name << " round " << i << ": " << issues.front();
        // The host's own analysis judges the same genome a second time, through the descriptions,
        // so the device data and what the host sees of it must both be consistent.
        auto hostIssues = GeneGraphAnalysis(readGenomeDescOf(creature)).getIssues();
        ASSERT_TRUE(hostIssues.empty()) << param.name << " round " << i << ": issue type " << hostIssues.front()._type << " at gene "
                                        << hostIssues.front()._geneIndex;
        changed |= !haveEqualContent(previous, mutated);
    }
    EXPECT_TRUE(changed) << param.name;
    // Even the deleting passes must leave at least one gene, the root.
    EXPECT_GE(static_cast<int>(readGenome(genome).genes.size()), 1);
    EXPECT_GT(countNodes(before), 0);
}

// Each case enables a single pass, so a failure points to that pass. GoogleTest accepts only
// letters, digits and underscores in test names, so names with spaces depend on ByName to become
// valid.
INSTANTIATE_TEST_SUITE_P(
    AllPasses,
    StructureMutationTest,
    ::testing::Values(
        StructureCase{"extend gene", &MutationRates::extendGeneMutation, nullptr},
        StructureCase{"add node", nullptr, &MutationRates::addNodeMutation},
        StructureCase{"trim gene", &MutationRates::trimGeneMutation, nullptr},
        StructureCase{"delete node", nullptr, &MutationRates::deleteNodeMutation},
        StructureCase{"copy node section", &MutationRates::copyNodeSectionMutation, nullptr},
        StructureCase{"move node section", &MutationRates::moveNodeSectionMutation, nullptr},
        StructureCase{"roll out gene", &MutationRates::rollOutGeneMutation, nullptr},
        StructureCase{"compact gene", &MutationRates::compactGeneMutation, nullptr},
        StructureCase{"add gene", &MutationRates::addGeneMutation, nullptr},
        StructureCase{"duplicate gene", &MutationRates::duplicateGeneMutation, nullptr},
        StructureCase{"delete gene", &MutationRates::deleteGeneMutation, nullptr},
        StructureCase{"swap gene", &MutationRates::swapGeneMutation, nullptr},
        StructureCase{"void", nullptr, &MutationRates::voidMutation}),
    TestCaseName::ByName());

TEST_F(MutationTest, deletingEveryGeneKeepsTheRootWithoutReferencesToOthers)
{
    auto testGenome = createRichGenome();
    testGenome.mutationRates.deleteGeneMutation.geneProbability = 1.0f;
    auto genome = createGenome(testGenome);
    // No repairGeneGraph follows, so removing the references to deleted genes has to be done
    // within applyMutations.
    applyMutations(createCreatureOf(genome), genome);
    auto result = readGenome(genome);
    ASSERT_EQ(1u, result.genes.size());
    for (auto const& node : result.genes[0].nodes) {
        // A constructor may survive only if it builds gene 0, the one gene left; any other index
        // would point past the end.
        EXPECT_FALSE(node.hasConstructor && node.constructor.geneIndex != 0);
        if (node.cellType == CellType_Injector) {
            EXPECT_EQ(0, node.cellTypeData.injector.geneIndex);
        }
    }
}

TEST_F(MutationTest, addedGenesAreNamedWithTheNextFreeMutationNumbers)
{
    auto testGenome = createRichGenome();
    testGenome.mutationRates.addGeneMutation.geneProbability = 1.0f;
    auto genome = createGenome(testGenome);
    applyMutations(createCreatureOf(genome), genome);
    auto result = readGenome(genome);
    // With a probability of 1 each of the four genes leads to one new gene, appended behind the
    // existing ones: 4 + 4 = 8.
    ASSERT_EQ(8u, result.genes.size());
    for (int i = 0; i < 4; ++i) {
        // No template gene bears such a name, so numbering starts at 1: gene 4 is Mutation_1 and
        // gene 7 is Mutation_4.
        EXPECT_STREQ(("Mutation_" + std::to_string(i + 1)).c_str(), result.genes[4 + i].gene.name);
        EXPECT_EQ(1, result.genes[4 + i].gene.numNodes);
    }
}
