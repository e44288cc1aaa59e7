/*
 * Operates the genome editor through its icons, combos and message dialogs, and checks the genome
 * and the selection that result. A test builds a genome, opens it in a new tab, selects a gene or
 * node and clicks; the buttons act on that selection, so the order of the selecting calls matters.
 * Results are read back through this->genome() and editData(), not from the local genome, which
 * merely served as the input. Operations that are refused or need consent are followed by their
 * message, which has to be answered before the test goes on.
 */
#include <gtest/gtest.h>

#include "Data/Description/DisplayNames.h"
#include "GenomeEditorTest.h"
#include "Gui/Dialogs/Utility/SignalsBufferDialog.h"
#include "Gui/GenomeEditor/CellTypeDefaults.h"
#include "Gui/GenomeEditor/GenomeEditorIcons.h"

namespace
{
    // Sets just the gene to be built; the other fields keep the defaults of the description.
    ConstructorGenomeDesc constructorOf(int geneIndex)
    {
        ConstructorGenomeDesc result;
        result._geneIndex = geneIndex;
        return result;
    }
}

class GenomeEditingTests : public GenomeEditorTest
{};

TEST_F(GenomeEditingTests, geneOperationsRenumberReferencesAndMoveSelectionsWithTheirGenes)
{
    // The list gives the number of nodes per gene, here three genes with one node each. Gene 0
    // builds gene 2 and gene 2 builds gene 1, so one reference lies above the place of insertion
    // and one does not.
    auto genome = genomeWithGenes({1, 1, 1});
    genome._genes[0]._nodes[0]._constructor = constructorOf(2);
    genome._genes[2]._nodes[0]._constructor = constructorOf(1);
    openInNewTab(genome);
    selectNode(2, 0);
    // The gene is selected last, so that the button adds a gene after gene 1. The node selected in
    // gene 2 before has to be remembered under the gene's new index.
    selectGene(1);

    clickText(GenomeEditorIcons::PlusCircle);
    runFrames(2);
    ASSERT_EQ(4u, this->genome()._genes.size());
    // The new gene takes index 2 and the old gene 2 becomes gene 3. Hence the reference 2 turns
    // into 3, while the reference 1 still names the same gene.
    EXPECT_EQ(3, this->genome()._genes[0]._nodes[0]._constructor->_geneIndex) << "a reference above the new gene moves up";
    EXPECT_EQ(1, this->genome()._genes[3]._nodes[0]._constructor->_geneIndex) << "a reference below stays";
    EXPECT_EQ(2, editData().selectedGeneIndex);
    EXPECT_EQ(SelectionKind::Gene, editData().selectionKind);
    // The entry under 3 is the one of the old gene 2, which has moved along with its gene.
    EXPECT_EQ((std::map<int, int>{{0, 0}, {2, 0}, {3, 0}}), editData().selectedNodeIndexByGene);
    EXPECT_EQ("Gene 3", this->genome()._genes[2]._name);

    // Moving gene 3 up swaps it with the new gene 2. The selection follows the moved gene, and the
    // reference in gene 0 goes back from 3 to 2.
    selectGene(3);
    clickText(GenomeEditorIcons::ChevronCircleUp);
    runFrames(2);
    EXPECT_FALSE(isMessageShown("Swap root gene")) << "only a move of the root gene asks";
    EXPECT_EQ(2, editData().selectedGeneIndex);
    EXPECT_EQ(2, this->genome()._genes[0]._nodes[0]._constructor->_geneIndex);

    // Gene 2 is now the gene that gene 0 builds, so its removal is refused and the message names
    // gene 0.
    selectGene(2);
    clickText(GenomeEditorIcons::MinusCircle);
    ASSERT_TRUE(isMessageShown("This gene could not be removed")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("by gene 0."));
    answer("OK");
    EXPECT_EQ(4u, this->genome()._genes.size());
}

