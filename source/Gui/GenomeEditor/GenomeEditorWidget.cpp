/*
 * Draws the left column of a genome tab in each frame: genome fields, a movable separator, the
 * structure table and the action bar. The table takes two passes: collectStructureRows flattens
 * the genes and the nodes of open genes into _structureRows, then a list clipper picks the rows
 * that processGeneNode and processNodeLeaf draw. Whether a gene is open is kept in ImGui's state
 * storage, while the selection is kept in the edit data. A click on a row sets
 * _selectionChangedByTree, by which the next frame tells it from a selection made elsewhere, the
 * kind that scrolls the table.
 */
#include "GenomeEditorWidget.h"

#include <algorithm>
#include <set>

#include <imgui.h>

#include "Base/NameGeneratorService.h"
#include "Base/StringHelper.h"
#include "Data/Description/DisplayNames.h"
#include "Data/Description/GenomeDescInfoService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

#include "CustomizationColors.h"
#include "GenomeEditorIcons.h"
#include "GenomeIssueTexts.h"

namespace
{
    // "Gene 12" gives 12, while "gene 12" and "Head" give nothing. std::stoi stops at the first
    // character that is no digit, so "Gene 7b" gives 7; it throws when no number follows or the
    // number does not fit an int, and that counts as no number too.
    std::optional<int> geneNumberOfName(std::string const& name)
    {
        if (name.size() < 5 || name.compare(0, 5, "Gene ") != 0) {
            return std::nullopt;
        }
        try {
            return std::stoi(name.substr(5));
        } catch (std::exception const&) {
            return std::nullopt;
        }
    }

    void colorBadge(FloatColorRGB const& color)
    {
        KivoGui::Badge({.markerColor = toBadgeColor(color), .marker = true, .markerSize = 9, .sameLineSpacing = 3});
    }

    void issueTooltip(std::vector<GenomeIssue> const& issues, GenomeDesc const& genome)
    {
        KivoGui::TooltipParameters parameters;
        // The getter owns a copy of the issues but refers to the genome, so the genome has to
        // outlive it.
        parameters.textGetter = [issues, &genome] { return getGenomeIssuesText(issues, genome); };
        KivoGui::Tooltip(parameters);
    }
}

std::shared_ptr<_GenomeEditorWidget> _GenomeEditorWidget::create(GenomeTabEditData const& editData, GenomeTabLayoutData const& layoutData)
{
    return std::shared_ptr<_GenomeEditorWidget>(new _GenomeEditorWidget(editData, layoutData));
}

_GenomeEditorWidget::_GenomeEditorWidget(GenomeTabEditData const& editData, GenomeTabLayoutData const& layoutData)
    : _editData(editData)
    , _layoutData(layoutData)
{
    // Starts the numbering of added genes after the highest number found in a name, whatever the
    // position of that gene: the names "Gene 0", "Gene 4" and "Head" lead to 5. Without such names
    // it stays 0.
    for (auto const& gene : editData->genome._genes) {
        if (auto number = geneNumberOfName(gene._name)) {
            _nextGeneNumber = std::max(_nextGeneNumber, *number + 1);
        }
    }
}

void _GenomeEditorWidget::process()
{
    if (ImGui::BeginChild("GenomeEditor", {_layoutData->_genomeEditorWidth, 0}, false)) {
        auto available = ImGui::GetContentRegionAvail().y;
        auto headerHeight = processHeaderData();
        // Until the separator has been moved, the structure part gets all the height the header
        // leaves, provided that is at least the header's own height. With a header of 300, 900
        // available gives 600; 500 would leave 200, so the stored height stays.
        if (!_layoutData->_genomeTreeHeightAdjusted && available - headerHeight >= headerHeight) {
            _layoutData->_genomeTreeHeight = available - headerHeight;
        }
        // Remembered after the automatic sizing, so that a difference below can come just from the
        // separator. Such a difference turns the automatic sizing off for this layout data.
        auto treeHeight = _layoutData->_genomeTreeHeight;
        KivoGui::MovableHorizontalSeparator({.additive = false}, _layoutData->_genomeTreeHeight);
        if (_layoutData->_genomeTreeHeight != treeHeight) {
            _layoutData->_genomeTreeHeightAdjusted = true;
        }
        processStructure();
        processActionBar();
    }
    ImGui::EndChild();
}

