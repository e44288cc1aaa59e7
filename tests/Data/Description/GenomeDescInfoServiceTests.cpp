/*
 * Checks the queries of GenomeDescInfoService on the gene graph of a genome, in which a
 * constructor node is an edge from its gene to the gene in _geneIndex. The tests build small
 * genomes with GenomeBuilders and compare counts of nodes and cells, direct and transitive
 * references, depths and groups. Much of it concerns the spots where a plain graph walk goes
 * wrong: cycles, gene 0 as a target and indices outside the genome.
 */
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/GenomeDescInfoService.h"
#include "GenomeBuilders.h"

using namespace GenomeBuilders;

namespace
{
    GenomeDescInfoService const& service()
    {
        return GenomeDescInfoService::get();
    }

    // Root gene of 3 nodes whose middle node builds gene 1 (2 nodes).
    GenomeDesc createRootWithOffspringGene(int32_t numConcatenations, int32_t numBranches, bool separation)
    {
        auto result = genome({gene({node(), constructorNode(1, separation), node()}), gene({node(), node()})});
        auto& constructor = *result._genes[0]._nodes[1]._constructor;
        constructor._numConcatenations = numConcatenations;
        constructor._numBranches = numBranches;
        return result;
    }
}

TEST(GenomeDescInfoServiceTests, genomeWithoutGenesHasNothingToCount)
{
    auto empty = genome({});
    EXPECT_EQ(0, service().getNumNodes(empty));
    EXPECT_EQ(0, service().getNumCells(empty, 0));
    EXPECT_TRUE(service().getGeneDepths(empty).empty());
    EXPECT_TRUE(service().getCreatureGeneGroups(empty).empty());
    EXPECT_TRUE(service().getGeneReferences(empty).empty());
    EXPECT_EQ(&GenomeDescInfoService::get(), &service());
}

// A gene counts its own nodes plus, for a constructor, concatenations * branches * cells of the
// target gene: 3 + 2 * 3 * 2 = 15. With separation the branches count as one, which gives 3 + 2 *
// 1 * 2 = 7. The largest int32_t stands for unlimited, and an unbounded total is reported as -1.
TEST(GenomeDescInfoServiceTests, cellCountMultipliesConcatenationsAndBranches)
{
    constexpr auto Unlimited = std::numeric_limits<int32_t>::max();
    // Unlimited times 0 cells is 0, so the total stays at the 3 nodes of gene 0 instead of
    // becoming -1.
    auto unlimitedEmptyGene = genome({gene({node(), constructorNode(1), node()}), gene({})});
    unlimitedEmptyGene._genes[0]._nodes[1]._constructor->_numConcatenations = Unlimited;

    auto selfBuilding = genome({gene({node(), constructorNode(1)}), gene({constructorNode(1)})});
    auto selfBuildingUnreached = genome({gene({node(), node()}), gene({constructorNode(1)})});
    auto buildsRoot = genome({gene({node(), constructorNode(0), node()}), gene({node()})});
    auto outsideTarget = genome({gene({node(), constructorNode(7)}), gene({node()}), gene({node()})});
    // Started at gene 1, the count takes its 2 nodes and gets nothing from the constructor that
    // targets gene 0.
    auto cycleViaRoot = genome({gene({node(), constructorNode(1)}), gene({constructorNode(0), node()})});
    // Genes 1 and 2 build each other without passing gene 0, so the total is unbounded even though
    // the count started at gene 1.
    auto cycleBackToStart = genome({gene({node(), constructorNode(1)}), gene({constructorNode(2), node()}), gene({constructorNode(1)})});

    struct CellCase
    {
        std::string name;
        GenomeDesc genome;
        int32_t startGene;
        int32_t expected;
    };
    for (auto const& [name, genomeDesc, startGene, expected] : std::vector<CellCase>{
             {"2 concatenations of 3 branches", createRootWithOffspringGene(2, 3, false), 0, 15},
             {"separation builds one branch", createRootWithOffspringGene(2, 3, true), 0, 7},
             {"started at the offspring gene", createRootWithOffspringGene(2, 3, false), 1, 2},
             {"unlimited concatenations of a gene with cells", createRootWithOffspringGene(Unlimited, 1, false), 0, -1},
             {"unlimited concatenations of an empty gene", unlimitedEmptyGene, 0, 3},
             {"gene building itself", selfBuilding, 0, -1},
             {"gene building itself is not reached", selfBuildingUnreached, 0, 2},
             {"building gene 0 adds nothing", buildsRoot, 0, 3},
             {"target outside the genome counts 0", outsideTarget, 0, 2},
             {"building gene 0 from another start gene adds nothing", cycleViaRoot, 1, 2},
             {"only gene 0 stops the recursion, not the start gene", cycleBackToStart, 1, -1},
             {"start gene outside the genome", outsideTarget, 5, 0},
         }) {
        EXPECT_EQ(expected, service().getNumCells(genomeDesc, startGene)) << name;
    }
    // Nodes are counted once per gene, whatever the constructors build: 3 + 2 = 5.
    EXPECT_EQ(5, service().getNumNodes(createRootWithOffspringGene(1, 1, false)));
}

