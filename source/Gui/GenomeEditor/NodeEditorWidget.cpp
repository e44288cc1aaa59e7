/*
 * Redraws the node inspector each frame, with the attribute table above and the neural network
 * below. The drawing methods look up gene and node again through the selection in the shared edit
 * data, so process makes sure that a node is selected before it calls them. A choice in one
 * section can change the cell type or drop the constructor, which is why later sections query both
 * again in the same frame. The cell type is edited on the node that owns it, the other attributes
 * on the selected node.
 */
#include "NodeEditorWidget.h"

#include <algorithm>

#include <imgui.h>

#include "Data/Description/DisplayNames.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/FlowTableLayout.h"
#include "Gui/Widgets/KivoGui.h"

#include "CellTypeDefaults.h"
#include "CustomizationColors.h"
#include "GenomeEditorText.h"
#include "SignalChannelLabels.h"

namespace
{
    std::vector<std::string> namesOf(auto const& table)
    {
        return std::vector<std::string>(table.begin(), table.end());
    }
}

std::shared_ptr<_NodeEditorWidget> _NodeEditorWidget::create(GenomeTabEditData const& editData, GenomeTabLayoutData const& layoutData)
{
    return std::shared_ptr<_NodeEditorWidget>(new _NodeEditorWidget(editData, layoutData));
}

_NodeEditorWidget::_NodeEditorWidget(GenomeTabEditData const& editData, GenomeTabLayoutData const& layoutData)
    : _editData(editData)
    , _layoutData(layoutData)
    , _neuralNetEditorWidget(_NeuralNetEditorWidget::create())
{}

void _NodeEditorWidget::process()
{
    if (ImGui::BeginChild("NodeEditor", {0, 0}, false)) {
        if (auto nodeIndex = _editData->getSelectedNodeIndex()) {
            // Both indices go onto the ID stack, so ImGui keeps the widget state of node 2 in gene
            // 0 apart from that of node 2 in gene 1. Each push needs its pop before the child
            // ends.
            ImGui::PushID(_editData->selectedGeneIndex.value());
            ImGui::PushID(*nodeIndex);
            processNodeAttributes();
            // Queried after the attributes are drawn, since the type may just have been changed
            // there: a switch to void hides the network in the same frame.
            if (getCellTypeNode().getCellType() != CellType_Void) {
                KivoGui::MovableHorizontalSeparator({.additive = false}, _layoutData->_neuralNetEditorHeight);
                processNeuralNetwork();
            }
            ImGui::PopID();
            ImGui::PopID();
        } else {
            drawCenteredPlaceholder("Nothing selected", "No node is selected");
        }
    }
    // ImGui requires EndChild even if BeginChild returned false.
    ImGui::EndChild();
}

// Needs a selected gene: value() throws without one, and at() throws if the index does not fit the
// genome. The result refers into the genome itself, so do not keep it while genes are added or
// removed.
GeneDesc& _NodeEditorWidget::getGene() const
{
    return _editData->genome._genes.at(_editData->selectedGeneIndex.value());
}

NodeDesc& _NodeEditorWidget::getSelectedNode() const
{
    return getGene()._nodes.at(_editData->getSelectedNodeIndex().value());
}

// Finds the node that owns the cell type. With node 3 selected in a homogeneous gene this is node
// 0, while angle, colour, constructor and network still come from node 3.
NodeDesc& _NodeEditorWidget::getCellTypeNode() const
{
    auto& gene = getGene();
    return gene._homogeneousCellType ? gene._nodes.at(0) : getSelectedNode();
}

