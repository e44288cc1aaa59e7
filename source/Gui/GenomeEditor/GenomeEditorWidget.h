#pragma once

#include <compare>
#include <memory>
#include <optional>
#include <vector>

#include <imgui.h>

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
    // The id under which Dear ImGui keeps whether the gene's row is open; in the table.
    ImGuiID getGeneRowId(int geneIndex) const;
    void collectStructureRows();
    void processGeneNode(
        int geneIndex,
        GeneDesc const& gene,
        std::vector<GenomeIssue> const& issuesOfGene,
        bool scrollHere,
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

    // One row of the structure table: a gene (node index -1) or a node of an open gene; in table order.
    struct StructureRow
    {
        int geneIndex = 0;
        int nodeIndex = -1;
        auto operator<=>(StructureRow const&) const = default;
    };
    std::vector<StructureRow> _structureRows;  // of the last frame, kept so that a frame allocates nothing for them
};
