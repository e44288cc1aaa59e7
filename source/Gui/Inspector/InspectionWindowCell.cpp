/*
 * Draws the "Cell" node of an inspected object: general properties first, then the sections for
 * the cell type, the constructor, the neural activity and the neural network. The order matters,
 * because the properties can replace the cell type and add or remove the constructor, and the
 * later sections read the cell after that. A void cell is the special case: it is shown without
 * constructor and neural network. All edits go into the entity passed in.
 */
#include <array>

#include "Data/Description/DisplayNames.h"
#include "Data/Description/ValueBounds.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"
#include "InspectionRows.h"
#include "InspectionWindow.h"

using InspectionRows::TextWidth;

namespace
{
    // The index of a name is the number of the cell state; processCellProperties casts the picked
    // index to CellState, so the order has to follow that enumeration.
    constexpr std::array<char const*, 5> CellStateNames = {"Ready", "Under construction", "Being activated", "Dying", "Instant dying"};

    // A cell that takes up a new type starts with that type's initial description; for some types it differs
    // from the record's defaults (attackers and reconnectors aim at creatures).
    CellTypeDesc createCellType(int cellType)
    {
        // A number without a case, which includes the base type, yields a base cell.
        switch (cellType) {
        case CellType_Depot:
            return DepotDesc();
        case CellType_Sensor:
            return SensorDesc();
        case CellType_Generator:
            return GeneratorDesc();
        case CellType_Attacker:
            return AttackerDesc{._mode = AttackCreatureDesc()};
        case CellType_Injector:
            return InjectorDesc();
        case CellType_Muscle:
            return MuscleDesc();
        case CellType_Defender:
            return DefenderDesc();
        case CellType_Reconnector:
            return ReconnectorDesc{._mode = ReconnectCreatureDesc()};
        case CellType_Detonator:
            return DetonatorDesc();
        case CellType_Digestor:
            return DigestorDesc();
        case CellType_Memory:
            return MemoryDesc();
        case CellType_Communicator:
            return CommunicatorDesc();
        case CellType_Void:
            return VoidDesc();
        default:
            return BaseDesc();
        }
    }
}

void _InspectionWindow::processCell(ObjectEntityDesc& entity, std::optional<GenomeDesc> const& genome)
{
    // A reference into the entity, so that the edits of the sections below end up in the copy that
    // the window compares and writes.
    auto& cell = entity._object.getCellRef();
    if (KivoGui::BeginTreeNode({.text = "Cell", .rank = 2, .defaultOpen = false})) {
        if (KivoGui::BeginTreeNode({.text = "Properties##Cell", .rank = 1})) {
            processCellProperties(cell);
        }
        // Called whether or not the node is open, unlike TreePop in plain Dear ImGui. The same
        // pairing holds for the outer node and must be kept for new sections.
        KivoGui::EndTreeNode();

        processCellTypeNode(cell, genome);
        // Asked only after the properties were drawn, since the user may have picked another type
        // there in this very frame.
        auto isVoid = cell.getCellType() == CellType_Void;
        if (!isVoid && cell._constructor) {
            processConstructorPart(*cell._constructor, genome);
        }
        processSignals(cell);
        if (!isVoid) {
            // Takes the whole object, not just the cell like the sections above.
            processNeuralNetwork(entity._object);
        }
    }
    KivoGui::EndTreeNode();
}

void _InspectionWindow::processCellProperties(CellDesc& cell)
{
    KivoGui::InputFloat(
        {.name = "Usable energy",
         .step = 1.0f,
         .format = "%.2f",
         .textWidth = TextWidth,
         .tooltip = getTooltipText(HelpTextId::CellUsableEnergy),
         .range = ValueBounds::Energy},
        cell._usableEnergy);
    KivoGui::InputFloat(
        {.name = "Raw energy",
         .step = 1.0f,
         .format = "%.2f",
         .textWidth = TextWidth,
         .tooltip = getTooltipText(HelpTextId::CellRawEnergy),
         .range = ValueBounds::Energy},
        cell._rawEnergy);
    KivoGui::InputOptionalFloat(
        {.name = "Front angle", .step = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellFrontAngle)},
        cell._frontAngle);
    KivoGui::InputInt({.name = "Age", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellAge)}, cell._age);
    // The picker works on an int, so the state is copied out and cast back, and only when another
    // one was picked.
    int cellState = cell._cellState;
    if (InspectionRows::pickOtherItem(
            {.name = "Cell state", .textWidth = TextWidth, .values = InspectionRows::toItems(CellStateNames), .tooltip = getTooltipText(HelpTextId::CellState)},
            cellState)) {
        cell._cellState = static_cast<CellState>(cellState);
    }
    KivoGui::InputInt({.name = "Node index", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellNodeIndex)}, cell._nodeIndex);
    KivoGui::InputInt({.name = "Gene index", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellGeneIndex)}, cell._geneIndex);
    KivoGui::InputInt(
        {.name = "Concatenation index", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellConcatenationIndex)}, cell._concatenationIndex);
    KivoGui::InputInt({.name = "Branch index", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellBranchIndex)}, cell._branchIndex);
    KivoGui::InputInt({.name = "Construction id", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellConstructionId)}, cell._constructionId);
    KivoGui::InputInt({.name = "Activation time", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellActivationTime)}, cell._activationTime);
    KivoGui::Checkbox({.name = "Head cell", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellHead)}, &cell._headCell);

    // The local number follows the pick, while the cell still has its old type until the
    // assignment below.
    auto cellType = cell.getCellType();
    if (InspectionRows::pickOtherItem(
            {.name = "Cell type",
             .textWidth = TextWidth,
             .values = InspectionRows::toItems(CellTypeNames),
             .tooltip = getTooltipText(HelpTextId::CellFunction)},
            cellType)) {
        // Replaces the whole type description, so settings of the former type are lost; switching
        // from muscle to depot and back gives a muscle with defaults.
        cell._cellType = createCellType(cellType);
        // Keeps the rule that a cell turned void carries no constructor. Without the reset, one
        // would stay in the description while its row and section are hidden.
        if (cellType == CellType_Void) {
            cell._constructor.reset();
        }
    }
    // Tests the cell again instead of an earlier result, so the checkbox disappears in the same
    // frame in which the cell becomes void.
    if (cell.getCellType() != CellType_Void) {
        auto hasConstructor = cell._constructor.has_value();
        KivoGui::Checkbox({.name = "Has constructor", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CellConstructor)}, &hasConstructor);
        // The checkbox edits a bool, which is then compared with the optional. Only a difference
        // acts: a new tick creates a default constructor, a removed tick discards it with its
        // settings, and an unchanged box leaves an existing constructor alone.
        if (hasConstructor && !cell._constructor) {
            cell._constructor = ConstructorDesc();
        } else if (!hasConstructor && cell._constructor) {
            cell._constructor.reset();
        }
    }
}
