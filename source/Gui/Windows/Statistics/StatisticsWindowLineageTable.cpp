/*
 * Draws the lineage table: a sortable header row, a row for all filtered lineages and one row per
 * lineage, with name, customization chips and metric figures. processLineageTable measures the
 * count and suffix widths once and hands them to the row methods, so that the creature counts line
 * up across rows. Metric n sits in column n + 2, behind the two fixed columns. Clicks do little
 * work of their own: they change the sort state, the set of selected lineage ids or the id of a
 * cell whose genome is to be opened. An empty selection stands for all filtered lineages. Opening
 * a genome is a separate step that looks the cell up by its id.
 */
#include "StatisticsWindow.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Controllers/LineageMetrics.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/Statistics/ColorChips.h"
#include "Gui/Windows/Statistics/RepresentativeGenome.h"

namespace
{
    auto const IconSortAscending = "\uf0d8";
    auto const IconSortDescending = "\uf0d7";
    auto const IconPin = "\uf08d";

    constexpr float LineageColumnWidth = 150;
    constexpr float CustomizationColumnWidth = 105;
    constexpr float ChipSize = 11;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Columns 0 and 1 are fixed, later ones come from the metric table with an offset of 2, so
    // column 5 shows lineageMetrics[3].
    std::string columnName(int column)
    {
        if (column == 0) {
            return "Lineage";
        }
        if (column == 1) {
            return "Customizations";
        }
        return lineageMetrics[column - 2].columnHeader;
    }

    // Returns the width before GUI scaling; the caller passes it through scaled(). It has to use
    // the same column offset as columnName.
    float columnWidth(int column)
    {
        if (column == 0) {
            return LineageColumnWidth;
        }
        if (column == 1) {
            return CustomizationColumnWidth;
        }
        return lineageMetrics[column - 2].columnWidth;
    }

    // Used both for measuring the count width and for drawing the counts, so the two cannot drift
    // apart in their number of decimals.
    std::string creatureCountText(double value)
    {
        return formatFigure(value, lineageMetrics[0].decimals);
    }

    constexpr float GenomeButtonFontScale = 0.75f;
    constexpr char const* GenomeIcon = "\xef\x91\xb1";  // U+F471

    // Width of the small genome button at the right end of the creature count cell.
    float genomeButtonReserve()
    {
        // The padding of 3 on both sides is the frame padding that processGenomeButton pushes, so
        // the two values have to be changed together.
        return ImGui::CalcTextSize(GenomeIcon).x * GenomeButtonFontScale + 2 * GuiStyleService::get().scale(3);
    }

    // Moves the cursor so that the text ends at the right edge of the cell: with the cursor at
    // 100, 80 available and a text 30 wide, it starts at 150.
    void rightAlignedText(std::string const& text)
    {
        auto cellX = ImGui::GetCursorPosX();
        ImGui::SetCursorPosX(cellX + ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(text.c_str()).x);
        ImGui::TextUnformatted(text.c_str());
    }

    // A colour square and a text behind it, for the tooltips of the customization and count cells.
    void colorLine(uint32_t color, float fillLevel, std::string const& text)
    {
        auto fontSize = ImGui::GetFontSize();
        auto position = ImGui::GetCursorScreenPos();
        // Centers the square on the text line: with a font size of 15 and a chip of 11 it starts 2
        // below the top of the line.
        drawColorChip(ImGui::GetWindowDrawList(), ImVec2(position.x, position.y + (fontSize - scaled(ChipSize)) / 2), color, fillLevel);
        // Drawing through the draw list does not move the cursor, so the Dummy reserves the space
        // of the chip before the text follows on the same line.
        ImGui::Dummy(ImVec2(scaled(ChipSize), fontSize));
        ImGui::SameLine();
        ImGui::TextUnformatted(text.c_str());
    }
}

