/*
 * Builds one genome tab and runs its frame. The editors, the preview and the gene graph share one
 * edit data record, so a change made in a column is seen by whatever is drawn after it. A frame
 * first checks the pane sizes, then draws the tree and the inspector, lets the edit data follow
 * the changed genome, and draws the view area and the status bar last. Splitters write into the
 * shared layout record, which is checked at the start of the next frame.
 */
#include "GenomeTabWidget.h"

#include <imgui.h>

#include "Data/Description/GenomeDescInfoService.h"
#include "Data/DescriptionServices/DescValidationService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

#include "GeneEditorWidget.h"
#include "GeneShapeAngles.h"
#include "GenomeEditorIcons.h"
#include "GenomeEditorWidget.h"
#include "GenomeIssueTexts.h"
#include "NodeEditorWidget.h"

namespace
{
    // Unscaled; checkLayout applies the style's scale before comparing with pixel sizes.
    constexpr float MinPaneWidth = 240;
    constexpr float MinPaneHeight = 120;

    // Incremented before use, so ids start at 1 and two tabs of one run do not share one.
    int tabCounter = 0;

    std::string countText(size_t count, std::string const& noun)
    {
        return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
    }
}

std::shared_ptr<_GenomeTabWidget> _GenomeTabWidget::create(
    GenomeWindowEditData const& windowEditData,
    GenomeDesc const& genome,
    GenomeTabLayoutData const& layout,
    std::optional<int> const& colorKey)
{
    std::shared_ptr<_GenomeTabWidget> result(new _GenomeTabWidget());
    auto editData = std::make_shared<_GenomeTabEditData>();
    editData->id = ++tabCounter;
    editData->showNodeIndex = windowEditData->showNodeIndex;
    editData->detailSimulation = windowEditData->detailSimulation;
    editData->showNeuralActivityEditor = windowEditData->showNeuralActivityEditor;
    editData->genome = prepareGenome(genome);
    // The save point is the prepared genome, not the one passed in, so corrections made on opening
    // do not count as differences.
    editData->savedGenome = editData->genome;
    if (!genome._genes.empty()) {
        editData->selectedGeneIndex = 0;
        if (!genome._genes.front()._nodes.empty()) {
            editData->setSelectedNodeIndex(0);
            editData->selectionKind = SelectionKind::Node;
        }
    }
    result->_windowEditData = windowEditData;
    result->_editData = editData;
    if (layout) {
        result->_layout = layout;
        // An initialized record skips the first-frame setup that would fill `_lastAccepted`.
        // Without this copy, a rejected splitter move would restore zero sizes.
        result->_layoutCheck._lastAccepted = *layout;
    } else {
        result->_layout = std::make_shared<_GenomeTabLayoutData>();
    }
    result->_genomeEditor = _GenomeEditorWidget::create(editData, result->_layout);
    result->_geneEditor = _GeneEditorWidget::create(editData, result->_layout);
    result->_nodeEditor = _NodeEditorWidget::create(editData, result->_layout);
    result->_preview = _PreviewWidget::create(windowEditData, editData);
    result->_colorKey = colorKey;
    editData->followGenomeChanges();
    return result;
}

GenomeDesc _GenomeTabWidget::prepareGenome(GenomeDesc genome)
{
    // Correction comes first, so that the node angles are derived from the corrected genes.
    DescValidationService::get().correctGenome(genome);
    for (auto& gene : genome._genes) {
        applyGeneShapeToNodeAngles(gene);
    }
    return genome;
}

void _GenomeTabWidget::process()
{
    checkLayout();
    // The status bar is drawn later, so its height is the one measured in the previous frame, and
    // 0 in the first.
    if (ImGui::BeginChild("CreatureTab", {0, ImGui::GetContentRegionAvail().y - _statusBarHeight}, false)) {
        ImGui::PushID(_editData->id);
        processColumns();
        ImGui::PopID();
    }
    ImGui::EndChild();
    processStatusBar();
}

std::string _GenomeTabWidget::getTitle() const
{
    return (_editData->hasUnsavedChanges ? "* " : "") + _editData->genome._name;
}

void _GenomeTabWidget::markAsSaved()
{
    _editData->savedGenome = _editData->genome;
    _editData->hasUnsavedChanges = false;
}

void _GenomeTabWidget::setSavedGenome(GenomeDesc const& savedGenome)
{
    _editData->savedGenome = prepareGenome(savedGenome);
    // Ids are left out of the comparison, so two genomes that differ in nothing else count as
    // equal.
    _editData->hasUnsavedChanges = !isSameGenomeIgnoringIds(_editData->savedGenome, _editData->genome);
}

void _GenomeTabWidget::setGenome(GenomeDesc const& genome)
{
    _editData->genome = genome;
    _editData->followGenomeChanges();
    keepSelectionInsideGenome();
}

void _GenomeTabWidget::revertToSavedGenome()
{
    _editData->genome = _editData->savedGenome;
    _editData->followGenomeChanges();
    keepSelectionInsideGenome();
}

