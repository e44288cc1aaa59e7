/*
 * Tests the repair of a genome's gene graph, in which genes are linked by the constructors in
 * their nodes. Each test describes a small graph, passes it through the repair kernels and checks
 * the genome read back: which constructors and genes survive, how references are renumbered and
 * how many cells are counted. No time steps run here.
 */
#include <gtest/gtest.h>

#include "ConstructionTestWorld.h"
#include "GenomeConsistency.h"

namespace
{
    // One branch and one concatenation make a constructor count its target gene just once, unless
    // a test overrides these values.
    ConstructorGenome buildsGene(uint16_t geneIndex, bool separation = false)
    {
        ConstructorGenome result{};
        result.autoTriggerInterval = 100;
        result.geneIndex = geneIndex;
        result.separation = separation;
        result.numBranches = 1;
        result.numConcatenations = 1;
        return result;
    }

    TestNode constructorNode(uint16_t geneIndex, bool separation = false)
    {
        return TestNode{.hasConstructor = true, .constructor = buildsGene(geneIndex, separation)};
    }

    TestGene gene(std::vector<TestNode> nodes, uint32_t shape = 0)
    {
        return TestGene{.shape = shape, .nodes = std::move(nodes)};
    }

    class GeneGraphTest : public ConstructionTestWorld
    {
    protected:
        // The repair changes the genome in place, so the result is read through the same pointer
        // that createGenome returned.
        ReadGenome repair(TestGenome const& testGenome)
        {
            auto genome = createGenome(testGenome);
            repairGeneGraph(genome);
            return readGenome(genome);
        }
    };
}

// The graph is 0 -> 1, 1 -> 2, 1 -> 0 and 2 -> 1. Only the last link is cut; gene 2 itself stays,
// as gene 1 still builds it.
TEST_F(GeneGraphTest, cycleAvoidingTheRootLosesTheConstructorThatClosesIt)
{
    auto result = repair(TestGenome{
        .genes = {
            gene({constructorNode(1)}),
            gene({constructorNode(2), constructorNode(0)}),
            gene({constructorNode(1)}),
        }});
    // Stops the test before the indexing below could go past the end of the genes.
    ASSERT_EQ(3, result.genome.numGenes);
    EXPECT_FALSE(result.genes[2].nodes[0].hasConstructor) << "2 -> 1 closes the cycle 1 -> 2 -> 1";
    EXPECT_TRUE(result.genes[1].nodes[0].hasConstructor);
    EXPECT_TRUE(result.genes[1].nodes[1].hasConstructor) << "1 -> 0 is a cycle through the root";
    EXPECT_TRUE(findGeneGraphIssues(result).empty());
}

// Gene 2 is named only by an injector and no constructor leads to it, so it goes and gene 3
// becomes gene 2. The injector must be reset, since its old index 2 would now silently mean the
// former gene 3.
TEST_F(GeneGraphTest, unreachableGeneIsRemovedAndReferencesAreRenumbered)
{
    auto injector = TestNode{.cellType = CellType_Injector, .injectorGeneIndex = 2};
    auto result = repair(TestGenome{
        .genes = {
            gene({constructorNode(1), constructorNode(3), injector}),
            gene({TestNode{}}),
            gene({constructorNode(3)}),
            gene({TestNode{}, TestNode{}}),
        }});
    ASSERT_EQ(3, result.genome.numGenes);
    EXPECT_EQ(2, result.genes[2].gene.numNodes) << "former gene 3 moved down";
    EXPECT_EQ(2, result.genes[0].nodes[1].constructor.geneIndex);
    EXPECT_EQ(0, result.genes[0].nodes[2].cellTypeData.injector.geneIndex) << "an injector of a removed gene points at the root";
    EXPECT_TRUE(findGeneGraphIssues(result).empty());
}

// With node 3 void, nodes 0 to 3 all become void and only 4 and 5 remain. Such a gene now starts
// with a void node, so as gene 1 it is removed together with the constructor that refers to it.
TEST_F(GeneGraphTest, voidNodeCutsOffTheNodesBeforeItAndAGeneStartingVoidIsRemoved)
{
    std::vector<TestNode> splitNodes(6);
    splitNodes[3].cellType = CellType_Void;
    auto result = repair(TestGenome{.genes = {gene({TestNode{}, constructorNode(1)}), gene(splitNodes)}});
    ASSERT_EQ(1, result.genome.numGenes);
    EXPECT_FALSE(result.genes[0].nodes[1].hasConstructor);

    // The same gene as the root cannot be removed, which makes its trimmed nodes visible.
    auto rootOnly = repair(TestGenome{.genes = {gene(splitNodes)}});
    ASSERT_EQ(1, rootOnly.genome.numGenes) << "the root gene stays when every gene would go";
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(n <= 3, rootOnly.genes[0].nodes[n].cellType == CellType_Void) << "node " << n;
    }
}

// The limit counts distinct target genes, not constructors: the targets 1, 2, 1 and 3 reach the
// limit with 1 and 2, the repeated 1 is still allowed, and 3 is one too many.
TEST_F(GeneGraphTest, atMostTwoGenesAreBornSeparately)
{
    auto result = repair(TestGenome{
        .genes = {
            gene({constructorNode(1, true), constructorNode(2, true), constructorNode(1, true), constructorNode(3, true)}),
            gene({TestNode{}}),
            gene({TestNode{}}),
            gene({TestNode{}}),
        }});
    EXPECT_TRUE(result.genes[0].nodes[0].constructor.separation);
    EXPECT_TRUE(result.genes[0].nodes[1].constructor.separation);
    EXPECT_TRUE(result.genes[0].nodes[2].constructor.separation) << "a second constructor of a separated gene keeps it";
    EXPECT_FALSE(result.genes[0].nodes[3].constructor.separation) << "the third separated gene is built as part of the creature";
}

TEST_F(GeneGraphTest, transitiveCellCountsIncludeWhatConstructorsBuild)
{
    struct Case
    {
        int32_t numConcatenations;
        uint32_t expected;
    };
    // Gene 0 counts its own 5 nodes plus 3 nodes * 2 branches * 2 concatenations, which is 17.
    // Infinite concatenations count as one, giving 5 + 6 = 11, so the count stays finite.
    for (auto [numConcatenations, expected] : {Case{2, 5 + 3 * 2 * 2}, Case{INFINITE_CONCATENATIONS, 5 + 3 * 2}}) {
        auto builder = constructorNode(1);
        builder.constructor.provideEnergy = ProvideEnergy_TransitiveCells;
        builder.constructor.numBranches = 2;
        builder.constructor.numConcatenations = numConcatenations;
        auto result = repair(TestGenome{
            .genes = {
                gene({TestNode{}, builder, TestNode{}, TestNode{}, TestNode{}}),
                gene({TestNode{}, TestNode{}, TestNode{}}),
            }});
        EXPECT_EQ(expected, result.genes[0].gene.transitiveNumCells) << numConcatenations << " concatenations";
        EXPECT_EQ(3u, result.genes[1].gene.transitiveNumCells);
    }
}
