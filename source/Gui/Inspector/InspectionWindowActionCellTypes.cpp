/*
 * Draws the rows for the cell types from depot to digestor, each method editing in place the
 * description that processCellTypeNode passes in. Where a type has modes, the order is the same:
 * copy the mode number, offer it in a picker, replace the mode variant on a pick, then look at the
 * variant again and draw the rows that belong to it. A newly picked mode therefore shows its own
 * rows in the same frame. The descriptions are part of the window's copy of the entity, so nothing
 * here touches the simulation.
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
    // The position in this list is the number stored in the detonator: 0 is Ready, 1 Activated, 2
    // Exploded. processDetonator copies the picked index straight into _state, so reordering the
    // names would change what a pick stores.
    constexpr std::array<char const*, 3> DetonatorStateNames = {"Ready", "Activated", "Exploded"};

    // Builds the picked mode with its default settings; values set under the former mode are not
    // carried over, even where both modes have a field of the same name. Auto bending has no case
    // of its own and is what an unlisted number yields.
    MuscleModeDesc createMuscleMode(int mode)
    {
        switch (mode) {
        case MuscleMode_ManualBending:
            return ManualBendingDesc();
        case MuscleMode_AngleBending:
            return AngleBendingDesc();
        case MuscleMode_AutoCrawling:
            return AutoCrawlingDesc();
        case MuscleMode_ManualCrawling:
            return ManualCrawlingDesc();
        case MuscleMode_DirectMovement:
            return DirectMovementDesc();
        default:
            return AutoBendingDesc();
        }
    }

    // Same scheme as createMuscleMode: a fresh description for each pick, with the creature mode
    // as the fallback for a number that has no case.
    ReconnectorModeDesc createReconnectorMode(int mode)
    {
        switch (mode) {
        case ReconnectorMode_ReconnectSolid:
            return ReconnectSolidDesc();
        case ReconnectorMode_ReconnectFreeCell:
            return ReconnectFreeCellDesc();
        default:
            return ReconnectCreatureDesc();
        }
    }

    // Row for values that run from 0 to 1. The slider works directly on the referenced field, so
    // the caller has nothing to write back.
    void processRatioSlider(std::string const& name, float& value, HelpTextId helpTextId)
    {
        KivoGui::SliderFloat({.name = name, .min = 0.0f, .max = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(helpTextId)}, &value);
    }
}

void _InspectionWindow::processDepot(DepotDesc& depot)
{
    KivoGui::InputFloat(
        {.name = "Storage limit", .step = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::DepotCapacity)},
        depot._storageLimit);
    // Bounded by the same energy range as the usable and raw energy rows of a cell.
    KivoGui::InputFloat(
        {.name = "Stored usable energy",
         .step = 1.0f,
         .format = "%.2f",
         .textWidth = TextWidth,
         .tooltip = getTooltipText(HelpTextId::DepotStoredEnergy),
         .range = ValueBounds::Energy},
        depot._storedUsableEnergy);
}

void _InspectionWindow::processAttacker(AttackerDesc& attacker)
{
    // A copy, because the mode number is derived from the variant held in _mode; changing the
    // number alone would not change the mode.
    auto mode = attacker.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode", .textWidth = TextWidth, .values = InspectionRows::toItems(AttackerModeNames), .tooltip = getTooltipText(HelpTextId::AttackerMode)},
            mode)) {
        // Both results are wrapped in AttackerModeDesc because the two branches of a conditional
        // expression need a common type. A number other than AttackFreeCell gives the creature
        // mode.
        attacker._mode = mode == AttackerMode_AttackFreeCell ? AttackerModeDesc(AttackFreeCellDesc()) : AttackerModeDesc(AttackCreatureDesc());
    }
    // Looks at the variant after a possible switch. Attacking creatures has no settings here, so
    // only the free cell mode adds a row.
    if (auto* freeCell = std::get_if<AttackFreeCellDesc>(&attacker._mode)) {
        processColorMask("Restrict to colors", freeCell->_restrictToColors, HelpTextId::AttackerColors);
    }
}

void _InspectionWindow::processInjector(InjectorDesc& injector, std::optional<GenomeDesc> const& genome)
{
    // The genome is handed on for the gene row only; it is const, and what changes is the
    // injector's index.
    processGeneIndex(genome, injector._geneIndex, HelpTextId::InjectorGeneIndex);
}

void _InspectionWindow::processMuscle(MuscleDesc& muscle)
{
    auto mode = muscle.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode", .textWidth = TextWidth, .values = InspectionRows::toItems(MuscleModeNames), .tooltip = getTooltipText(HelpTextId::MuscleMode)},
            mode)) {
        // Runs on a pick only. Assigning in each frame would reset the sliders below to their
        // defaults.
        muscle._mode = createMuscleMode(mode);
    }
    // At most one branch matches, since the variant holds one mode at a time. The pointer leads
    // into muscle._mode, so it must be fetched after the assignment above, which destroys the
    // former mode. Direct movement has no branch and shows the mode row alone.
    if (auto* autoBending = std::get_if<AutoBendingDesc>(&muscle._mode)) {
        processRatioSlider("Max angle deviation", autoBending->_maxAngleDeviation, HelpTextId::MuscleAngleRange);
        processRatioSlider("Forward backward ratio", autoBending->_forwardBackwardRatio, HelpTextId::MuscleStrokeRatio);
    } else if (auto* manualBending = std::get_if<ManualBendingDesc>(&muscle._mode)) {
        processRatioSlider("Max angle deviation", manualBending->_maxAngleDeviation, HelpTextId::MuscleAngleRange);
        processRatioSlider("Forward backward ratio", manualBending->_forwardBackwardRatio, HelpTextId::MuscleStrokeRatio);
    } else if (auto* angleBending = std::get_if<AngleBendingDesc>(&muscle._mode)) {
        processRatioSlider("Max angle deviation", angleBending->_maxAngleDeviation, HelpTextId::MuscleAngleRange);
        // A number field instead of the 0 to 1 slider, so this ratio is not held to that span
        // here.
        KivoGui::InputFloat(
            {.name = "Attraction repulsion ratio",
             .step = 0.05f,
             .format = "%.2f",
             .textWidth = TextWidth,
             .tooltip = getTooltipText(HelpTextId::MuscleBendingRatio)},
            angleBending->_attractionRepulsionRatio);
    } else if (auto* autoCrawling = std::get_if<AutoCrawlingDesc>(&muscle._mode)) {
        processRatioSlider("Max distance deviation", autoCrawling->_maxDistanceDeviation, HelpTextId::MuscleLengthChange);
        processRatioSlider("Forward backward ratio", autoCrawling->_forwardBackwardRatio, HelpTextId::MuscleStrokeRatio);
    } else if (auto* manualCrawling = std::get_if<ManualCrawlingDesc>(&muscle._mode)) {
        processRatioSlider("Max distance deviation", manualCrawling->_maxDistanceDeviation, HelpTextId::MuscleLengthChange);
        processRatioSlider("Forward backward ratio", manualCrawling->_forwardBackwardRatio, HelpTextId::MuscleStrokeRatio);
    }
}

void _InspectionWindow::processDefender(DefenderDesc& defender)
{
    // The defender keeps its mode as a plain number without settings per mode, so the picked
    // number is stored as it is and no variant has to be rebuilt.
    int mode = defender._mode;
    if (InspectionRows::pickOtherItem(
            {.name = "Mode", .textWidth = TextWidth, .values = InspectionRows::toItems(DefenderModeNames), .tooltip = getTooltipText(HelpTextId::DefenderMode)},
            mode)) {
        defender._mode = mode;
    }
}

void _InspectionWindow::processReconnector(ReconnectorDesc& reconnector)
{
    auto mode = reconnector.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode",
             .textWidth = TextWidth,
             .values = InspectionRows::toItems(ReconnectorModeNames),
             .tooltip = getTooltipText(HelpTextId::ReconnectorMode)},
            mode)) {
        reconnector._mode = createReconnectorMode(mode);
    }
    // Reconnecting to solids has no settings and matches neither branch. The color restriction
    // exists separately in the free cell and the creature mode, so a switch between them starts
    // with the default mask.
    if (auto* freeCell = std::get_if<ReconnectFreeCellDesc>(&reconnector._mode)) {
        processColorMask("Restrict to colors", freeCell->_restrictToColors, HelpTextId::ReconnectorColors);
    } else if (auto* creature = std::get_if<ReconnectCreatureDesc>(&reconnector._mode)) {
        // Both limits are optional values and can be left unset, independently of each other.
        KivoGui::InputOptionalInt(
            {.name = "Min num cells", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ReconnectorMinimumCreatureSize)}, creature->_minNumCells);
        KivoGui::InputOptionalInt(
            {.name = "Max num cells", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ReconnectorMaximumCreatureSize)}, creature->_maxNumCells);
        processColorMask("Restrict to colors", creature->_restrictToColors, HelpTextId::ReconnectorColors);
        processLineageRestriction("Restrict to lineage", creature->_restrictToLineage, HelpTextId::ReconnectorLineageRestriction);
    }
}

void _InspectionWindow::processDetonator(DetonatorDesc& detonator)
{
    // The picker works on a local int; _state is assigned only on a pick and otherwise keeps its
    // value untouched.
    int state = detonator._state;
    if (InspectionRows::pickOtherItem(
            {.name = "State",
             .textWidth = TextWidth,
             .values = InspectionRows::toItems(DetonatorStateNames),
             .tooltip = getTooltipText(HelpTextId::DetonatorState)},
            state)) {
        detonator._state = state;
    }
    // Drawn in every state, and picking another state leaves the countdown as it is.
    KivoGui::InputInt({.name = "Countdown", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::DetonatorCountdown)}, detonator._countdown);
}

void _InspectionWindow::processDigestor(DigestorDesc& digestor)
{
    // Conductivity and conversion are two views of one stored field and add up to 1. This slider
    // comes first, so the conversion computed below already reflects a move made in this frame.
    processRatioSlider("Energy conductivity", digestor._rawEnergyConductivity, HelpTextId::DigestorEnergyConductivity);
    // Written back only when moved: 1 - (1 - x) is not always x in floats, and a recomputed value would make
    // the window write the cell in every frame.
    auto conversion = 1.0f - digestor._rawEnergyConductivity;
    // Moving this slider to 0.75 stores a conductivity of 0.25, which the slider above shows from
    // the next frame on.
    if (KivoGui::SliderFloat(
            {.name = "Energy conversion",
             .min = 0.0f,
             .max = 1.0f,
             .format = "%.2f",
             .textWidth = TextWidth,
             .tooltip = getTooltipText(HelpTextId::DigestorEnergyConversion)},
            &conversion)) {
        digestor._rawEnergyConductivity = 1.0f - conversion;
    }
}