void StatisticsWindow::processLineageTable()
{
    auto flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
    // EndTable may only be called if BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("##lineageList", LineageTableData::NumColumns, flags)) {
        return;
    }
    // Freezes the first column and the top two rows. The second frozen row is the one for all
    // lineages, which is why it has to be submitted directly after the header.
    ImGui::TableSetupScrollFreeze(1, 2);
    // A column is never narrower than its header, whatever the font.
    for (int column = 0; column < LineageTableData::NumColumns; ++column) {
        auto name = columnName(column);
        // The text is measured with the current font and is already in pixels, so only the
        // configured width goes through scaled().
        auto headerWidth = ImGui::CalcTextSize(name.c_str()).x + 2 * ImGui::GetStyle().CellPadding.x;
        ImGui::TableSetupColumn(name.c_str(), ImGuiTableColumnFlags_WidthFixed, std::max(scaled(columnWidth(column)), headerWidth));
    }

    // Only rows with uncounted creatures show a total behind their count, so only they decide the
    // suffix width. For rows with 900 counted and 0 uncounted, and 40 counted and 10 uncounted,
    // largestTotal is 50. Without any uncounted creatures the width stays 0 and no space is set
    // aside.
    double largestTotal = 0;
    for (auto const& row : _lineageTable.getRows()) {
        if (row.uncountedCreatures.total > 0) {
            largestTotal = std::max(largestTotal, row.countedCreatures.total + row.uncountedCreatures.total);
        }
    }
    auto suffixWidth = largestTotal > 0 ? ImGui::CalcTextSize(formatCreatureTotalSuffix(static_cast<uint64_t>(largestTotal)).c_str()).x : 0.0f;
    // The count of the all-lineages row serves as the measure for every row; the rows are not
    // measured one by one.
    auto countWidth = ImGui::CalcTextSize(creatureCountText(_lineageTable.getAllLineages().values[0]).c_str()).x;

    // The header comes before the loop over the rows, so a click that sorts the table takes effect
    // in the same frame and no row reference is held across the sort.
    processLineageTableHeader();
    processAllLineagesRow(countWidth, suffixWidth);
    for (auto const& row : _lineageTable.getRows()) {
        processLineageRow(row, countWidth, suffixWidth);
    }
    ImGui::EndTable();
}

void StatisticsWindow::processLineageTableHeader()
{
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, GuiStyleService::get().colors().tableHeaderRowColor);
    for (int column = 0; column < LineageTableData::NumColumns; ++column) {
        ImGui::TableSetColumnIndex(column);
        // Every header cell uses the label "##header", so the column index is needed to give each
        // its own id.
        ImGui::PushID(column);
        auto label = columnName(column);
        if (column == _sortColumn) {
            label += std::string(" ") + (_sortAscending ? IconSortAscending : IconSortDescending);
        }
        // Taken before the Selectable moves the cursor, since the label is painted over it at this
        // position.
        auto cursor = ImGui::GetCursorScreenPos();
        if (ImGui::Selectable("##header", false, ImGuiSelectableFlags_None, ImVec2(0, 0))) {
            // The table is sorted with the new state right after it is stored. The label was built
            // before the click, so its arrow follows in the next frame.
            auto sortState = sortStateAfterHeaderClick({_sortColumn, _sortAscending}, column);
            _sortColumn = sortState.column;
            _sortAscending = sortState.ascending;
            _lineageTable.sort(_sortColumn, _sortAscending);
        }
        auto drawList = ImGui::GetWindowDrawList();
        // Keeps the label at the left edge of the visible part when its column is partly scrolled
        // out: with the cell starting at 80 and the clip rectangle at 200, the label is drawn at
        // 200.
        ImVec2 labelPosition(std::max(cursor.x, drawList->GetClipRectMin().x), cursor.y);
        drawList->AddText(labelPosition, ImGui::GetColorU32(ImGuiCol_Text), label.c_str());
        ImGui::PopID();
    }
}

void StatisticsWindow::processAllLineagesRow(float countWidth, float suffixWidth)
{
    ImGui::TableNextRow();
    ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, GuiStyleService::get().colors().lineageTableAllRowColor);
    ImGui::TableSetColumnIndex(0);
    // The row appears selected while no lineage is, and clicking it empties the set, which is how
    // the window expresses "all lineages".
    if (KivoGui::SelectableRow("##rowAll", _selectedLineageIds.empty(), ImGuiSelectableFlags_None, ImVec2(0, 0))) {
        _selectedLineageIds.clear();
    }
    ImGui::SameLine();
    auto fontSize = ImGui::GetFontSize();
    auto iconSize = 0.75f * fontSize;
    auto cursor = ImGui::GetCursorScreenPos();
    auto font = ImGui::GetFont();
    // The pin is drawn at 75% of the font size and centered on the line, then lowered by 1. For a
    // font size of 16 the icon is 12 high and starts 2 + 1 below the top at scale 1.
    ImGui::GetWindowDrawList()->AddText(
        font, iconSize, ImVec2(cursor.x + scaled(2), cursor.y + (fontSize - iconSize) / 2 + scaled(1)), ImGui::GetColorU32(ImGuiCol_Text), IconPin);
    auto iconWidth = font->CalcTextSizeA(iconSize, FLT_MAX, 0, IconPin).x;
    // The text starts 7 plus the icon width behind the cursor: 2 in front of the icon and 5 after
    // it.
    ImGui::SetCursorScreenPos(ImVec2(cursor.x + iconWidth + scaled(7), cursor.y));
    KivoGui::Text("All filtered (" + std::to_string(_lineageTable.getRows().size()) + ")");

    processCustomizationCell(_lineageTable.getAllLineages());
    // Without details the row shows neither a suffix nor the tooltip about uncounted creatures,
    // but it gets the same widths, so its count stays aligned with the rows below.
    processMetricCells(_lineageTable.getAllLineages(), false, countWidth, suffixWidth);
}