// An added gene is numbered after the genes it joins, and after the highest number of the genes named by their number.
TEST_F(GenomeEditingTests, anAddedGeneIsNamedByANumberThatNoGeneBeforeItHas)
{
    struct Case
    {
        std::vector<std::string> names;
        std::string addedName;
    };
    // The expected number is the larger of the gene count and the highest number in use plus one.
    // Eight unnamed genes give 8, "Body" and "Arm" give 2, "Gene 0" and "Gene 1" give 2 both ways,
    // and "Gene 7" gives 8 although there are just two genes. "Gene x" has no number and does not
    // count.
    std::vector<Case> cases = {
        {{"", "", "", "", "", "", "", ""}, "Gene 8"},
        {{"Body", "Arm"}, "Gene 2"},
        {{"Gene 0", "Gene 1"}, "Gene 2"},
        {{"Gene 7", "Gene x"}, "Gene 8"},
    };
    for (auto const& [names, addedName] : cases) {
        auto genome = genomeWithGenes(std::vector<int>(names.size(), 1));
        for (size_t index = 0; index < names.size(); ++index) {
            genome._genes[index]._name = names[index];
        }
        openInNewTab(genome);
        // A new gene goes right after the selected one. With the last gene selected it lands at
        // the end, where back() finds it.
        selectGene(static_cast<int>(names.size()) - 1);
        clickText(GenomeEditorIcons::PlusCircle);
        runFrames(2);
        ASSERT_EQ(names.size() + 1, this->genome()._genes.size());
        EXPECT_EQ(addedName, this->genome()._genes.back()._name) << names.front();
    }
}

TEST_F(GenomeEditingTests, theRootGeneIsRemovedOrSwappedOnlyAfterYes)
{
    // The node counts 1 and 2 tell the genes apart after they have changed places.
    auto genome = genomeWithGenes({1, 2});
    openInNewTab(genome);
    selectGene(1);
    clickText(GenomeEditorIcons::ChevronCircleUp);
    ASSERT_TRUE(isMessageShown("Do you really want to swap the root gene")) << drawnText().describe();
    answer("No");
    EXPECT_EQ(1u, this->genome()._genes[0]._nodes.size());
    // After "No" gene 1 is still selected, so the same click asks again.
    clickText(GenomeEditorIcons::ChevronCircleUp);
    ASSERT_TRUE(isMessageShown("Do you really want to swap the root gene"));
    answer("Yes");
    EXPECT_EQ(2u, this->genome()._genes[0]._nodes.size());
    EXPECT_EQ(0, editData().selectedGeneIndex);

    // The swap has left the gene with two nodes selected as the root. Removing it must leave the
    // one with a single node.
    clickText(GenomeEditorIcons::MinusCircle);
    ASSERT_TRUE(isMessageShown("Do you really want to delete the root gene")) << drawnText().describe();
    answer("Yes");
    ASSERT_EQ(1u, this->genome()._genes.size());
    EXPECT_EQ(1u, this->genome()._genes[0]._nodes.size()) << "the former gene 1 is the root gene";
    EXPECT_EQ(0, editData().selectedGeneIndex);

    clickText(GenomeEditorIcons::MinusCircle);
    ASSERT_TRUE(isMessageShown("The only gene of the genome cannot be removed")) << drawnText().describe();
    // The refusal must come instead of the question about a new root gene, not along with it.
    EXPECT_FALSE(drawnText().contains("will become the new root gene"));
    answer("OK");
    EXPECT_EQ(1u, this->genome()._genes.size()) << "a genome keeps at least one gene";
    EXPECT_EQ(0, editData().selectedGeneIndex);
}

TEST_F(GenomeEditingTests, removingAGeneStillBuiltByTwoConstructorsIsRefusedWithBoth)
{
    auto genome = genomeWithGenes({2, 1, 1});
    // Both constructors sit in gene 0, so the message lists that gene once per constructor, as "0,
    // 0".
    genome._genes[0]._nodes[0]._constructor = constructorOf(2);
    genome._genes[0]._nodes[1]._constructor = constructorOf(2);
    openInNewTab(genome);
    selectGene(2);
    clickText(GenomeEditorIcons::MinusCircle);
    ASSERT_TRUE(isMessageShown("This gene could not be removed")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("genes 0, 0.")) << drawnText().describe();
    answer("OK");
    EXPECT_EQ(3u, this->genome()._genes.size());
}

