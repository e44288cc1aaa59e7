/*
 * Checks which issues the analysis of a genome's gene graph reports, in which order and with which
 * causes. Small helpers assemble the expected issues, and expectIssues analyses the genome of a
 * case and compares the two lists position by position. The order is part of the expectation,
 * because an issue names its cause by index in the same list. Gene 0 acts as the root: genes that
 * constructors do not reach from it are reported as removed, while cycles through it are accepted.
 */
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/GeneGraphAnalysis.h"
#include "GenomeBuilders.h"

using namespace GenomeBuilders;

namespace
{
    std::vector<GenomeIssue> analyse(GenomeDesc const& genome)
    {
        return GeneGraphAnalysis(genome).getIssues();
    }

    // A nonzero probability of adding nodes is what makes void boundary nodes an issue. The genome
    // is taken by value, so the caller's genome stays as it was.
    GenomeDesc withNodeStructureMutations(GenomeDesc genome)
    {
        genome._mutationRates._addNodeMutation._nodeProbability = 0.1f;
        return genome;
    }

    GenomeIssue issue(GenomeIssueType type, int32_t geneIndex, std::optional<int32_t> nodeIndex = std::nullopt)
    {
        GenomeIssue result;
        result._type = type;
        result._geneIndex = geneIndex;
        result._nodeIndex = nodeIndex;
        return result;
    }

    // nodeIndices lists the lost nodes, while nodeIndex is given in the cases where a void first
    // or last node causes the cut. In the cases below gene 1 is removed when it is cut, but gene 0
    // stays.
    GenomeIssue cutOff(int32_t geneIndex, std::vector<int32_t> const& nodeIndices, bool removed, std::optional<int32_t> nodeIndex = std::nullopt)
    {
        auto result = issue(GenomeIssueType_NodesCutOffFromLastNode, geneIndex, nodeIndex);
        result._nodeIndices = nodeIndices;
        result._geneRemoved = removed;
        return result;
    }

    // causingIssueIndex is the list position of the issue that took away the way to this gene;
    // nullopt means that no constructor built it in the first place.
    GenomeIssue unreachable(int32_t geneIndex, std::optional<int32_t> causingIssueIndex)
    {
        auto result = issue(GenomeIssueType_GeneUnreachableFromRoot, geneIndex);
        result._geneRemoved = true;
        result._causingIssueIndex = causingIssueIndex;
        return result;
    }

    // geneIndex and nodeIndex locate the node that holds the reference, and causingIssueIndex
    // points to the issue by which the referenced gene was removed.
    GenomeIssue referencesRemoved(GenomeIssueType type, int32_t geneIndex, int32_t nodeIndex, int32_t removedGene, int32_t causingIssueIndex)
    {
        auto result = issue(type, geneIndex, nodeIndex);
        result._referencedGeneIndex = removedGene;
        result._causingIssueIndex = causingIssueIndex;
        return result;
    }

    // The given node is the constructor that closes the cycle, and cycleGenes starts and ends with
    // the same gene. If gene 1 builds gene 2 and node 0 of gene 2 builds gene 1, the issue is
    // cycle(2, 0, {1, 2, 1}).
    GenomeIssue cycle(int32_t geneIndex, int32_t nodeIndex, std::vector<int32_t> const& cycleGenes)
    {
        auto result = issue(GenomeIssueType_CycleAvoidingRootGene, geneIndex, nodeIndex);
        result._cycleGeneIndices = cycleGenes;
        return result;
    }

    struct AnalysisCase
    {
        std::string name;
        GenomeDesc genome;
        std::vector<GenomeIssue> expected;
    };

    void expectIssues(std::vector<AnalysisCase> const& cases)
    {
        for (auto const& [name, genome, expected] : cases) {
            auto actual = analyse(genome);
            // A wrong count returns from the helper, which keeps the loop below in range but also
            // skips the remaining cases.
            ASSERT_EQ(expected.size(), actual.size()) << name;
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(expected[i], actual[i]) << name << ", issue " << i << " of type " << actual[i]._type;
            }
        }
    }
}

