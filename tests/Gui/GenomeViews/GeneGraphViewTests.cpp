/*
 * Runs the gene graph in a real GUI window and checks what it draws, selects and explains under
 * the mouse. The view gets its data through the shared _editData, and clicks are read back from
 * the same object. Helpers find a box by its drawn title and repeat the layout calculation to turn
 * genes and edges into mouse positions. The tests at the end need no window and check the
 * shortening of names and the distance to a path on their own.
 */
#include <gtest/gtest.h>

#include "GenomeWithConstructors.h"
#include "Gui/GenomeViews/GeneGraphView.h"
#include "GuiTestHarness.h"
#include "TestGuiAreas.h"

class GeneGraphViewTests : public GuiTest
{
protected:
    // The replaced services keep the expected texts apart from the real wording: the first issue
    // counts as the most severe, and the issue text only tells how many issues were passed.
    void SetUp() override
    {
        GuiTest::SetUp();
        auto& services = TestGuiAreas::get().genomeEditorServices;
        services.issueColor = [](GenomeIssue const&) { return ImVec4(1, 0, 0, 1); };
        services.mostSevereIssue = [](std::vector<GenomeIssue> const& issues) {
            return issues.empty() ? std::nullopt : std::optional<GenomeIssue>(issues.front());
        };
        services.issuesText = [](std::vector<GenomeIssue> const& issues, GenomeDesc const&) { return std::to_string(issues.size()) + " issue text"; };
    }

    void TearDown() override
    {
        // The content captures this and draws _view, so it is cleared before the fixture is
        // destroyed. The reset then removes the replaced services, which live outside the fixture
        // and would otherwise reach later tests.
        setContent({});
        TestGuiAreas::reset();
        GuiTest::TearDown();
    }