TEST_F(GenomeEditingTests, nodeOperationsKeepVoidNodesAwayFromTheEndsAndPassOnTheConstructorConnection)
{
    auto genome = genomeWithGenes({3});
    genome._genes[0]._nodes[1]._cellType = VoidGenomeDesc();
    openInNewTab(genome);
    selectNode(0, 1);
    // The void node is the middle one of three, so a single step in either direction would put it
    // at an end. Both moves are refused and it stays at index 1.
    clickText(GenomeEditorIcons::ChevronCircleUp);
    ASSERT_TRUE(isMessageShown("The first node cannot be void.")) << drawnText().describe();
    answer("OK");
    clickText(GenomeEditorIcons::ChevronCircleDown);
    ASSERT_TRUE(isMessageShown("The last node cannot be void."));
    answer("OK");
    EXPECT_EQ(CellType_Void, this->genome()._genes[0]._nodes[1].getCellType());

    selectNode(0, 2);
    clickText(GenomeEditorIcons::PlusSquare);
    runFrames(2);
    // A reference into the live genome, good for the checks that follow it; after the next click
    // the nodes have to be fetched anew.
    auto const& nodes = this->genome()._genes[0]._nodes;
    ASSERT_EQ(4u, nodes.size());
    // The added node is the last one at index 3 and starts with 0 in its first weight, while the
    // node before it has 1 there.
    EXPECT_EQ(1.0f, nodes[2]._neuralNetwork._connectionWeights[0]);
    EXPECT_EQ(0.0f, nodes[3]._neuralNetwork._connectionWeights[0]);
    EXPECT_EQ(3, editData().getSelectedNodeIndex());

    // Removes the selected node 3. That index no longer exists afterwards, so the selection falls
    // back to 2.
    clickText(GenomeEditorIcons::MinusCircle);
    runFrames(2);
    EXPECT_EQ(3u, this->genome()._genes[0]._nodes.size());
    EXPECT_EQ(2, editData().getSelectedNodeIndex()) << "the new last node takes the selection";
}

TEST_F(GenomeEditingTests, fixingAllWarningsAsksFirstAndMayLeaveNoGeneSelected)
{
    auto genome = genomeWithGenes({3});
    genome._genes[0]._nodes[1]._cellType = VoidGenomeDesc();
    genome._genes[0]._nodes[0]._constructor = constructorOf(0);
    openInNewTab(genome);
    ASSERT_FALSE(editData().genomeIssues.empty());
    // A copy, not a reference, so that the comparison after "No" can detect a change.
    auto before = this->genome();

    clickText(GenomeEditorIcons::Magic);
    ASSERT_TRUE(isMessageShown("Do you really want to apply the corrections")) << drawnText().describe();
    answer("No");
    EXPECT_EQ(before, this->genome());

    clickText(GenomeEditorIcons::Magic);
    answer("Yes");
    runFrames(2);
    EXPECT_TRUE(editData().genomeIssues.empty());
    // The corrections may remove genes, even the last one. Either outcome is accepted as long as
    // the selection fits it: none in an empty genome, otherwise an index within the genes.
    if (this->genome()._genes.empty()) {
        EXPECT_FALSE(editData().selectedGeneIndex);
    } else {
        ASSERT_TRUE(editData().selectedGeneIndex);
        EXPECT_LT(*editData().selectedGeneIndex, static_cast<int>(this->genome()._genes.size()));
    }
}