// Returns the height the header needs, not the height it has: the heading plus the cursor position
// after the last field. Inside the child that position counts scrolled content too, so it does not
// shrink with the child, whose negative height leaves _genomeTreeHeight free below it.
float _GenomeEditorWidget::processHeaderData()
{
    auto y0 = ImGui::GetCursorPosY();
    KivoGui::Group({.text = "Genome", .highlighted = true});
    auto y1 = ImGui::GetCursorPosY();
    auto fieldsHeight = 0.0f;
    if (ImGui::BeginChild("GenomeHeader", {0, -_layoutData->_genomeTreeHeight}, false)) {
        auto& genome = _editData->genome;
        auto textWidth = std::max(190.0f, GuiStyleService::get().scaleInverse(ImGui::GetContentRegionAvail().x) - 200);
        KivoGui::InputTextForString(
            {.name = "Genome name",
             .textWidth = textWidth,
             .randomNameGenerator = [] { return NameGeneratorService::get().createGenomeName({}); },
             .tooltip = "Name of the genome. Every creature that is built from it inherits the name."},
            genome._name);
        _mutationRatesWidget.process(genome._mutationRates, textWidth, false);
        KivoGui::SliderFloat(
            {.name = "Front angle",
             .min = -180.0f,
             .max = 180.0f,
             .format = "%.1f",
             .textWidth = textWidth,
             .tooltip = "Angle between the first connection of the head cell and the front direction of the creature. From the head cell the front "
                        "direction is propagated to all other cells."},
            &genome._frontAngle);
        KivoGui::Checkbox(
            {.name = "Resistance to injection",
             .textWidth = textWidth,
             .tooltip = "If enabled, injector cells cannot overwrite the genome of creatures built from it."},
            &genome._resistanceToInjection);
        KivoGui::Checkbox(
            {.name = "Apply meta-mutations",
             .textWidth = textWidth,
             .tooltip = "If enabled, the mutation rates of this genome are themselves mutated. The step sizes come from the 'Meta-mutations' groups in "
                        "the simulation parameters."},
            &genome._applyMetaMutations);
        fieldsHeight = ImGui::GetCursorPosY();
    }
    ImGui::EndChild();
    return (y1 - y0) + fieldsHeight;
}

// A genome may have tens of thousands of genes: only the rows in view are laid out, one list of rows standing for the
// genes and the nodes of the open genes.
void _GenomeEditorWidget::processStructure()
{
    KivoGui::Group({.text = "Structure", .highlighted = true});
    // The negative height keeps one row free at the bottom for the action bar.
    if (ImGui::BeginChild("Structure", {0, -ImGui::GetFrameHeightWithSpacing()}, false)) {
        // True just in the frame that first sees another selected gene which was not clicked in
        // this table. The two assignments below use the event up, so the table scrolls once and
        // the user can then scroll away. Another node of the same gene does not trigger it.
        auto scrollToSelection = !_selectionChangedByTree && _lastSelectedGeneIndex != _editData->selectedGeneIndex;
        _lastSelectedGeneIndex = _editData->selectedGeneIndex;
        _selectionChangedByTree = false;
        auto colors = getCustomizationColors();

        auto flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV
            | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
        if (ImGui::BeginTable("Structure list", 5, flags, {-1, -1})) {
            ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_NoHide);
            ImGui::TableSetupColumn("Type");
            ImGui::TableSetupColumn("References");
            ImGui::TableSetupColumn("Referenced by");
            ImGui::TableSetupColumn("Restart");
            ImGui::TableSetupScrollFreeze(0, 1);
            ImGui::TableHeadersRow();

            auto const& genes = _editData->genome._genes;
            auto selectedGeneIndex = _editData->selectedGeneIndex.value_or(-1);
            auto scrollToGene = scrollToSelection && selectedGeneIndex >= 0 && selectedGeneIndex < static_cast<int>(genes.size());
            if (scrollToGene) {
                // Opens the selected gene before the rows are collected, so that its nodes are
                // already in this frame's list. A scrolling table is a child window with a state
                // storage of its own, so this has to happen after BeginTable.
                ImGui::GetStateStorage()->SetInt(getGeneRowId(selectedGeneIndex), 1);
            }
            collectStructureRows();

            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(_structureRows.size()));
            if (scrollToGene) {
                // The binary search needs the rows sorted by gene, then node. The index -1 puts
                // the gene's own row ahead of its nodes: (3, -1), (3, 0), (4, -1).
                auto selectedRow = std::ranges::lower_bound(_structureRows, StructureRow{.geneIndex = selectedGeneIndex, .nodeIndex = -1});
                auto rowIndex = static_cast<int>(selectedRow - _structureRows.begin());
                // The clipper would leave out a row that is out of view, yet processGeneNode can
                // scroll to the row only if it is drawn.
                clipper.ForceDisplayRangeByIndices(rowIndex, rowIndex + 1);
            }
            while (clipper.Step()) {
                for (auto rowIndex = clipper.DisplayStart; rowIndex < clipper.DisplayEnd; ++rowIndex) {
                    auto [geneIndex, nodeIndex] = _structureRows[rowIndex];
                    auto issuesOfGene = getGenomeIssuesOfGene(_editData->genomeIssues, geneIndex);
                    auto const& gene = genes[geneIndex];
                    if (nodeIndex < 0) {
                        processGeneNode(geneIndex, gene, issuesOfGene, scrollToGene && geneIndex == selectedGeneIndex, colors);
                    } else {
                        processNodeLeaf(geneIndex, nodeIndex, gene, gene._nodes[nodeIndex], issuesOfGene, colors);
                    }
                }
            }
            ImGui::EndTable();
        }
    }
    ImGui::EndChild();
}