TEST(GeneGraphAnalysisTests, voidBoundaryNodesAreCorrectedOnlyWithNodeStructureMutations)
{
    expectIssues({
        {"empty genome", genome({}), {}},
        {"single void node without mutations", genome({gene({voidNode()})}), {}},
        {"single void node with mutations", withNodeStructureMutations(genome({gene({voidNode()})})), {issue(GenomeIssueType_VoidNodeAtGeneBoundary, 0, 0)}},
        {"void first and last node with mutations",
         withNodeStructureMutations(genome({gene({voidNode(), node(), voidNode()})})),
         {issue(GenomeIssueType_VoidNodeAtGeneBoundary, 0, 0), issue(GenomeIssueType_VoidNodeAtGeneBoundary, 0, 2)}},
        {"homogeneous gene reports only its first node",
         withNodeStructureMutations(genome({gene({voidNode(), node(), voidNode()}, GeneShape_Segment, true)})),
         {issue(GenomeIssueType_VoidNodeAtGeneBoundary, 0, 0)}},
        // Node 1 cuts off the corrected node 0, whose boundary issue is then withdrawn; both cut-off nodes are
        // plain void nodes, so nothing is reported.
        {"boundary issue withdrawn when the node is cut off", withNodeStructureMutations(genome({gene({voidNode(), voidNode(), node()})})), {}},
    });
}

TEST(GeneGraphAnalysisTests, nodesCutOffFromTheLastNodeBecomeVoid)
{
    auto cutRoot = genome({gene({node(), node(), voidNode()})});
    auto cutTriangle = genome({gene({node(), voidNode(), node()}, GeneShape_Triangle)});
    // The constructor on the void node is what makes the cut worth reporting; a plain void node
    // would be dropped silently.
    cutTriangle._genes[0]._nodes[1]._constructor = ConstructorGenomeDesc();

    // Node 5 restarts the triangle: node 7 is joined to node 5 (its fresh generator's node 0), not to node 0.
    auto restartedTriangle = genome({gene(std::vector<NodeDesc>(8, node()), GeneShape_Triangle)});
    // Void node 4 separates the nodes 0 to 3 from the end, and void node 6 is bypassed by the
    // connection between 5 and 7. That leaves 5 and 7, so the other six nodes are expected as cut
    // off.
    restartedTriangle._genes[0]._nodes[4] = voidNode();
    restartedTriangle._genes[0]._nodes[6] = voidNode();
    restartedTriangle._genes[0]._nodes[5]._restartConstruction = true;

    // In the segment gene, void node 2 separates the nodes 0 and 1 from 3 and 4 and counts as cut
    // off itself. This removes gene 1, so the constructor in gene 0 gets a follow-up issue whose
    // cause is index 0.
    expectIssues({
        {"void first node of a gene built elsewhere",
         genome({gene({node(), constructorNode(1), node()}), gene({voidNode(), node(), node()})}),
         {cutOff(1, {0}, true, 0), referencesRemoved(GenomeIssueType_ConstructsRemovedGene, 0, 1, 1, 0)}},
        {"void first node of the only gene", genome({gene({voidNode(), node(), node()})}), {}},
        {"void last node cuts off every other node", cutRoot, {cutOff(0, {0, 1}, false, 2)}},
        {"homogeneous gene is never cut", genome({gene({node(), voidNode(), node()}, GeneShape_Segment, true)}), {}},
        {"segment gene cut at node 2",
         genome({gene({node(), constructorNode(1)}), gene({node(), node(), voidNode(), node(), node()})}),
         {cutOff(1, {0, 1, 2}, true), referencesRemoved(GenomeIssueType_ConstructsRemovedGene, 0, 1, 1, 0)}},
        {"shape connection bridges a void node but its constructor is lost", cutTriangle, {cutOff(0, {1}, false)}},
        {"restarted shape counts connections from the restart", restartedTriangle, {cutOff(0, {0, 1, 2, 3, 4, 6}, false)}},
    });
}

TEST(GeneGraphAnalysisTests, cyclesAvoidingTheRootGeneAreBroken)
{
    expectIssues({
        {"cycle between genes 1 and 2",
         genome({gene({constructorNode(1)}), gene({node(), constructorNode(2)}), gene({constructorNode(1)})}),
         {cycle(2, 0, {1, 2, 1})}},
        {"gene 0 building itself is no cycle", genome({gene({node(), constructorNode(0)})}), {}},
        {"cycle through the root gene is no issue", genome({gene({constructorNode(1)}), gene({constructorNode(0)})}), {}},
        {"gene building itself", genome({gene({constructorNode(1)}), gene({node(), constructorNode(1)})}), {cycle(1, 1, {1, 1})}},
    });
}