void StatisticsWindow::processLineageRow(LineageDisplayData const& row, float countWidth, float suffixWidth)
{
    // The rows share their widget labels, so the lineage id keeps their ids apart.
    ImGui::PushID(static_cast<int>(row.lineageId));
    ImGui::TableNextRow();
    // The button is submitted before the selectable of the row, although it sits further right:
    // where two items overlap, ImGui by default gives the hover to the one submitted first.
    // Afterwards the code returns to column 0.
    processGenomeButton(row);
    ImGui::TableSetColumnIndex(0);
    // Index 0 gives the marker the same color that the timelines use for the first metric of this
    // lineage.
    auto markerColor = lineageColor(row.lineageId, 0);
    KivoGui::BadgeParameters badge;
    badge.textColor = GuiStyleService::get().colors().secondaryTextColor;
    badge.marker = true;
    badge.markerColor = ImVec4(markerColor.r, markerColor.g, markerColor.b, markerColor.a);
    badge.markerSize = 11;
    badge.sameLineSpacing = 6;
    KivoGui::Badge(badge);
    KivoGui::Text("Lineage #" + std::to_string(row.lineageId));
    ImGui::SameLine(0, -1);
    if (KivoGui::SelectableRow("##row", _selectedLineageIds.contains(row.lineageId), ImGuiSelectableFlags_None, ImVec2(0, 0))) {
        selectLineage(_selectedLineageIds, row.lineageId, ImGui::GetIO().KeyCtrl);
    }
    processCustomizationCell(row);
    processMetricCells(row, true, countWidth, suffixWidth);
    ImGui::PopID();
}

void StatisticsWindow::processGenomeButton(LineageDisplayData const& row)
{
    ImGui::TableSetColumnIndex(2);
    // The font scale applies to the whole window, so it must be set back to 1 before the other
    // cells are drawn.
    ImGui::SetWindowFontScale(GenomeButtonFontScale);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {scaled(3), 0});
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - genomeButtonReserve());
    // Lowers the small button by the difference between the full and the reduced font size, so
    // that it ends level with the normal text: 12 / 0.75 - 12 = 4.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + ImGui::GetFontSize() / GenomeButtonFontScale - ImGui::GetFontSize());
    auto clicked = KivoGui::ActionButton(
        {.text = GenomeIcon, .transparent = true, .tooltip = "Open the genome of a representative creature (highest generation) in the genome editor"});
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1.0f);
    // A cell id of 0 means that there is no representative, and the click then has no effect.
    // Otherwise only the id is remembered here.
    if (clicked && row.representativeCellId != 0) {
        _representativeCellIdToOpen = row.representativeCellId;
    }
}

// Fetches the data of this one cell from the simulation and searches it for the genome. The
// creature may have vanished since the table was filled, in which case the user gets a message and
// no tab is opened.
void StatisticsWindow::openRepresentativeGenome(uint64_t cellId)
{
    auto representative = findRepresentativeGenome(SimulationFacade::get()->getInspectedSimulationData({cellId}), cellId);
    if (!representative) {
        NotificationOverlay::get().showMessage("The creature no longer exists");
        return;
    }
    GenomeEditorWindow::get().openTab(representative->genome, false, true, representative->lineageId);
}