// Rebuilds the id that processGeneNode gives its tree node, from the same pushed gene index and
// the same "##gene" label. A change there has to be made here as well, or the open states no
// longer match. The id also depends on the enclosing id stack, hence the call inside the table.
ImGuiID _GenomeEditorWidget::getGeneRowId(int geneIndex) const
{
    ImGui::PushID(geneIndex);
    auto result = ImGui::GetID("##gene");
    ImGui::PopID();
    return result;
}

void _GenomeEditorWidget::collectStructureRows()
{
    _structureRows.clear();
    auto const& genes = _editData->genome._genes;
    auto const* openStates = ImGui::GetStateStorage();
    for (int geneIndex = 0; geneIndex < static_cast<int>(genes.size()); ++geneIndex) {
        _structureRows.push_back({.geneIndex = geneIndex, .nodeIndex = -1});
        // The default of 1 mirrors ImGuiTreeNodeFlags_DefaultOpen: a gene that was never toggled
        // has no stored state and counts as open. An open gene 0 with two nodes before a closed
        // gene 1 gives (0, -1), (0, 0), (0, 1), (1, -1).
        if (openStates->GetInt(getGeneRowId(geneIndex), 1) != 0) {
            for (int nodeIndex = 0; nodeIndex < static_cast<int>(genes[geneIndex]._nodes.size()); ++nodeIndex) {
                _structureRows.push_back({.geneIndex = geneIndex, .nodeIndex = nodeIndex});
            }
        }
    }
}

// The node rows below an open gene are rows of their own (they may be drawn without it), so the gene's tree node pushes
// nothing onto the tree: the node rows indent themselves.
void _GenomeEditorWidget::processGeneNode(
    int geneIndex,
    GeneDesc const& gene,
    std::vector<GenomeIssue> const& issuesOfGene,
    bool scrollHere,
    ColorVector<FloatColorRGB> const& colors)
{
    ImGui::PushID(geneIndex);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);

    auto flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    auto isSelectedGene = _editData->selectedGeneIndex == geneIndex;
    if (isSelectedGene && _editData->selectionKind == SelectionKind::Gene) {
        flags |= ImGuiTreeNodeFlags_Selected;
    }

    std::vector<GenomeIssue> geneIssues;
    auto removesGene = false;
    auto numNodeWarnings = 0;
    // Splits the issues in two: those without a node, or that remove the gene, colour the gene's
    // row and fill its tooltip; those at a node are counted for the marker, leaving out mere
    // consequences. An issue that names a node and removes the gene can go into both.
    for (auto const& issue : issuesOfGene) {
        if (!issue._nodeIndex || issue._geneRemoved) {
            geneIssues.push_back(issue);
        }
        removesGene |= issue._geneRemoved;
        if (issue._nodeIndex && !isConsequence(issue)) {
            ++numNodeWarnings;
        }
    }
    auto most = getMostSevereGenomeIssue(geneIssues);
    auto textColor = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    // A gene about to be removed gets the warning colour whatever the severity of its issues.
    if (removesGene) {
        textColor = GuiStyleService::get().colors().warningTextColor.Value;
    } else if (most) {
        textColor = getGenomeIssueColor(*most);
    }
    ImGui::PushStyleColor(ImGuiCol_Text, textColor);
    auto open = KivoGui::TreeNodeRow("##gene", "Gene " + std::to_string(geneIndex), flags);
    ImGui::PopStyleColor();
    // A click on the arrow opens or closes the gene without selecting it. Both queries refer to
    // the last item, so they have to follow the tree row directly.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen()) {
        _editData->selectedGeneIndex = geneIndex;
        _editData->selectionKind = SelectionKind::Gene;
        _selectionChangedByTree = true;
    }
    if (most) {
        issueTooltip(geneIssues, _editData->genome);
    }
    if (!gene._name.empty()) {
        ImGui::SameLine();
        KivoGui::TextParameters name;
        name.text = "(" + gene._name + ")";
        name.style = KivoGui::TextStyle::Muted;
        KivoGui::BasicText(name);
    }
    // An open gene shows these warnings on its node rows, so the count appears only while it is
    // closed.
    if (numNodeWarnings > 0 && !open) {
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().warningTextColor.Value);
        ImGui::TextUnformatted((std::string(GenomeEditorIcons::Warning) + " " + std::to_string(numNodeWarnings)).c_str());
        ImGui::PopStyleColor();
    }
    if (scrollHere) {
        ImGui::SetScrollHereY(0.5f);
    }

    ImGui::TableSetColumnIndex(1);
    // The set gives one badge per distinct node colour, in ascending order, however many nodes
    // share it.
    std::set<int> nodeColors;
    for (auto const& node : gene._nodes) {
        nodeColors.insert(node._color);
    }
    for (auto color : nodeColors) {
        colorBadge(colors.values[std::clamp(color, 0, MAX_COLORS - 1)]);
    }
    // The clamp keeps the lookup inside the name table; the cell then shows the node count, a
    // hyphen and the shape name.
    auto shape = std::clamp(static_cast<int>(gene._shape), 0, static_cast<int>(GeneShapeNames.size()) - 1);
    KivoGui::Text(std::to_string(gene._nodes.size()) + "-" + GeneShapeNames[shape]);

    ImGui::TableSetColumnIndex(2);
    KivoGui::Text(StringHelper::joinIntegers(GenomeDescInfoService::get().getReferencedGenes(gene)));
    ImGui::TableSetColumnIndex(3);
    KivoGui::Text(StringHelper::joinIntegers(GenomeDescInfoService::get().getReferencingGenes(_editData->genome, geneIndex)));
    ImGui::PopID();
}