TEST(GeneGraphAnalysisTests, genesUnreachableFromTheRootAreRemovedWithTheirCause)
{
    auto lostConstructor = genome({gene({node(), voidNode(), node()}, GeneShape_Triangle), gene({node()})});
    // The triangle still joins the nodes 0 and 2, so gene 0 survives, but the lost node 1 held the
    // one constructor that builds gene 1.
    lostConstructor._genes[0]._nodes[1]._constructor = ConstructorGenomeDesc{._geneIndex = 1};

    InjectorGenomeDesc injector;
    // Injecting a gene does not make it reachable, so gene 2 is removed despite this injector. The
    // injector's own issue has cause 1, the position of the issue for gene 2, and not 0, which
    // belongs to gene 1.
    injector._geneIndex = 2;
    expectIssues({
        {"gene that no constructor builds", genome({gene({node()}), gene({node()})}), {unreachable(1, std::nullopt)}},
        {"gene reached only through a node that becomes void", lostConstructor, {cutOff(0, {1}, false), unreachable(1, 0)}},
        {"gene removed with the chain through it",
         genome({gene({node(), constructorNode(1)}), gene({voidNode(), constructorNode(2), node()}), gene({node()})}),
         {cutOff(1, {0}, true, 0), referencesRemoved(GenomeIssueType_ConstructsRemovedGene, 0, 1, 1, 0), unreachable(2, 0)}},
        {"injector of a removed gene",
         genome({gene({node(), node(injector)}), gene({node()}), gene({node()})}),
         {unreachable(1, std::nullopt), unreachable(2, std::nullopt), referencesRemoved(GenomeIssueType_InjectsRemovedGene, 0, 1, 2, 1)}},
    });
}

TEST(GeneGraphAnalysisTests, atMostTwoGenesAreBuiltWithSeparation)
{
    auto tooMany = issue(GenomeIssueType_TooManyGenesWithSeparation, 0, 2);
    // The issue sits at node 2, which exceeds the limit, and lists the two genes counted before
    // it, not gene 3.
    tooMany._separationGeneIndices = {1, 2};
    auto twiceTheSame = genome({gene({constructorNode(1, true), constructorNode(1, true), constructorNode(2, true)}), gene({node()}), gene({node()})});
    expectIssues({
        {"third distinct gene with separation",
         genome({gene({constructorNode(1, true), constructorNode(2, true), constructorNode(3, true)}), gene({node()}), gene({node()}), gene({node()})}),
         {tooMany}},
        {"the same gene counts once", twiceTheSame, {}},
    });
}

TEST(GeneGraphAnalysisTests, eachKindOfIssueIsFoundOnOneGenome)
{
    // The void last node of gene 2 is corrected, so the constructor before it is not reported as
    // cut off. That constructor closes the cycle, yet gene 2 stays reachable through gene 1,
    // whereas nothing builds gene 3.
    auto genomeDesc = withNodeStructureMutations(genome({
        gene({node(), constructorNode(1)}),
        gene({node(), constructorNode(2)}),
        gene({constructorNode(1), voidNode()}),
        gene({node()}),
    }));
    expectIssues({
        {"cycle, unreachable gene and void boundary node",
         genomeDesc,
         {issue(GenomeIssueType_VoidNodeAtGeneBoundary, 2, 1), cycle(2, 0, {1, 2, 1}), unreachable(3, std::nullopt)}},
    });
}

TEST(GeneGraphAnalysisTests, issueListsAreFilteredByGeneAndRemoval)
{
    // Gene 1 is removed because its void node cuts it, gene 2 because no constructor builds it;
    // getRemovedGenes has to collect both kinds.
    auto issues = analyse(genome({gene({node(), constructorNode(1)}), gene({node(), node(), voidNode(), node(), node()}), gene({node()})}));
    EXPECT_EQ((std::set<int32_t>{1, 2}), getRemovedGenes(issues));

    // The filter goes by the gene that holds the issue, so the reference to removed gene 1 is
    // listed under gene 0. An index beyond the genome, such as 5, gives an empty list.
    auto ofGene0 = getGenomeIssuesOfGene(issues, 0);
    ASSERT_EQ(1, ofGene0.size());
    EXPECT_EQ(GenomeIssueType_ConstructsRemovedGene, ofGene0[0]._type);
    EXPECT_TRUE(getGenomeIssuesOfGene(issues, 5).empty());
}
