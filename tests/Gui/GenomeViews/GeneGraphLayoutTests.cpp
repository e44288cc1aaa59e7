/*
 * Checks how the genes of a genome are arranged as boxes in rows and joined by edges, using plain
 * numbers and no window. calcEdges gathers constructors into edges and attaches issues, calcLayout
 * yields rows, positions and sizes, and calcEdgePath turns one edge of such a layout into points.
 * The expected values follow from font size 16 and scale 1, so a changed margin or gap shows up in
 * several of the sums.
 */
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "GenomeWithConstructors.h"
#include "Gui/GenomeViews/GeneGraphLayout.h"

namespace
{
    float const FontSize = 16;
    // Two lines of text and 8 pixels more: 2 * 16 + 8 = 40.
    float const BoxHeight = 2 * FontSize + 8;

    GeneGraphLayout layoutOf(GenomeDesc const& genome, std::vector<GenomeIssue> const& issues = {})
    {
        return GeneGraphLayoutService::calcLayout(genome, issues, 1.0f, FontSize);
    }
}

TEST(GeneGraphLayoutTests, aSingleGeneSitsInTheCornerOfTheSmallestCanvas)
{
    auto layout = layoutOf(createGenomeWithConstructors({{}}));
    EXPECT_TRUE(layout.edges.empty());
    ASSERT_EQ(1, layout.rows.size());
    EXPECT_EQ((RealVector2D{10, 10}), layout.positions.at(0));
    EXPECT_EQ(96, layout.boxWidth);
    EXPECT_EQ(BoxHeight, layout.boxHeight);
    // 20 stands for the margin of 10 on both sides. The canvas has another 42 pixels in width and
    // 28 in height beyond that, which gives 158 by 88 here.
    EXPECT_EQ(96 + 20 + 42, layout.canvasWidth);
    EXPECT_EQ(BoxHeight + 20 + 28, layout.canvasHeight);

    auto empty = layoutOf(GenomeDesc());
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_TRUE(empty.positions.empty());
}

TEST(GeneGraphLayoutTests, edgesJoinAllConstructorsOfOnePairAndIgnoreTargetsOutsideTheGenome)
{
    // An entry holds the node, the target gene and optionally the separation. The genome has only
    // genes 0 and 1, so the targets -1 and 2 give no edge. Nodes 1 and 4 share one edge, and a
    // single separating constructor is enough to set its flag.
    auto genome = createGenomeWithConstructors({{{1, 1}, {4, 1, true}, {2, -1}, {3, 2}}, {}});
    auto edges = GeneGraphLayoutService::calcEdges(genome, {});
    ASSERT_EQ(1, edges.size());
    EXPECT_EQ(0, edges[0].geneIndex);
    EXPECT_EQ(1, edges[0].referencedGeneIndex);
    EXPECT_EQ((std::vector<int>{1, 4}), edges[0].nodeIndices);
    EXPECT_TRUE(edges[0].separation);
}

TEST(GeneGraphLayoutTests, issuesBelongToTheEdgesWhoseConstructorsTheyName)
{
    // Gene 0 builds gene 1 from nodes 1 and 4 and gene 2 from node 3.
    auto genome = createGenomeWithConstructors({{{1, 1}, {4, 1}, {3, 2}}, {}, {}});
    auto issue = [](GenomeIssueType type, std::optional<int> node, std::vector<int> nodes = {}, int gene = 0) {
        GenomeIssue result;
        result._type = type;
        result._geneIndex = gene;
        result._nodeIndex = node;
        result._nodeIndices = nodes;
        return result;
    };
    // Gene and node must both fit. In a node list one common node is enough: {3, 5} meets edge 0
    // -> 2 through node 3. In the last entry the list {2} decides and not node index 1, which
    // would put the issue on edge 0 -> 1.
    std::vector<GenomeIssue> issues = {
        issue(GenomeIssueType_CycleAvoidingRootGene, std::nullopt),            // names no constructor
        issue(GenomeIssueType_ConstructsRemovedGene, 4),                       // edge 0 -> 1
        issue(GenomeIssueType_NodesCutOffFromLastNode, std::nullopt, {3, 5}),  // edge 0 -> 2
        issue(GenomeIssueType_GeneUnreachableFromRoot, std::nullopt),          // no node list
        issue(GenomeIssueType_TooManyGenesWithSeparation, 3),                  // edge 0 -> 2
        issue(GenomeIssueType_TooManyGenesWithSeparation, 1, {}, 1),           // another gene
        issue(GenomeIssueType_NodesCutOffFromLastNode, 1, {2}),                // nodes of no constructor
    };
    auto edges = GeneGraphLayoutService::calcEdges(genome, issues);
    ASSERT_EQ(2, edges.size());
    EXPECT_EQ((std::vector<GenomeIssue>{issues[1]}), edges[0].issues);
    EXPECT_EQ((std::vector<GenomeIssue>{issues[2], issues[4]}), edges[1].issues);
}

TEST(GeneGraphLayoutTests, rowsFollowTheConstructionDistanceWithUnreachableGenesInALastRow)
{
    struct Case
    {
        std::string name;
        std::vector<std::vector<ConstructorAt>> genes;
        std::vector<std::vector<int>> rows;
    };
    // The row of a gene is the smallest number of construction steps from gene 0. In the second
    // case gene 2 is reached both directly and through gene 1, and the direct way puts it in row
    // 1. Genes out of reach share one row after the others, even if they build each other. Edges
    // back to the root move nothing.
    std::vector<Case> cases = {
        {"chain", {{{0, 1}}, {{0, 2}}, {}}, {{0}, {1}, {2}}},
        {"shortest chain decides", {{{0, 2}, {1, 1}}, {{0, 2}}, {}}, {{0}, {1, 2}}},
        {"unreachable genes build each other", {{{0, 1}}, {}, {{0, 3}}, {{0, 2}}}, {{0}, {1}, {2, 3}}},
        {"root builds nothing else", {{{0, 0}}, {}, {}}, {{0}, {1, 2}}},
        {"loop back to the root", {{{0, 1}}, {{0, 0}, {1, 1}}}, {{0}, {1}}},
    };
    for (auto const& testCase : cases) {
        auto layout = layoutOf(createGenomeWithConstructors(testCase.genes));
        EXPECT_EQ(testCase.rows, layout.rows) << testCase.name;
    }
}

