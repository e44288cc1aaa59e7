/*
 * Draws the spawning point sections of the inspection window: appearance, properties and the list
 * of genomes. Values are written straight into the SpawningPointDesc, and several are brought back
 * into range in the same call. The genome list exchanges data with the genome editor in both
 * directions: a listed genome can be opened there, and the genome of its current tab can be added
 * here. The mode set in the properties also decides whether the list has a size limit.
 */
#include <algorithm>

#include <imgui.h>

#include "Base/NumberGenerator.h"
#include "Data/Description/DisplayNames.h"
#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/GenomeEditor/GenomeTabWidget.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"
#include "InspectionRows.h"
#include "InspectionWindow.h"

using InspectionRows::TextWidth;

namespace
{
    constexpr float MinRadius = 0.1f;
    constexpr float MaxRadius = 10.0f;

    // Compares the stored genomes, after prepareGenome and without regard to ids, with the given
    // one and returns the lineage of the first match. With lineages 7 and 9 in the list, a genome
    // equal to the second entry gets 9; one that matches neither gets a new sequence number.
    int findLineageOf(GenomeDesc const& genome, std::vector<SpawningPointGenomeDesc> const& entries)
    {
        for (auto const& entry : entries) {
            if (isSameGenomeIgnoringIds(_GenomeTabWidget::prepareGenome(entry._genome), genome)) {
                return entry._lineageId;
            }
        }
        return static_cast<int>(NumberGenerator::get().createSequenceNumber());
    }

    void addCurrentGenome(SpawningPointDesc& spawningPoint)
    {
        auto genome = GenomeEditorArea::get().getCurrentGenome();
        auto lineageId = findLineageOf(genome, spawningPoint._genomes);
        // The new id keeps the list entry apart from the editor's genome and from an earlier copy
        // of it, while the lineage may be shared.
        genome._id = NumberGenerator::get().createObjectId();
        spawningPoint._genomes.emplace_back(SpawningPointGenomeDesc{._genome = genome, ._lineageId = lineageId, ._generation = 0});
    }
}

void _InspectionWindow::processSpawningPointAppearance(SpawningPointDesc& spawningPoint)
{
    if (KivoGui::BeginTreeNode({.text = "Appearance", .rank = 1})) {
        KivoGui::InputFloat(
            {.name = "Radius", .step = 0.25f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SpawningPointRadius)},
            spawningPoint._radius);
        // The input itself is given no range, so a typed 20 becomes 10 and 0 becomes 0.1 here.
        spawningPoint._radius = std::clamp(spawningPoint._radius, MinRadius, MaxRadius);
    }
    KivoGui::EndTreeNode();
}

void _InspectionWindow::processSpawningPointProperties(SpawningPointDesc& spawningPoint)
{
    if (KivoGui::BeginTreeNode({.text = "Properties##Spawning point", .rank = 1})) {
        processReadOnlyId("Spawning point id", spawningPoint._id, HelpTextId::SpawningPointId);
        KivoGui::InputFloat2(
            {.name = "Position", .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SpawningPointPosition)},
            spawningPoint._pos.x,
            spawningPoint._pos.y);
        processVelocity(spawningPoint._vel, HelpTextId::SpawningPointVelocity);
        KivoGui::ComboColor(
            {.name = "Customization color", .textWidth = TextWidth, .colors = _colors, .tooltip = getTooltipText(HelpTextId::SpawningPointColor)},
            spawningPoint._color);
        // The combo gets an int copy, and the mode is written back only when the pick reports a
        // change.
        int mode = spawningPoint._mode;
        if (InspectionRows::pickOtherItem(
                {.name = "Mode",
                 .textWidth = TextWidth,
                 .values = InspectionRows::toItems(SpawningPointModeNames),
                 .tooltip = getTooltipText(HelpTextId::SpawningPointGenomeListMode)},
                mode)) {
            spawningPoint._mode = mode;
        }
        KivoGui::Checkbox(
            {.name = "Separation", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SpawningPointSeparation)}, &spawningPoint._separation);
        KivoGui::InputInt(
            {.name = "Concatenations", .textWidth = TextWidth, .infinity = true, .tooltip = getTooltipText(HelpTextId::SpawningPointRepetitions)},
            spawningPoint._numConcatenations);
        // Without separation the interval is disabled but keeps its value.
        KivoGui::InputInt(
            {.name = "Spawn interval",
             .textWidth = TextWidth,
             .tooltip = getTooltipText(HelpTextId::SpawningPointInterval),
             .disabled = !spawningPoint._separation},
            spawningPoint._interval);
        KivoGui::InputInt(
            {.name = "Build interval", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SpawningPointCellConstructionInterval)},
            spawningPoint._autoTriggerInterval);
        // Zero and negative input is raised to 1; there is no upper limit here.
        spawningPoint._numConcatenations = std::max(1, spawningPoint._numConcatenations);
        spawningPoint._interval = std::max(1, spawningPoint._interval);
        spawningPoint._autoTriggerInterval = std::max(1, spawningPoint._autoTriggerInterval);
        // In other modes the capacity and color filter are neither shown nor changed, so their
        // values are back when collecting is chosen again.
        if (spawningPoint._mode == SpawningPointMode_Collecting) {
            KivoGui::InputInt(
                {.name = "Max genomes", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SpawningPointListCapacity)},
                spawningPoint._maxNumGenomes);
            spawningPoint._maxNumGenomes = std::max(1, spawningPoint._maxNumGenomes);
            processColorMask("Color filter", spawningPoint._restrictToColors, HelpTextId::SpawningPointColorFilter);
        }
    }
    KivoGui::EndTreeNode();
}