void _NodeEditorWidget::processNodeAttributes()
{
    KivoGui::Group({.text = "Selected: Node " + std::to_string(_editData->getSelectedNodeIndex().value()), .highlighted = true});
    auto isVoid = getCellTypeNode().getCellType() == CellType_Void;
    // A height of 0 fills the rest of the panel. A negative height leaves that much room at the
    // bottom, here for the neural network, which a void type does not show.
    if (!ImGui::BeginChild("NodeData", {0, isVoid ? 0 : -_layoutData->_neuralNetEditorHeight}, false)) {
        ImGui::EndChild();
        return;
    }
    _colors = getCustomizationColors();
    FlowTableLayout table(300, 0);
    if (table.begin()) {
        auto const& style = GuiStyleService::get();
        auto scale = style.scale(1.0f);
        // Takes 200 scaled units off the available width and converts the rest to unscaled units,
        // with 160 as the minimum. At scale 1.5, 600 pixels give (600 - 300) / 1.5 = 200, whereas
        // 450 pixels give 100 and thus 160.
        auto textWidth = std::max((ImGui::GetContentRegionAvail().x - 200 * scale) / scale, 160.0f);
        processBaseProperties(textWidth);
        if (getCellTypeNode().getCellType() != CellType_Void) {
            KivoGui::Group({.text = "Construction properties"});
            if (getSelectedNode()._constructor) {
                ImGui::PushID("Constructor");
                KivoGui::BeginIndent();
                processConstructorProperties(textWidth);
                KivoGui::EndIndent();
                ImGui::PopID();
            }
        }
        table.next();
        KivoGui::Group({.text = "Type-specific properties"});
        processCellTypeProperties(textWidth);
        table.next();
        table.end();
    }
    ImGui::EndChild();
}

void _NodeEditorWidget::processBaseProperties(float textWidth)
{
    auto& node = getSelectedNode();
    auto deduced = getGene().isReferenceAngleDeduced(_editData->getSelectedNodeIndex().value());
    KivoGui::Group({.text = "Base properties"});
    KivoGui::InputFloat(
        {.name = "Angle",
         .format = "%.1f",
         .textWidth = textWidth,
         .tooltip = "Angle of this cell relative to the connection to the previous cell. It is only evaluated for the first and the last node of a "
                    "gene and for a node with 'Restart construction' and the node before it. For the other nodes the angle results from the selected "
                    "shape.",
         .disabled = deduced,
         .note = deduced ? std::optional<std::string>("Deduced") : std::nullopt},
        node._referenceAngle);
    KivoGui::Checkbox(
        {.name = "Restart construction",
         .textWidth = textWidth,
         .tooltip = "If enabled, this node is built like the first node of a new concatenation, so the shape starts over here. It has no effect on the "
                    "first node."},
        &node._restartConstruction);
    KivoGui::ComboColor(
        {.name = "Customization",
         .textWidth = textWidth,
         .colors = _colors,
         .tooltip = "Customization color of the cell. Many simulation parameters are defined per color."},
        node._color);
    processCellTypeChoice(textWidth);
    if (getCellTypeNode().getCellType() != CellType_Void) {
        processConstructorChoice(textWidth);
    }
}

// Replaces the whole type description on a change, so the settings of the earlier type are lost.
// The combo works on a local int, hence a refused choice needs no undo: the genome is still
// untouched.
void _NodeEditorWidget::processCellTypeChoice(float textWidth)
{
    auto& cellTypeNode = getCellTypeNode();
    auto cellType = static_cast<int>(cellTypeNode.getCellType());
    if (!KivoGui::Combo(
            {.name = "Type",
             .textWidth = textWidth,
             .values = namesOf(CellTypeNames),
             .tooltip = "Function that the cell performs after its neural network has been executed."},
            cellType)) {
        return;
    }
    if (cellType != CellType_Void) {
        cellTypeNode._cellType = createDefaultCellType(cellType);
        return;
    }
    auto& gene = getGene();
    auto nodeIndex = _editData->getSelectedNodeIndex().value();
    // In a homogeneous gene the type sits on node 0, so void would affect the first node. In any
    // other gene with five nodes, only nodes 1 to 3 can become void; a single node falls under
    // this first case.
    if (gene._homogeneousCellType || nodeIndex == 0) {
        GenericMessageDialog::get().information("Error", "The first node cannot be void.");
    } else if (nodeIndex == static_cast<int>(gene._nodes.size()) - 1) {
        GenericMessageDialog::get().information("Error", "The last node cannot be void.");
    } else {
        // The gene is not homogeneous here, so both lines act on the same node. A constructor left
        // behind could not be removed while the node is void, as the construction choice is then
        // not drawn.
        cellTypeNode._cellType = VoidGenomeDesc();
        getSelectedNode()._constructor.reset();
    }
}

