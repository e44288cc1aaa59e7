/*
 * Draws the action bar and carries out its operations on genes and nodes. A handler first changes
 * the genome through an edit or validation service and then brings the selection into line: the
 * selected gene, the selection kind and the node remembered for each gene. Those remembered nodes
 * are keyed by gene index, so they need new keys whenever genes shift. Several handlers unwrap the
 * selection without asking, relying on the conditions under which processActionBar enables their
 * buttons. Changes to the root gene and the mass correction ask first and do their work in a
 * callback.
 */
#include <algorithm>

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Data/Description/GenomeDescInfoService.h"
#include "Data/DescriptionServices/DescValidationService.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/KivoGui.h"

#include "GenomeEditorIcons.h"
#include "GenomeEditorWidget.h"

namespace
{
    bool actionButton(char const* icon, std::string const& tooltip, bool enabled)
    {
        // ImGui still draws a disabled button but ignores clicks on it, which is what upholds the
        // handlers' preconditions.
        ImGui::BeginDisabled(!enabled);
        auto result = KivoGui::ActionButton({.text = icon, .transparent = true, .tooltip = tooltip});
        ImGui::EndDisabled();
        return result;
    }

    void showError(std::string const& message)
    {
        GenericMessageDialog::get().information("Error", message);
    }
}

void _GenomeEditorWidget::processActionBar()
{
    auto const& genes = _editData->genome._genes;
    auto geneIndex = _editData->selectedGeneIndex;
    auto nodeMode = isNodeMode();
    auto nodeIndex = _editData->getSelectedNodeIndex();
    auto numNodes = geneIndex ? static_cast<int>(genes.at(*geneIndex)._nodes.size()) : 0;

    if (actionButton(GenomeEditorIcons::PlusCircle, "Add gene", true)) {
        onAddGene();
    }
    ImGui::SameLine();
    if (actionButton(GenomeEditorIcons::PlusSquare, "Add node to the selected gene", geneIndex.has_value())) {
        onAddNode();
    }
    ImGui::SameLine();
    KivoGui::VerticalSeparator(20);
    ImGui::SameLine();
    if (actionButton(GenomeEditorIcons::MinusCircle, nodeMode ? "Remove selected node" : "Remove selected gene", geneIndex.has_value())) {
        nodeMode ? onRemoveNode() : onRemoveGene();
    }
    ImGui::SameLine();
    // Node mode implies that nodeIndex holds a value, so it can be dereferenced in that branch;
    // the gene branch has to test geneIndex itself.
    auto canMoveUp = nodeMode ? *nodeIndex >= 1 : geneIndex && *geneIndex >= 1;
    if (actionButton(GenomeEditorIcons::ChevronCircleUp, nodeMode ? "Move selected node upward" : "Move selected gene upward", canMoveUp)) {
        nodeMode ? onMoveNodeUpward() : onMoveGeneUpward();
    }
    ImGui::SameLine();
    // Of three nodes, node 1 can move down as 2 < 3, but node 2 cannot as 3 < 3 fails.
    auto canMoveDown = nodeMode ? *nodeIndex + 1 < numNodes : geneIndex && *geneIndex + 1 < static_cast<int>(genes.size());
    if (actionButton(GenomeEditorIcons::ChevronCircleDown, nodeMode ? "Move selected node downward" : "Move selected gene downward", canMoveDown)) {
        nodeMode ? onMoveNodeDownward() : onMoveGeneDownward();
    }
    ImGui::SameLine();
    KivoGui::VerticalSeparator(20);
    ImGui::SameLine();
    if (actionButton(GenomeEditorIcons::Magic, "Fix all warnings shown in the gene network", !_editData->genomeIssues.empty())) {
        onFixAllIssues();
    }
}

// The selection kind alone is not enough: without a remembered node for the gene, the buttons act
// on the gene instead.
bool _GenomeEditorWidget::isNodeMode() const
{
    return _editData->selectionKind == SelectionKind::Node && _editData->getSelectedNodeIndex().has_value();
}