TEST_F(GenomeEditingTests, everyCellTypeChosenInTheNodeEditorStartsWithItsDefaults)
{
    auto genome = genomeWithGenes({3});
    // Gives the node a constructor, so that its loss on the change to "Void" can be seen at the
    // end.
    genome._genes[0]._nodes[1]._constructor = constructorOf(0);
    openInNewTab(genome);
    selectNode(0, 1);
    auto current = std::string("Base");
    for (int cellType = CellType_Depot; cellType < CellType_Void; ++cellType) {
        // The combo is found by the text it currently shows, so current has to follow each choice.
        // The loop leaves out the base type, with which the node starts, and the void type, which
        // is chosen separately below.
        chooseInCombo(current, CellTypeNames[cellType]);
        auto const& node = this->genome()._genes[0]._nodes[1];
        EXPECT_EQ(createDefaultCellType(cellType), node._cellType) << CellTypeNames[cellType] << drawnText().describe();
        current = CellTypeNames[cellType];
    }
    chooseInCombo(current, "Void");
    EXPECT_EQ(CellType_Void, this->genome()._genes[0]._nodes[1].getCellType());
    EXPECT_FALSE(this->genome()._genes[0]._nodes[1]._constructor) << "a void node builds nothing";
    EXPECT_FALSE(drawnText().contains("Neural network"));

    // The combo list shows "Void" only when it scrolls to an entry near the end.
    this->genome()._genes[0]._nodes[0]._cellType = CommunicatorGenomeDesc();
    // Node 0 is the first node, where void is not allowed: the choice is answered with a message
    // and the old type stays.
    selectNode(0, 0);
    chooseInCombo("Communicator", "Void");
    ASSERT_TRUE(isMessageShown("The first node cannot be void.")) << drawnText().describe();
    answer("OK");
    EXPECT_EQ(CellType_Communicator, this->genome()._genes[0]._nodes[0].getCellType());
}

TEST_F(GenomeEditingTests, memoryNodesKeepTheHighMaskBitsAndDropABufferAnswerForANodeThatChanged)
{
    auto genome = genomeWithGenes({3});
    MemoryGenomeDesc memory;
    memory._mode = SignalRecorderGenomeDesc();
    memory._signalEntries.resize(8);
    // Sets bit 0 and the bits 8 to 15. Drawing the node editor must not write the mask back
    // without the upper bits.
    memory._channelBitMask = 0xff01;
    genome._genes[0]._nodes[1]._cellType = memory;
    openInNewTab(genome);
    selectNode(0, 1);
    runFrames(2);
    EXPECT_EQ(0xff01, std::get<MemoryGenomeDesc>(this->genome()._genes[0]._nodes[1]._cellType)._channelBitMask);

    clickText("Edit");
    runFrames(3);
    ASSERT_TRUE(SignalsBufferDialog::get().isOpen()) << drawnText().describe();
    // The node changes its type while the dialog for its old memory data is still open. Adopting
    // that data now must neither turn the node back into a memory node nor alter it.
    this->genome()._genes[0]._nodes[1]._cellType = BaseGenomeDesc();
    clickText("Adopt");
    runFrames(3);
    EXPECT_EQ(CellTypeGenomeDesc(BaseGenomeDesc()), this->genome()._genes[0]._nodes[1]._cellType);
}

TEST_F(GenomeEditingTests, theShapeOfTheFirstGeneSetsTheFrontAngleAndAConstructorStartsWithItsDefaults)
{
    auto genome = genomeWithGenes({3, 1});
    genome._genes[0]._name = "A";
    genome._genes[1]._name = "B";
    openInNewTab(genome);
    // Gene 1 comes first, while the front angle is still 0. In the reverse order, the angle set by
    // gene 0 would blur whether gene 1 had touched it.
    selectGene(1);
    chooseInCombo("Segment", "Triangle");
    EXPECT_EQ(GeneShape_Triangle, this->genome()._genes[1]._shape);
    EXPECT_EQ(0.0f, this->genome()._frontAngle);
    selectGene(0);
    chooseInCombo("Segment", "Triangle");
    EXPECT_EQ(-150.0f, this->genome()._frontAngle);
    EXPECT_TRUE(drawnText().contains("Selected: Gene 0 (A)"));

    selectNode(0, 1);
    // The combo shows "None" for a node without a constructor and lists the genes as index and
    // name, hence "1: B". Choosing one creates the constructor, whose other fields must hold the
    // values checked below.
    chooseInCombo("None", "1: B");
    auto const& constructor = this->genome()._genes[0]._nodes[1]._constructor;
    ASSERT_TRUE(constructor);
    EXPECT_EQ(1, constructor->_geneIndex);
    EXPECT_EQ(100, constructor->_autoTriggerInterval);
    EXPECT_EQ(1, constructor->_numBranches);
    EXPECT_EQ(1, constructor->_numConcatenations);
}