void StatisticsWindow::processCustomizationCell(LineageDisplayData const& data)
{
    // Without colors the cell stays empty and gets no tooltip.
    if (data.colorMask == 0) {
        return;
    }
    ImGui::TableSetColumnIndex(1);
    auto fontSize = ImGui::GetFontSize();
    auto position = ImGui::GetCursorScreenPos();
    auto available = ImGui::GetContentRegionAvail().x;
    drawColorChips(ImGui::GetWindowDrawList(), position, data.colorMask, fontSize, _colorPalette, position.x + available, true, data.countedCreatures);
    // The chips are only painted, so this Dummy supplies the item, as wide as the cell, to which
    // the tooltip belongs.
    ImGui::Dummy(ImVec2(available, fontSize));
    KivoGui::TooltipParameters tooltip;
    tooltip.content = [this, &data] {
        auto const& counted = data.countedCreatures;
        for (int color = 0; color < NumCustomizationColors; ++color) {
            if (!((data.colorMask >> color) & 1)) {
                continue;
            }
            // Share of the counted creatures that have this color, for example 30 of 120 gives
            // 0.25. The check avoids a division by zero when nothing is counted.
            auto fillLevel = counted.total > 0 ? static_cast<float>(counted.perColor[color] / counted.total) : 0.0f;
            colorLine(
                _colorPalette[color],
                fillLevel,
                StringHelper::formatInteger(static_cast<uint64_t>(counted.perColor[color]), ',') + " of "
                    + StringHelper::formatCount(static_cast<uint64_t>(counted.total), "creature"));
        }
    };
    KivoGui::Tooltip(tooltip);
}

void StatisticsWindow::processMetricCells(LineageDisplayData const& data, bool withDetails, float countWidth, float suffixWidth)
{
    for (int metric = 0; metric < NumLineageMetrics; ++metric) {
        ImGui::TableSetColumnIndex(metric + 2);
        if (metric == 0) {
            processCreatureCountCell(data, withDetails, countWidth, suffixWidth);
        } else {
            rightAlignedText(formatFigure(data.values[metric], lineageMetrics[metric].decimals));
        }
    }
}

void StatisticsWindow::processCreatureCountCell(LineageDisplayData const& data, bool withDetails, float countWidth, float suffixWidth)
{
    auto const& uncounted = data.uncountedCreatures;
    auto total = data.countedCreatures.total + uncounted.total;
    auto reserve = genomeButtonReserve() + scaled(5);
    // The suffix is shown only if count and suffix fit beside the button. With 150 available, a
    // reserve of 25, a count width of 40 and a suffix width of 50, 125 >= 90 holds. Since the
    // widths are shared, all rows switch together.
    auto wide = ImGui::GetContentRegionAvail().x - reserve >= countWidth + suffixWidth;

    // The group joins count and suffix into one item, so the tooltip reacts to both.
    ImGui::BeginGroup();
    auto text = creatureCountText(data.values[0]);
    auto cellRight = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    // In the wide layout the suffix space is left free even in rows without a suffix, which keeps
    // the counts right-aligned with each other. In the narrow layout they move up to the button.
    ImGui::SetCursorPosX(cellRight - reserve - (wide ? suffixWidth : 0.0f) - ImGui::CalcTextSize(text.c_str()).x);
    ImGui::TextUnformatted(text.c_str());
    if (wide && withDetails && uncounted.total > 0) {
        ImGui::SameLine(0, 0);
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().secondaryTextColor.Value);
        ImGui::TextUnformatted(formatCreatureTotalSuffix(static_cast<uint32_t>(total)).c_str());
        ImGui::PopStyleColor();
    }
    ImGui::EndGroup();

    if (!withDetails || uncounted.total <= 0) {
        return;
    }
    KivoGui::TooltipParameters tooltip;
    tooltip.content = [this, &uncounted, total] {
        auto single = uncounted.total == 1;
        ImGui::TextUnformatted((StringHelper::formatInteger(static_cast<uint64_t>(uncounted.total), ',') + " of "
                                + StringHelper::formatCount(static_cast<uint64_t>(total), "creature")
                                + (single ? " of this lineage is not counted" : " of this lineage are not counted"))
                                   .c_str());
        ImGui::TextUnformatted(single ? "because its genome has other colors:" : "because their genomes have other colors:");
        auto fontSize = ImGui::GetFontSize();
        for (int color = 0; color < NumCustomizationColors; ++color) {
            // Lists only colors outside the filter that uncounted creatures have; with a filter of
            // 0b11 the colors 0 and 1 are skipped.
            if (((_colorFilter >> color) & 1) || uncounted.perColor[color] == 0) {
                continue;
            }
            auto position = ImGui::GetCursorScreenPos();
            auto size = scaled(ChipSize);
            ImVec2 chipStart(position.x, position.y + (fontSize - size) / 2);
            ImGui::GetWindowDrawList()->AddRectFilled(chipStart, ImVec2(chipStart.x + size, chipStart.y + size), toImColor(_colorPalette[color]), scaled(3));
            ImGui::Dummy(ImVec2(size, fontSize));
            ImGui::SameLine();
            ImGui::TextUnformatted(StringHelper::formatCount(static_cast<uint64_t>(uncounted.perColor[color]), "creature").c_str());
        }
    };
    KivoGui::Tooltip(tooltip);
}
