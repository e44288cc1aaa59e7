#include <array>

#include "Data/Description/DisplayNames.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"
#include "InspectionRows.h"
#include "InspectionWindow.h"

using InspectionRows::TextWidth;

namespace
{
    constexpr std::array<char const*, 3> DetonatorStateNames = {"Ready", "Activated", "Exploded"};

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

    void processRatioSlider(std::string const& name, float& value, int helpTextId)
    {
        KivoGui::SliderFloat({.name = name, .min = 0.0f, .max = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(helpTextId)}, &value);
    }
}

void _InspectionWindow::processDepot(DepotDesc& depot)
{
    KivoGui::InputFloat({.name = "Storage limit", .step = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(88)}, depot._storageLimit);
    KivoGui::InputFloat(
        {.name = "Stored usable energy", .step = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(89)}, depot._storedUsableEnergy);
}

void _InspectionWindow::processAttacker(AttackerDesc& attacker)
{
    auto mode = attacker.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode", .textWidth = TextWidth, .values = InspectionRows::toItems(AttackerModeNames), .tooltip = getTooltipText(107)}, mode)) {
        attacker._mode = mode == AttackerMode_AttackFreeCell ? AttackerModeDesc(AttackFreeCellDesc()) : AttackerModeDesc(AttackCreatureDesc());
    }
    if (auto* freeCell = std::get_if<AttackFreeCellDesc>(&attacker._mode)) {
        processColorMask("Restrict to colors", freeCell->_restrictToColors, 108);
    }
}

void _InspectionWindow::processInjector(InjectorDesc& injector, std::optional<GenomeDesc> const& genome)
{
    processGeneIndex(genome, injector._geneIndex, 109);
}

void _InspectionWindow::processMuscle(MuscleDesc& muscle)
{
    auto mode = muscle.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode", .textWidth = TextWidth, .values = InspectionRows::toItems(MuscleModeNames), .tooltip = getTooltipText(110)}, mode)) {
        muscle._mode = createMuscleMode(mode);
    }
    if (auto* autoBending = std::get_if<AutoBendingDesc>(&muscle._mode)) {
        processRatioSlider("Max angle deviation", autoBending->_maxAngleDeviation, 111);
        processRatioSlider("Forward backward ratio", autoBending->_forwardBackwardRatio, 112);
    } else if (auto* manualBending = std::get_if<ManualBendingDesc>(&muscle._mode)) {
        processRatioSlider("Max angle deviation", manualBending->_maxAngleDeviation, 111);
        processRatioSlider("Forward backward ratio", manualBending->_forwardBackwardRatio, 112);
    } else if (auto* angleBending = std::get_if<AngleBendingDesc>(&muscle._mode)) {
        processRatioSlider("Max angle deviation", angleBending->_maxAngleDeviation, 111);
        KivoGui::InputFloat(
            {.name = "Attraction repulsion ratio", .step = 0.05f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(113)},
            angleBending->_attractionRepulsionRatio);
    } else if (auto* autoCrawling = std::get_if<AutoCrawlingDesc>(&muscle._mode)) {
        processRatioSlider("Max distance deviation", autoCrawling->_maxDistanceDeviation, 114);
        processRatioSlider("Forward backward ratio", autoCrawling->_forwardBackwardRatio, 112);
    } else if (auto* manualCrawling = std::get_if<ManualCrawlingDesc>(&muscle._mode)) {
        processRatioSlider("Max distance deviation", manualCrawling->_maxDistanceDeviation, 114);
        processRatioSlider("Forward backward ratio", manualCrawling->_forwardBackwardRatio, 112);
    }
}

void _InspectionWindow::processDefender(DefenderDesc& defender)
{
    int mode = defender._mode;
    if (InspectionRows::pickOtherItem(
            {.name = "Mode", .textWidth = TextWidth, .values = InspectionRows::toItems(DefenderModeNames), .tooltip = getTooltipText(115)}, mode)) {
        defender._mode = mode;
    }
}

void _InspectionWindow::processReconnector(ReconnectorDesc& reconnector)
{
    auto mode = reconnector.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode", .textWidth = TextWidth, .values = InspectionRows::toItems(ReconnectorModeNames), .tooltip = getTooltipText(116)}, mode)) {
        reconnector._mode = createReconnectorMode(mode);
    }
    if (auto* freeCell = std::get_if<ReconnectFreeCellDesc>(&reconnector._mode)) {
        processColorMask("Restrict to colors", freeCell->_restrictToColors, 117);
    } else if (auto* creature = std::get_if<ReconnectCreatureDesc>(&reconnector._mode)) {
        KivoGui::InputOptionalInt({.name = "Min num cells", .textWidth = TextWidth, .tooltip = getTooltipText(119)}, creature->_minNumCells);
        KivoGui::InputOptionalInt({.name = "Max num cells", .textWidth = TextWidth, .tooltip = getTooltipText(120)}, creature->_maxNumCells);
        processColorMask("Restrict to colors", creature->_restrictToColors, 117);
        processLineageRestriction("Restrict to lineage", creature->_restrictToLineage, 118);
    }
}

void _InspectionWindow::processDetonator(DetonatorDesc& detonator)
{
    int state = detonator._state;
    if (InspectionRows::pickOtherItem(
            {.name = "State", .textWidth = TextWidth, .values = InspectionRows::toItems(DetonatorStateNames), .tooltip = getTooltipText(121)}, state)) {
        detonator._state = state;
    }
    KivoGui::InputInt({.name = "Countdown", .textWidth = TextWidth, .tooltip = getTooltipText(122)}, detonator._countdown);
}

void _InspectionWindow::processDigestor(DigestorDesc& digestor)
{
    processRatioSlider("Energy conductivity", digestor._rawEnergyConductivity, 123);
    // Written back only when moved: 1 - (1 - x) is not always x in floats, and a recomputed value would make
    // the window write the cell in every frame.
    auto conversion = 1.0f - digestor._rawEnergyConductivity;
    if (KivoGui::SliderFloat(
            {.name = "Energy conversion", .min = 0.0f, .max = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(124)}, &conversion)) {
        digestor._rawEnergyConductivity = 1.0f - conversion;
    }
}