void _GenomeEditorWidget::onAddGene()
{
    auto& editData = *_editData;
    auto& genome = editData.genome;
    // Genes with other names or none number the added gene after them, as genes named by their number do, so that it
    // is not named after the root gene.
    _nextGeneNumber = std::max(_nextGeneNumber, static_cast<int>(genome._genes.size()));
    GeneDesc gene;
    gene._name = "Gene " + std::to_string(_nextGeneNumber++);
    gene._nodes.push_back(NodeDesc());

    // With no gene to insert after, the new one becomes gene 0 and there are no remembered nodes
    // to shift.
    if (genome._genes.empty()) {
        GenomeDescEditService::get().addGene(genome, 0, gene);
        editData.selectedGeneIndex = 0;
        editData.selectionKind = SelectionKind::Gene;
        return;
    }
    // The gene goes in behind the selected one, or at the end when none is selected.
    auto position = editData.selectedGeneIndex.value_or(static_cast<int>(genome._genes.size()) - 1);
    GenomeDescEditService::get().addGene(genome, position, gene);
    editData.selectedGeneIndex = position + 1;
    editData.selectionKind = SelectionKind::Gene;
    // Genes behind the insertion point move up by one and their remembered nodes go with them:
    // after an insertion behind gene 1, the entry of gene 2 is filed under 3. Key 2 is then free
    // for the new gene, whose node 0 is set below.
    std::map<int, int> moved;
    for (auto const& [geneIndex, nodeIndex] : editData.selectedNodeIndexByGene) {
        moved.emplace(geneIndex > position ? geneIndex + 1 : geneIndex, nodeIndex);
    }
    editData.selectedNodeIndexByGene = moved;
    editData.setSelectedNodeIndex(0);
}

void _GenomeEditorWidget::onAddNode()
{
    auto& editData = *_editData;
    auto& gene = editData.genome._genes.at(editData.selectedGeneIndex.value());
    if (gene._nodes.empty()) {
        GenomeDescEditService::get().addNode(gene, 0, NodeDesc());
        editData.setSelectedNodeIndex(0);
        editData.selectionKind = SelectionKind::Node;
        return;
    }
    auto lastIndex = static_cast<int>(gene._nodes.size()) - 1;
    // Without a remembered node the new one is appended. It takes the colour of the node it
    // follows.
    auto position = editData.getSelectedNodeIndex().value_or(lastIndex);
    NodeDesc node;
    node._color = gene._nodes.at(position)._color;
    if (position == lastIndex) {
        // The new last node takes over the connection to the constructor.
        gene._nodes.at(position)._neuralNetwork._connectionWeights.at(0) = 1;
        node._neuralNetwork._connectionWeights.at(0) = 0;
    }
    GenomeDescEditService::get().addNode(gene, position, node);
    editData.setSelectedNodeIndex(position + 1);
    editData.selectionKind = SelectionKind::Node;
}

void _GenomeEditorWidget::onRemoveNode()
{
    auto& editData = *_editData;
    auto& gene = editData.genome._genes.at(editData.selectedGeneIndex.value());
    auto nodeIndex = editData.getSelectedNodeIndex().value();
    GenomeDescEditService::get().removeNode(gene, nodeIndex);
    if (gene._nodes.empty()) {
        editData.setSelectedNodeIndex(std::nullopt);
        editData.selectionKind = SelectionKind::Gene;
    } else {
        // The old index now names the node that followed the removed one. Removing the last of
        // three nodes, index 2, leaves two, so the selection moves back to 1.
        editData.setSelectedNodeIndex(std::min(nodeIndex, static_cast<int>(gene._nodes.size()) - 1));
    }
}