    // The content reads _editData on every frame, so the data must be set before the frames run.
    // The owner window starts at the origin and has the full size, which lets a test compare
    // positions with WindowWidth and WindowHeight directly.
    void showView(GenomeDesc const& genome, std::vector<GenomeIssue> const& issues = {})
    {
        _editData->genome = genome;
        _editData->genomeIssues = issues;
        setContent([this] {
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize({static_cast<float>(WindowWidth), static_cast<float>(WindowHeight)});
            ImGui::Begin("Owner", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
            _view.process(_editData);
            ImGui::End();
        });
        runFrames(2);
    }

    // The box titles come first in the drawing, before any tooltip.
    std::optional<std::pair<ImVec2, ImVec2>> findTitle(int gene) const
    {
        auto all = drawnText().findAll("Gene " + std::to_string(gene));
        return all.empty() ? std::nullopt : std::make_optional(all.front());
    }

    // The title starts 4 pixels right of and below the corner of its box, hence the - 4 on both
    // axes. The layout is computed again at scale 1 with the current font size, so the result fits
    // only while the view draws at that scale.
    ImVec2 boxCenter(int gene)
    {
        auto title = findTitle(gene);
        EXPECT_TRUE(title) << drawnText().describe();
        auto layout = GeneGraphLayoutService::calcLayout(_editData->genome, _editData->genomeIssues, 1.0f, ImGui::GetFontSize());
        return {title->first.x - 4 + layout.boxWidth / 2, title->first.y - 4 + layout.boxHeight / 2};
    }

    // A point on the edge's path halfway along, with the canvas origin taken from the title of gene 0.
    ImVec2 edgeMiddle(int from, int to)
    {
        auto layout = GeneGraphLayoutService::calcLayout(_editData->genome, _editData->genomeIssues, 1.0f, ImGui::GetFontSize());
        auto title = findTitle(0);
        EXPECT_TRUE(title);
        // Taking the padding and the layout position of gene 0 off its drawn title leaves the
        // origin that calcEdgePath adds to each point. Its paths have 33 points, so index 16 is
        // the middle one.
        RealVector2D origin{title->first.x - 4 - layout.positions[0].x, title->first.y - 4 - layout.positions[0].y};
        for (auto const& edge : layout.edges) {
            if (edge.geneIndex == from && edge.referencedGeneIndex == to) {
                auto path = GeneGraphLayoutService::calcEdgePath(layout, edge, origin, 1.0f);
                return {path[16].x, path[16].y};
            }
        }
        ADD_FAILURE() << "no edge " << from << " -> " << to;
        return {};
    }

    // A tooltip window takes its size from the frame before, so the frame after the first one shows it whole.
    bool hoverUntilShown(ImVec2 const& position, std::string const& text)
    {
        moveMouse(position);
        // A tooltip need not appear at once, so frames run until its text is drawn. The limit of
        // 300 turns a missing tooltip into a false result instead of an endless loop.
        for (int frame = 0; frame < 300; ++frame) {
            runFrame();
            if (drawnText().contains(text)) {
                runFrame();
                return true;
            }
        }
        return false;
    }

    GenomeTabEditData _editData = std::make_shared<_GenomeTabEditData>();
    GeneGraphView _view;
};

TEST_F(GeneGraphViewTests, aGenomeWithoutGenesDrawsNothing)
{
    showView(GenomeDesc());
    EXPECT_FALSE(drawnText().contains("Gene")) << drawnText().describe();
}

TEST_F(GeneGraphViewTests, aSmallGraphIsCentredInTheView)
{
    showView(createGenomeWithConstructors({{}}));
    auto center = boxCenter(0);
    // The tolerance shows that the content is centred and not the whole canvas. The canvas is 42
    // wider and 28 higher than the content, so centring it would move the box by 21 and 14 pixels,
    // both more than 10.
    EXPECT_NEAR(WindowWidth / 2.0f, center.x, 10);
    EXPECT_NEAR(WindowHeight / 2.0f, center.y, 10);
}

TEST_F(GeneGraphViewTests, clicksSelectAGeneOrTheConstructorNodeBehindAnEdgeAndNothingElsewhere)
{
    // Gene 0 builds gene 1 from nodes 1 and 4 and gene 2 from node 3; the edge to gene 2 has an issue at node 3.
    auto genome = createGenomeWithConstructors({{{1, 1}, {4, 1}, {3, 2}}, {}, {}});
    GenomeIssue separationIssue;
    separationIssue._type = GenomeIssueType_TooManyGenesWithSeparation;
    separationIssue._nodeIndex = 3;
    showView(genome, {separationIssue});

    // The clicks build on one another. This one comes before any selection, so it can show that an
    // empty spot selects nothing.
    clickAt({5, 5});
    EXPECT_FALSE(_editData->selectedGeneIndex.has_value());

    clickAt(boxCenter(2));
    EXPECT_EQ(2, _editData->selectedGeneIndex);
    EXPECT_EQ(SelectionKind::Gene, _editData->selectionKind);

    clickAt(edgeMiddle(0, 1));
    EXPECT_EQ(0, _editData->selectedGeneIndex);
    EXPECT_EQ(SelectionKind::Node, _editData->selectionKind);
    EXPECT_EQ(1, _editData->getSelectedNodeIndex()) << "the first constructor of an edge without issues";

    clickAt(edgeMiddle(0, 2));
    EXPECT_EQ(3, _editData->getSelectedNodeIndex()) << "the node of the edge's most severe issue";

    clickAt(boxCenter(1));
    EXPECT_EQ(1, _editData->selectedGeneIndex);
    EXPECT_EQ(SelectionKind::Gene, _editData->selectionKind);
    // Changes the gene without a click. getSelectedNodeIndex answers for the selected gene, so
    // node 3 from the last click on an edge must still be there although gene 1 was selected in
    // between.
    _editData->selectedGeneIndex = 0;
    EXPECT_EQ(3, _editData->getSelectedNodeIndex()) << "selecting a gene keeps the nodes remembered per gene";
}

TEST_F(GeneGraphViewTests, tooltipsDescribeTheGeneOrEdgeUnderTheMouse)
{
    // Both constructors aim at gene 2 and form one edge. Only node 4 separates, yet the tooltip
    // says so for the edge as a whole. The issue belongs to gene 1, so the tooltip of gene 0 must
    // not show it.
    auto genome = createGenomeWithConstructors({{{1, 2}, {4, 2, true}}, {}, {}});
    genome._genes[0]._name = "Body";
    GenomeIssue removal;
    removal._type = GenomeIssueType_GeneUnreachableFromRoot;
    removal._geneIndex = 1;
    removal._geneRemoved = true;
    showView(genome, {removal});

    EXPECT_TRUE(hoverUntilShown(boxCenter(0), "Gene 0 (Body), root gene")) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("issue text"));