void _InspectionWindow::processSpawningPointGenomes(SpawningPointDesc& spawningPoint)
{
    if (!KivoGui::BeginTreeNode({.text = "Genomes", .rank = 1})) {
        // The node has to be ended here too, because this return skips the call at the bottom.
        KivoGui::EndTreeNode();
        return;
    }
    auto& genomes = spawningPoint._genomes;
    // Removal waits until the table is drawn: erasing in the loop would invalidate entry and shift
    // the rows still to come.
    std::optional<size_t> removedIndex;
    if (ImGui::BeginTable("##SpawningPointGenomes", 4, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn("Genome", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("Lineage", ImGuiTableColumnFlags_WidthFixed, GuiStyleService::get().scale(70.0f));
        ImGui::TableSetupColumn("Generation", ImGuiTableColumnFlags_WidthFixed);
        ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed);
        ImGui::TableHeadersRow();
        for (size_t index = 0; index < genomes.size(); ++index) {
            auto const& entry = genomes.at(index);
            // The buttons have the same labels in the rows, so the index is needed to give them
            // different ids.
            ImGui::PushID(static_cast<int>(index));
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            KivoGui::Text(entry._genome._name);
            ImGui::TableSetColumnIndex(1);
            KivoGui::Text(std::to_string(entry._lineageId));
            ImGui::TableSetColumnIndex(2);
            KivoGui::TextParameters generation;
            generation.text = std::to_string(entry._generation);
            generation.alignRight = true;
            KivoGui::BasicText(generation);
            ImGui::TableSetColumnIndex(3);
            if (KivoGui::ActionButton({.text = "\xef\x81\x84", .tooltip = "Open the genome in the genome editor"})) {  // U+F044
                GenomeEditorArea::get().openGenomeTab(entry._genome, entry._lineageId);
            }
            ImGui::SameLine();
            if (KivoGui::ActionButton({.text = "\xef\x87\xb8", .tooltip = "Remove the genome from the list"})) {  // U+F1F8
                removedIndex = index;
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (removedIndex) {
        genomes.erase(genomes.begin() + static_cast<std::ptrdiff_t>(*removedIndex));
    }

    // Computed after the removal, so room freed in this call counts at once: with a maximum of 5,
    // five entries disable the button and four enable it. Outside collecting mode the list is
    // never full.
    auto listFull = spawningPoint._mode == SpawningPointMode_Collecting && std::ssize(genomes) >= spawningPoint._maxNumGenomes;
    ImGui::BeginDisabled(listFull);
    // The spaces also end the hex escape before them; the A of Add is a hex digit and would
    // otherwise be taken into it.
    if (KivoGui::ActionButton(
            {.text = "\xef\x81\xa7  Add current genome", .tooltip = "Add the genome of the selected genome editor tab to the list"})) {  // U+F067
        addCurrentGenome(spawningPoint);
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    // Checked after a possible add, so the button becomes usable as soon as the first genome is
    // in.
    ImGui::BeginDisabled(genomes.empty());
    if (KivoGui::ActionButton({.text = "\xef\x94\x9a  Clear", .tooltip = "Remove all genomes from the list"})) {  // U+F51A
        genomes.clear();
    }
    ImGui::EndDisabled();
    KivoGui::HelpMarker(getTooltipText(HelpTextId::SpawningPointGenomeList));
    KivoGui::EndTreeNode();
}
