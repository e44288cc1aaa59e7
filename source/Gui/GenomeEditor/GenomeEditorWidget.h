#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Parameters/ColorVector.h"
#include "Gui/Dialogs/MutationRatesWidget.h"

#include "GenomeTabLayoutData.h"
#include "Gui/GenomeViews/GenomeTabEditData.h"

// The left column of a genome tab: the genome's own fields, the tree of genes and nodes with their types,
// references and issue markers, and the action bar that adds, removes and moves genes and nodes. Clicking a
// row selects that gene or node in the tab's edit data; a selection made elsewhere opens and reveals its row.
class _GenomeEditorWidget
{
public:
    static std::shared_ptr<_GenomeEditorWidget> create(GenomeTabEditData const& editData, GenomeTabLayoutData const& layoutData);

    void process();

private:
    _GenomeEditorWidget(GenomeTabEditData const& editData, GenomeTabLayoutData const& layoutData);

    float processHeaderData();
    void processStructure();
    void processGeneNode(
        int geneIndex,
        GeneDesc const& gene,
        std::vector<GenomeIssue> const& issuesOfGene,
        bool scrollToSelection,
        ColorVector<FloatColorRGB> const& colors);
    void processNodeLeaf(
        int geneIndex,
        int nodeIndex,
        GeneDesc const& gene,
        NodeDesc const& node,
        std::vector<GenomeIssue> const& issuesOfGene,
        ColorVector<FloatColorRGB> const& colors);

    // Gene and node operations behind the action bar.
    void processActionBar();
    bool isNodeMode() const;
    void onAddGene();
    void onAddNode();
    void onRemoveNode();
    void onRemoveGene();
    void onMoveNodeUpward();
    void onMoveNodeDownward();
    void onMoveGeneUpward();
    void onMoveGeneDownward();
    void onFixAllIssues();
    void removeGeneIntern();
    void moveGeneUpwardIntern();
    void moveGeneDownwardIntern();
    void fixAllIssuesIntern();
    void swapNodeSelections(int geneIndex1, int geneIndex2);

    MutationRatesWidget _mutationRatesWidget;
    GenomeTabEditData _editData;
    GenomeTabLayoutData _layoutData;
    int _nextGeneNumber = 0;
    std::optional<int> _lastSelectedGeneIndex;
    bool _selectionChangedByTree = false;
};