    EXPECT_TRUE(hoverUntilShown(edgeMiddle(0, 2), "Gene 0 constructs gene 2")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Constructors in nodes 1, 4, with separation")) << drawnText().describe();

    EXPECT_TRUE(hoverUntilShown(boxCenter(1), "1 issue text")) << drawnText().describe();
}

TEST_F(GeneGraphViewTests, aBoxCoversTheEdgesThatPassUnderIt)
{
    // Gene 1 builds gene 0 and gene 2; the upward edge to the root leaves gene 1 at its right edge.
    auto genome = createGenomeWithConstructors({{{0, 1}}, {{0, 0}, {1, 2}}, {}});
    showView(genome);
    auto center = boxCenter(1);
    auto layout = GeneGraphLayoutService::calcLayout(genome, {}, 1.0f, ImGui::GetFontSize());
    // The upward edge starts at the middle of the right side, so this point, 2 pixels inside the
    // box, lies right beside it. A click on that edge would also select gene 1, whose node 0 holds
    // the constructor. Only the selection kind tells the two apart.
    clickAt({center.x + layout.boxWidth / 2 - 2, center.y});
    EXPECT_EQ(1, _editData->selectedGeneIndex);
    EXPECT_EQ(SelectionKind::Gene, _editData->selectionKind);
}

TEST(GeneGraphNameTests, longNamesAreCutAtWholeCharactersBeforeAnEllipsis)
{
    auto measure = [](std::string const& text) {
        float result = 0;
        for (unsigned char c : text) {
            // In UTF-8 the bytes after the first one of a character have the form 10xxxxxx. The
            // mask finds them and counts them as 0, so the two bytes of ü take 10 pixels together.
            result += (c & 0xc0) == 0x80 ? 0 : 10;  // 10 pixels per character
        }
        return result;
    };
    struct Case
    {
        std::string name;
        float width;
        std::string shown;
    };
    // A name that fits exactly stays whole: "Body" takes 40 of 40. "Bodywork" needs 80, so with 70
    // pixels four letters and three dots remain. At 35 even "Z..." with its 40 is too wide, which
    // leaves the dots alone. They are also returned at 10, although they need 30.
    for (auto const& [name, width, shown] : {
             Case{"Body", 40, "Body"},
             Case{"Bodywork", 70, "Body..."},
             Case{"Zürich gene", 60, "Zür..."},
             Case{"Zürich gene", 35, "..."},
             Case{"Zürich gene", 10, "..."},
         }) {
        EXPECT_EQ(shown, GeneGraphView::shortenName(name, width, measure)) << name << " in " << width;
    }
}

TEST(GeneGraphNameTests, theDistanceToAPathIsThatOfItsNearestSegment)
{
    std::vector<RealVector2D> path = {{0, 0}, {10, 0}, {10, 10}};
    // The first point lies 3 above the horizontal segment, the second 2 beside the vertical one.
    // The third is off the start of the path, where the distance to the end point counts: the root
    // of 3 * 3 + 4 * 4 is 5, while the endless line would give 4.
    EXPECT_FLOAT_EQ(3, GeneGraphView::calcDistanceToPath({5, 3}, path));
    EXPECT_FLOAT_EQ(2, GeneGraphView::calcDistanceToPath({12, 5}, path));
    EXPECT_FLOAT_EQ(5, GeneGraphView::calcDistanceToPath({-3, 4}, path));
}