void _GenomeEditorWidget::processNodeLeaf(
    int geneIndex,
    int nodeIndex,
    GeneDesc const& gene,
    NodeDesc const& node,
    std::vector<GenomeIssue> const& issuesOfGene,
    ColorVector<FloatColorRGB> const& colors)
{
    ImGui::PushID(geneIndex);
    // The node index alone would repeat from gene to gene, so the id is built from both.
    ImGui::PushID(nodeIndex);
    // The table takes the indent of a row when the row begins.
    ImGui::Indent();
    ImGui::TableNextRow();
    ImGui::Unindent();
    ImGui::TableSetColumnIndex(0);
    auto flags = ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (_editData->selectionKind == SelectionKind::Node && _editData->selectedGeneIndex == geneIndex && _editData->getSelectedNodeIndex() == nodeIndex) {
        flags |= ImGuiTreeNodeFlags_Selected;
    }
    std::vector<GenomeIssue> nodeIssues;
    auto voided = false;
    // An issue can be reported at one node and list further nodes in _nodeIndices. The first kind
    // colours this row and fills its tooltip; being in the list marks the node as turning void,
    // shown behind its type unless it is void already.
    for (auto const& issue : issuesOfGene) {
        if (issue._nodeIndex == nodeIndex) {
            nodeIssues.push_back(issue);
        }
        voided |= std::find(issue._nodeIndices.begin(), issue._nodeIndices.end(), nodeIndex) != issue._nodeIndices.end();
    }
    auto most = getMostSevereGenomeIssue(nodeIssues);
    ImGui::PushStyleColor(ImGuiCol_Text, most ? getGenomeIssueColor(*most) : ImGui::GetStyleColorVec4(ImGuiCol_Text));
    KivoGui::TreeNodeRow("##node", "Node " + std::to_string(nodeIndex), flags);
    ImGui::PopStyleColor();
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
        _editData->selectedGeneIndex = geneIndex;
        _editData->setSelectedNodeIndex(nodeIndex);
        _editData->selectionKind = SelectionKind::Node;
        _selectionChangedByTree = true;
    }
    if (most) {
        issueTooltip(nodeIssues, _editData->genome);
    }

    ImGui::TableSetColumnIndex(1);
    colorBadge(colors.values[std::clamp(static_cast<int>(node._color), 0, MAX_COLORS - 1)]);
    auto cellType = gene.getCellType(nodeIndex);
    KivoGui::Text(CellTypeNames.at(cellType));
    if (voided && cellType != CellType_Void) {
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().warningTextColor.Value);
        ImGui::TextUnformatted((std::string(GenomeEditorIcons::ArrowRight) + " Void").c_str());
        ImGui::PopStyleColor();
    }

    ImGui::TableSetColumnIndex(2);
    if (node._constructor) {
        auto constructed = node._constructor->_geneIndex;
        auto text = "Gene " + std::to_string(constructed);
        auto const& genes = _editData->genome._genes;
        // A constructor may refer to a gene index outside the genome; the cell then shows the bare
        // number.
        if (constructed >= 0 && constructed < static_cast<int>(genes.size()) && !genes[constructed]._name.empty()) {
            text += ": " + genes[constructed]._name;
        }
        KivoGui::Text(text);
    }
    // Column 3 stays blank for nodes, since references are listed by gene.
    ImGui::TableSetColumnIndex(4);
    if (node._restartConstruction) {
        KivoGui::Text(GenomeEditorIcons::Check);
    }
    ImGui::PopID();
    ImGui::PopID();
}