TEST(GeneGraphLayoutTests, rowsAreOrderedByTheirUpperPredecessorsAndCentredOverTheWidestRow)
{
    // Row 1: genes 1, 2, 3. Row 2: gene 5 under genes 1 and 2 (the average of both), genes 4 and 6 both
    // under gene 3, where the equal keys fall back to the gene index.
    auto genome = createGenomeWithConstructors({{{0, 1}, {1, 2}, {2, 3}}, {{0, 5}}, {{0, 5}}, {{0, 4}, {1, 6}}, {{0, 6}}, {}, {}});
    auto layout = layoutOf(genome);
    ASSERT_EQ(3, layout.rows.size());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), layout.rows[1]);
    EXPECT_EQ((std::vector<int>{5, 4, 6}), layout.rows[2]);

    auto rowY = [&](int row) { return 10 + row * (BoxHeight + 32); };
    // The widest row spans 3 * 96 + 2 * 16 = 320, so the single root box starts at 10 + (320 - 96)
    // / 2 = 122. Gene 6 is third in its row and starts at 10 + 2 * (96 + 16) = 234. Rows are 40 +
    // 32 = 72 apart.
    EXPECT_EQ((RealVector2D{10 + (3 * 96 + 2 * 16 - 96) / 2.0f, rowY(0)}), layout.positions[0]);
    EXPECT_EQ((RealVector2D{10, rowY(1)}), layout.positions[1]);
    EXPECT_EQ((RealVector2D{10 + 2 * 112, rowY(2)}), layout.positions[6]);
    EXPECT_EQ(3 * 96 + 2 * 16 + 20, layout.contentWidth);
    EXPECT_EQ(layout.contentWidth + 42, layout.canvasWidth);
    // Three rows have only two gaps between them, hence the - 32: 216 - 32 + 20 + 28 = 232.
    EXPECT_EQ(3 * (BoxHeight + 32) - 32 + 20 + 28, layout.canvasHeight);
}

TEST(GeneGraphLayoutTests, edgePathsRunBetweenTheBoxesByTheRowsOfTheirEnds)
{
    // Gene 0 builds itself and gene 1; gene 1 builds gene 2 and, upward, gene 0. Genes 3 and 4 are
    // unreachable and share the last row, where gene 3 builds gene 4.
    auto genome = createGenomeWithConstructors({{{0, 0}, {1, 1}}, {{0, 0}, {1, 2}}, {}, {{0, 4}}, {}});
    auto layout = layoutOf(genome);
    // An origin other than zero shows that the paths are shifted by it. The box helper adds the
    // same offset to the layout positions.
    RealVector2D origin{100, 50};
    auto box = [&](int gene) { return RealVector2D{origin.x + layout.positions[gene].x, origin.y + layout.positions[gene].y}; };
    std::map<std::pair<int, int>, std::vector<RealVector2D>> paths;
    for (auto const& edge : layout.edges) {
        auto path = GeneGraphLayoutService::calcEdgePath(layout, edge, origin, 1.0f);
        // 33 points make 32 segments, so index 16 is the middle of a path. The checks below use it
        // to see to which side the path bends.
        ASSERT_EQ(33, path.size());
        paths[{edge.geneIndex, edge.referencedGeneIndex}] = path;
    }
    auto w = layout.boxWidth;
    auto h = layout.boxHeight;

    // An edge from a gene to itself stays at the right side of the box: it leaves at 0.3 of the
    // height, returns at 0.7 and swings out by more than 14 pixels in between.
    auto const& loop = paths.at({0, 0});
    EXPECT_EQ((RealVector2D{box(0).x + w, box(0).y + 0.3f * h}), loop.front());
    EXPECT_NEAR(box(0).y + 0.7f * h, loop.back().y, 1e-3f);
    EXPECT_GT(loop[16].x, box(0).x + w + 14);

    auto const& down = paths.at({0, 1});
    EXPECT_EQ((RealVector2D{box(0).x + w / 2, box(0).y + h}), down.front());
    EXPECT_NEAR(box(1).x + w / 2, down.back().x, 1e-3f);
    EXPECT_NEAR(box(1).y, down.back().y, 1e-3f);

    // An upward edge joins the right sides instead of bottom and top. Its middle must lie beyond
    // whichever of the two boxes reaches farther right.
    auto const& up = paths.at({1, 0});
    EXPECT_EQ((RealVector2D{box(1).x + w, box(1).y + h / 2}), up.front());
    EXPECT_NEAR(box(0).x + w, up.back().x, 1e-3f);
    EXPECT_GT(up[16].x, std::max(box(0).x, box(1).x) + w);

    // Within one row both ends sit on the lower sides of the boxes, and the path dips below them.
    auto const& sameRow = paths.at({3, 4});
    EXPECT_EQ((RealVector2D{box(3).x + w / 2, box(3).y + h}), sameRow.front());
    EXPECT_NEAR(box(4).y + h, sameRow.back().y, 1e-3f);
    EXPECT_GT(sameRow[16].y, box(3).y + h);
}