// A genome keeps at least one gene, as the tools' mass edits keep it: a seed or an injection of no genes builds
// nothing.
void _GenomeEditorWidget::onRemoveGene()
{
    if (_editData->genome._genes.size() == 1) {
        showError("The only gene of the genome cannot be removed: a genome needs at least one gene. Add another gene first if this one is to go.");
        return;
    }
    auto geneIndex = _editData->selectedGeneIndex.value();
    // Checked ahead of the question about the root gene, so that a gene still in use is refused
    // without asking.
    auto users = GenomeDescInfoService::get().getReferencingGenes(_editData->genome, geneIndex);
    if (!users.empty()) {
        showError(
            std::string(
                users.size() == 1 ? "This gene could not be removed since it is still used by gene "
                                  : "This gene could not be removed since it is still used by genes ")
            + StringHelper::joinIntegers(users) + ".");
        return;
    }
    if (geneIndex != 0) {
        removeGeneIntern();
        return;
    }
    // The callback holds a bare this pointer, so the widget has to be alive when the answer
    // arrives.
    GenericMessageDialog::get().yesNo(
        "Delete root gene", "Do you really want to delete the root gene? If you decide to do so, the following gene will become the new root gene.", [this] {
            removeGeneIntern();
        });
}

void _GenomeEditorWidget::removeGeneIntern()
{
    auto& editData = *_editData;
    if (!editData.selectedGeneIndex) {
        return;
    }
    auto removed = *editData.selectedGeneIndex;
    GenomeDescEditService::get().removeGene(editData.genome, removed);
    auto numGenes = static_cast<int>(editData.genome._genes.size());
    if (numGenes == 0) {
        editData.selectedGeneIndex.reset();
    } else {
        // The selection stays at the same position, now held by the following gene: removing gene
        // 1 of four keeps 1, removing gene 3 gives 2.
        editData.selectedGeneIndex = std::min(removed, numGenes - 1);
    }
    editData.selectionKind = SelectionKind::Gene;
    // Drops the remembered node of the removed gene and shifts the later ones down: with gene 1
    // removed, entries for genes 0, 1 and 3 become entries for 0 and 2.
    std::map<int, int> moved;
    for (auto const& [geneIndex, nodeIndex] : editData.selectedNodeIndexByGene) {
        if (geneIndex < removed) {
            moved.emplace(geneIndex, nodeIndex);
        } else if (geneIndex > removed) {
            moved.emplace(geneIndex - 1, nodeIndex);
        }
    }
    editData.selectedNodeIndexByGene = moved;
}

void _GenomeEditorWidget::onMoveNodeUpward()
{
    auto& gene = _editData->genome._genes.at(_editData->selectedGeneIndex.value());
    auto nodeIndex = _editData->getSelectedNodeIndex().value();
    // From index 1 the node would become the first one, a place where a void node is refused.
    if (nodeIndex == 1 && gene._nodes.at(nodeIndex).getCellType() == CellType_Void) {
        showError("The first node cannot be void.");
        return;
    }
    // swapNodes takes the lower index of the two neighbours, so moving up passes nodeIndex - 1 and
    // moving down passes nodeIndex.
    GenomeDescEditService::get().swapNodes(gene, nodeIndex - 1);
    _editData->setSelectedNodeIndex(nodeIndex - 1);
}

void _GenomeEditorWidget::onMoveNodeDownward()
{
    auto& gene = _editData->genome._genes.at(_editData->selectedGeneIndex.value());
    auto nodeIndex = _editData->getSelectedNodeIndex().value();
    // The last but one node would become the last: in a gene of four nodes this concerns node 2.
    if (nodeIndex == static_cast<int>(gene._nodes.size()) - 2 && gene._nodes.at(nodeIndex).getCellType() == CellType_Void) {
        showError("The last node cannot be void.");
        return;
    }
    GenomeDescEditService::get().swapNodes(gene, nodeIndex);
    _editData->setSelectedNodeIndex(nodeIndex + 1);
}

void _GenomeEditorWidget::onMoveGeneUpward()
{
    // Moving gene 1 up displaces the root gene at index 0, just as moving gene 0 down does, so
    // both ask first.
    if (_editData->selectedGeneIndex == 1) {
        GenericMessageDialog::get().yesNo("Swap root gene", "Do you really want to swap the root gene?", [this] { moveGeneUpwardIntern(); });
    } else {
        moveGeneUpwardIntern();
    }
}