// A genome that replaces the tab's may lack the selected gene or node.
void _GenomeTabWidget::keepSelectionInsideGenome()
{
    auto& editData = *_editData;
    auto const& genes = editData.genome._genes;
    auto numGenes = static_cast<int>(genes.size());
    if (editData.selectedGeneIndex && (*editData.selectedGeneIndex < 0 || *editData.selectedGeneIndex >= numGenes)) {
        editData.selectedGeneIndex.reset();
    }
    // Entries are dropped one by one: with two genes left, an entry for gene 2 goes while a valid
    // one for gene 0 stays.
    std::map<int, int> kept;
    for (auto const& [geneIndex, nodeIndex] : editData.selectedNodeIndexByGene) {
        if (geneIndex >= 0 && geneIndex < numGenes && nodeIndex >= 0 && nodeIndex < static_cast<int>(genes[geneIndex]._nodes.size())) {
            kept.emplace(geneIndex, nodeIndex);
        }
    }
    editData.selectedNodeIndexByGene = kept;
}

void _GenomeTabWidget::checkLayout()
{
    auto const& style = GuiStyleService::get();
    // The window size serves to detect a resize, while the available region is what the panes have
    // to fit into.
    auto windowSize = ImGui::GetWindowSize();
    auto available = ImGui::GetContentRegionAvail();
    _layoutCheck.apply(*_layout, {windowSize.x, windowSize.y}, {available.x, available.y}, style.scale(MinPaneWidth), style.scale(MinPaneHeight));
}

void _GenomeTabWidget::processColumns()
{
    _genomeEditor->process();

    ImGui::SameLine();
    // Both splitters are the same widget without a name of their own; the pushed ids 1 and 2 keep
    // them apart.
    ImGui::PushID(1);
    KivoGui::MovableVerticalSeparator({.additive = true, .bottomSpace = 0}, _layout->_genomeEditorWidth);
    ImGui::PopID();

    ImGui::SameLine();
    if (ImGui::BeginChild("Inspector", {_layout->_inspectorWidth, 0}, false)) {
        processInspector();
    }
    ImGui::EndChild();

    ImGui::SameLine();
    ImGui::PushID(2);
    KivoGui::MovableVerticalSeparator({.additive = true, .bottomSpace = 0}, _layout->_inspectorWidth);
    ImGui::PopID();

    // Runs after both editors and before the views, so that these draw the genome and issues of
    // this frame's edits.
    _editData->followGenomeChanges();

    ImGui::SameLine();
    if (ImGui::BeginChild("RightField", {0, 0}, false, ImGuiWindowFlags_HorizontalScrollbar)) {
        processViewArea();
    }
    ImGui::EndChild();
}

void _GenomeTabWidget::processInspector()
{
    // The selection kind can still be Node after the node selection was dropped; the gene editor
    // then takes over.
    if (_editData->selectionKind == SelectionKind::Node && _editData->getSelectedNodeIndex()) {
        _nodeEditor->process();
    } else {
        _geneEditor->process();
    }
}

void _GenomeTabWidget::processViewArea()
{
    auto numWarnings = getNumWarnings();
    KivoGui::TabItemParameters phenotype{.text = "Phenotype"};
    KivoGui::TabItemParameters geneNetwork{.text = "Gene network"};
    if (numWarnings > 0) {
        auto warningColor = ImColor(GuiStyleService::get().colors().warningTextColor);
        geneNetwork.annotations.push_back(
            KivoGui::TabAnnotation{.text = std::to_string(numWarnings), .color = warningColor, .icon = GenomeEditorIcons::Warning, .iconColor = warningColor});
    }
    // The enum values double as tab positions, so their order must match the list passed to the
    // tab bar.
    auto selected = static_cast<int>(_selectedView);
    KivoGui::TabBar({.name = "##GenomeView"}, {phenotype, geneNetwork}, selected);
    _selectedView = static_cast<GenomeView>(selected);
    if (_selectedView == GenomeView::Phenotype) {
        _preview->process();
    } else {
        // The preview gets its call in this view too, although it is not drawn.
        _preview->processInBackground();
        _geneGraphView.process(_editData);
    }
}

void _GenomeTabWidget::processStatusBar()
{
    auto y0 = ImGui::GetCursorPosY();
    auto const& genome = _editData->genome;
    KivoGui::StatusBarParameters parameters;
    parameters.texts = {countText(genome._genes.size(), "gene"), countText(GenomeDescInfoService::get().getNumNodes(genome), "node")};
    auto numWarnings = getNumWarnings();
    if (numWarnings > 0) {
        parameters.warningText = countText(numWarnings, "warning");
        parameters.warningTooltip = "Click to show the warnings in the gene network, where the affected genes and constructors are highlighted.";
        // The view area is already drawn at this point, so the switch shows in the next frame.
        parameters.onWarningClicked = [this] { _selectedView = GenomeView::GeneNetwork; };
    }
    KivoGui::StatusBar(parameters);
    _statusBarHeight = ImGui::GetCursorPosY() - y0;
}

// Counts issues without a causing issue: three issues, one of them a consequence, give 2.
int _GenomeTabWidget::getNumWarnings() const
{
    auto result = 0;
    for (auto const& issue : _editData->genomeIssues) {
        if (!isConsequence(issue)) {
            ++result;
        }
    }
    return result;
}