TEST(GenomeDescInfoServiceTests, referencesFollowConstructorsOnly)
{
    // An injector has a gene index too, but it makes no reference: gene 1 ends up without a
    // referencing gene.
    InjectorGenomeDesc injector;
    injector._geneIndex = 1;
    auto genomeDesc = genome(
        {gene({node(), constructorNode(7), node(injector)}), gene({node()}), gene({constructorNode(0), node(), constructorNode(0, true)})});

    // The direct lists keep a target outside the genome and name a gene once per constructor,
    // hence 7 and {2, 2}. The reachable sets include the start gene.
    EXPECT_EQ((std::vector<int32_t>{7}), service().getReferencedGenes(genomeDesc._genes[0]));
    EXPECT_EQ((std::vector<int32_t>{2, 2}), service().getReferencingGenes(genomeDesc, 0));
    EXPECT_TRUE(service().getReferencingGenes(genomeDesc, 1).empty());
    EXPECT_EQ((std::set<int32_t>{0, 7}), service().getReachableGenes(genomeDesc, 0));
    EXPECT_EQ((std::set<int32_t>{0, 2, 7}), service().getReachableGenes(genomeDesc, 2));

    // The two constructors of gene 2 that target gene 0 merge into one entry with the node indices
    // 0 and 2. Its _separation is true although just the second of them separates, and target 7
    // gives no entry.
    auto references = service().getGeneReferences(genomeDesc);
    ASSERT_EQ(1, references.size());
    EXPECT_EQ(2, references[0]._fromGeneIndex);
    EXPECT_EQ(0, references[0]._toGeneIndex);
    EXPECT_EQ((std::vector<int32_t>{0, 2}), references[0]._nodeIndices);
    EXPECT_TRUE(references[0]._separation);
}

TEST(GenomeDescInfoServiceTests, geneReferencesAreOrderedByFromAndTo)
{
    // Gene 0 names gene 2 before gene 1, so a result in node order would fail here.
    auto genomeDesc = genome({gene({constructorNode(2), constructorNode(1), constructorNode(2)}), gene({constructorNode(1)}), gene({node()})});
    auto references = service().getGeneReferences(genomeDesc);
    ASSERT_EQ(3, references.size());
    EXPECT_EQ((std::pair(0, 1)), std::pair(references[0]._fromGeneIndex, references[0]._toGeneIndex));
    EXPECT_EQ((std::pair(0, 2)), std::pair(references[1]._fromGeneIndex, references[1]._toGeneIndex));
    EXPECT_EQ((std::vector<int32_t>{0, 2}), references[1]._nodeIndices);
    EXPECT_FALSE(references[1]._separation);
    EXPECT_EQ((std::pair(1, 1)), std::pair(references[2]._fromGeneIndex, references[2]._toGeneIndex));
}

TEST(GenomeDescInfoServiceTests, depthsCountConstructorsFromTheRootGene)
{
    // Gene 0 builds gene 2 and that builds gene 1, so gene 2 has depth 1 and gene 1 depth 2. The
    // way back to gene 0 leaves its depth at 0, and gene 3 has none because no constructor targets
    // it.
    auto genomeDesc = genome({gene({constructorNode(2, true)}), gene({node()}), gene({constructorNode(1), constructorNode(0)}), gene({constructorNode(1)})});
    EXPECT_EQ((std::vector<std::optional<int32_t>>{0, 2, 1, std::nullopt}), service().getGeneDepths(genomeDesc));
}

TEST(GenomeDescInfoServiceTests, creatureGeneGroupsListOneGroupPerKindOfCreature)
{
    struct GroupCase
    {
        std::string name;
        GenomeDesc genome;
        std::vector<std::vector<int32_t>> expected;
    };
    // A group begins with its starting gene, so {2, 1} isn't sorted, and a gene can appear in
    // several groups. A separating constructor starts a new group instead of extending its own. In
    // the third case {1} would be contained in {2, 1} and isn't listed.
    for (auto const& [name, genomeDesc, expected] : std::vector<GroupCase>{
             {"separation target keeps its group",
              genome({gene({constructorNode(1), constructorNode(2, true)}), gene({node()}), gene({constructorNode(1)})}),
              {{0, 1}, {2, 1}}},
             {"unreferenced gene that is no subset",
              genome({gene({constructorNode(1)}), gene({constructorNode(2)}), gene({node()}), gene({constructorNode(2)})}),
              {{0, 1, 2}, {3, 2}}},
             {"subset group of a non-starting gene is left out",
              genome({gene({constructorNode(2, true)}), gene({node()}), gene({constructorNode(1)})}),
              {{0}, {2, 1}}},
             {"single gene", genome({gene({node()})}), {{0}}},
         }) {
        EXPECT_EQ(expected, service().getCreatureGeneGroups(genomeDesc)) << name;
    }
}