void _GenomeEditorWidget::onMoveGeneDownward()
{
    if (_editData->selectedGeneIndex == 0) {
        GenericMessageDialog::get().yesNo("Swap root gene", "Do you really want to swap the root gene?", [this] { moveGeneDownwardIntern(); });
    } else {
        moveGeneDownwardIntern();
    }
}

// The deferred forms read the selection when they run: the answer to a question may come frames later.
void _GenomeEditorWidget::moveGeneUpwardIntern()
{
    auto geneIndex = _editData->selectedGeneIndex;
    // The button's condition held at the click; by the time of an answer the selection or the
    // number of genes may be different, so the range is tested again.
    if (!geneIndex || *geneIndex < 1 || *geneIndex >= static_cast<int>(_editData->genome._genes.size())) {
        return;
    }
    GenomeDescEditService::get().swapGenes(_editData->genome, *geneIndex - 1);
    _editData->selectedGeneIndex = *geneIndex - 1;
    // geneIndex is a copy taken before the selection changed, so it still names the old position
    // here.
    swapNodeSelections(*geneIndex - 1, *geneIndex);
}

void _GenomeEditorWidget::moveGeneDownwardIntern()
{
    auto geneIndex = _editData->selectedGeneIndex;
    if (!geneIndex || *geneIndex + 1 >= static_cast<int>(_editData->genome._genes.size())) {
        return;
    }
    GenomeDescEditService::get().swapGenes(_editData->genome, *geneIndex);
    _editData->selectedGeneIndex = *geneIndex + 1;
    swapNodeSelections(*geneIndex, *geneIndex + 1);
}

// Exchanges the remembered nodes of two genes that swapped places. Both entries are taken out
// before either goes back in, because an insert under a key still in use would be rejected and the
// entry lost. A gene without an entry yields an empty handle: if just gene 1 remembers node 4,
// afterwards just gene 2 does.
void _GenomeEditorWidget::swapNodeSelections(int geneIndex1, int geneIndex2)
{
    auto& selections = _editData->selectedNodeIndexByGene;
    auto node1 = selections.extract(geneIndex1);
    auto node2 = selections.extract(geneIndex2);
    if (node1) {
        node1.key() = geneIndex2;
        selections.insert(std::move(node1));
    }
    if (node2) {
        node2.key() = geneIndex1;
        selections.insert(std::move(node2));
    }
}

void _GenomeEditorWidget::onFixAllIssues()
{
    GenericMessageDialog::get().yesNo(
        "Fix all warnings", "Do you really want to apply the corrections that offspring would receive? Genes and nodes may be removed or voided.", [this] {
            fixAllIssuesIntern();
        });
}

void _GenomeEditorWidget::fixAllIssuesIntern()
{
    auto& editData = *_editData;
    // The result maps old gene indices to new ones, and a gene missing from it is treated as
    // removed. With 0 to 0 and 2 to 1, a selected gene 2 becomes gene 1, whereas a selected gene 1
    // falls back to gene 0.
    auto newIndexByOldIndex = DescValidationService::get().fixGenomeIssues(editData.genome);
    if (editData.selectedGeneIndex) {
        auto entry = newIndexByOldIndex.find(*editData.selectedGeneIndex);
        if (entry != newIndexByOldIndex.end()) {
            editData.selectedGeneIndex = entry->second;
        } else if (editData.genome._genes.empty()) {
            // Selecting gene 0 of a genome without genes would break the selection invariant.
            editData.selectedGeneIndex.reset();
            editData.selectionKind = SelectionKind::Gene;
        } else {
            editData.selectedGeneIndex = 0;
            editData.selectionKind = SelectionKind::Gene;
        }
    }
    // Remembered nodes follow their genes to the new indices; entries of removed genes are
    // dropped.
    std::map<int, int> moved;
    for (auto const& [geneIndex, nodeIndex] : editData.selectedNodeIndexByGene) {
        auto entry = newIndexByOldIndex.find(geneIndex);
        if (entry != newIndexByOldIndex.end()) {
            moved.emplace(entry->second, nodeIndex);
        }
    }
    editData.selectedNodeIndexByGene = moved;
}