void _NodeEditorWidget::processConstructorChoice(float textWidth)
{
    auto& node = getSelectedNode();
    auto const& genes = _editData->genome._genes;
    // Entry 0 stands for no constructor, so gene n is entry n + 1: choosing entry 3 stores gene
    // index 2. The index in front of the name tells genes with equal names apart.
    std::vector<std::string> items = {"None"};
    for (int index = 0; index < static_cast<int>(genes.size()); ++index) {
        items.push_back(std::to_string(index) + ": " + genes[index]._name + (index == 0 ? " (root)" : ""));
    }
    auto choice = node._constructor ? node._constructor->_geneIndex + 1 : 0;
    if (!KivoGui::Combo(
            {.name = "Construction",
             .textWidth = textWidth,
             .values = items,
             .tooltip = "Gene that this cell builds as a constructor. 'None' means that the cell has no constructor."},
            choice)) {
        return;
    }
    if (choice == 0) {
        node._constructor.reset();
        return;
    }
    // Defaults apply only to a new constructor. Switching an existing one to another gene changes
    // just _geneIndex and keeps its other settings, whereas 'None' discards them.
    if (!node._constructor) {
        node._constructor = ConstructorGenomeDesc{
            ._autoTriggerInterval = 100,
            ._constructionAngle = 0,
            ._provideEnergy = ProvideEnergy_CellOnly,
            ._separation = false,
            ._numBranches = 1,
            ._numConcatenations = 1};
    }
    node._constructor->_geneIndex = choice - 1;
}

// Requires a constructor on the selected node, as value() throws on an empty optional;
// processNodeAttributes checks this before the call.
void _NodeEditorWidget::processConstructorProperties(float textWidth)
{
    auto& constructor = getSelectedNode()._constructor.value();
    KivoGui::InputOptionalInt(
        {.name = "Auto trigger interval",
         .textWidth = textWidth,
         .tooltip = "If set, the constructor triggers itself every n time steps, with a phase that differs per creature. Without a value it has to be "
                    "triggered via channel #0."},
        constructor._autoTriggerInterval);
    KivoGui::InputFloat(
        {.name = "Construction angle",
         .format = "%.1f",
         .textWidth = textWidth,
         .tooltip = "Angle by which the first constructed cell deviates from the middle of the largest gap between the connections of the "
                    "constructor cell. It is only evaluated for the first cell of the first concatenation in the first branch."},
        constructor._constructionAngle);
    // The combo edits an int, so the enum is written back only on a change. Its values must match
    // the positions in GenomeProvideEnergyNames.
    auto provideEnergy = static_cast<int>(constructor._provideEnergy);
    if (KivoGui::Combo(
            {.name = "Provide energy",
             .textWidth = textWidth,
             .values = namesOf(GenomeProvideEnergyNames),
             .tooltip = "Determines how much energy the constructor cell raises for a construction."},
            provideEnergy)) {
        constructor._provideEnergy = static_cast<ProvideEnergy>(provideEnergy);
    }
    KivoGui::Checkbox(
        {.name = "Separation",
         .textWidth = textWidth,
         .tooltip = "If enabled, the offspring detaches from the constructor cell after the last cell has been built."},
        &constructor._separation);
    // Hiding the switcher leaves _numBranches as it was, so the value reappears when separation is
    // turned off again.
    if (!constructor._separation) {
        KivoGui::BeginIndent();
        // The switcher counts from 0: three branches are position 2, and position 5 stores six.
        auto branches = constructor._numBranches - 1;
        if (KivoGui::Switcher(
                {.name = "Number of branches",
                 .textWidth = textWidth,
                 .values = {"1", "2", "3", "4", "5", "6"},
                 .tooltip = "Number of cell networks that the constructor builds next to each other from the same gene."},
                &branches)) {
            constructor._numBranches = branches + 1;
        }
        KivoGui::EndIndent();
    }
    KivoGui::InputInt(
        {.name = "Concatenations",
         .textWidth = textWidth,
         .infinity = true,
         .tooltip = "How often the gene is built in a row, each attached to the previous one."},
        constructor._numConcatenations);
}

void _NodeEditorWidget::processNeuralNetwork()
{
    // The embedded editor below is still processed in the frame in which the dialog is opened.
    if (KivoGui::Group({.text = "Neural network", .highlighted = true, .detachButton = true})) {
        _neuralNetEditorWidget->openDialog();
    }
    auto& node = getSelectedNode();
    auto modules = getSignalChannelLabelsOfNode(node);
    auto& network = node._neuralNetwork;
    _neuralNetEditorWidget->process(network._weights, network._biases, network._activationFunctions, network._connectionWeights, modules, std::nullopt, false);
}
