/*
 * Draws the summary cards and the row of chips for filtering by customization color.
 * processSummary adds up the raw statistics of the recorder each time it is called and lays the
 * results out as four cards. processColorFilter edits _colorFilter, a mask in which bit n stands
 * for color n. It first works out which chips to show and whether their counts fit, and draws them
 * in a second pass. The chips are painted by hand over invisible buttons, so their measured and
 * painted widths have to agree.
 */
#include "StatisticsWindow.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Controllers/LineageMetrics.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/Statistics/ColorChips.h"

namespace
{
    using CardItems = std::vector<std::pair<std::string, std::string>>;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    std::string figure(double value)
    {
        return formatFigure(value, 0);
    }

    void mutedText(std::string const& text)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().mutedTextColor.Value);
        KivoGui::Text(text);
        ImGui::PopStyleColor();
    }

    void drawSummaryCard(std::string const& title, std::string const& value, CardItems const& items, float width, float height)
    {
        auto const& colors = GuiStyleService::get().colors();
        ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, scaled(6));
        ImGui::PushStyleColor(ImGuiCol_ChildBg, colors.cardBackgroundColor.Value);
        ImGui::PushStyleColor(ImGuiCol_Border, colors.cardBorderColor.Value);
        // The title is also the id of the child window, so two cards in the same window need
        // different titles.
        if (ImGui::BeginChild(("##card" + title).c_str(), ImVec2(width, height), true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
            mutedText(title);
            ImGui::PushFont(GuiStyleService::get().getHugeFont());
            KivoGui::Text(value);
            ImGui::PopFont();
            for (size_t index = 0; index < items.size(); ++index) {
                auto const& [label, itemValue] = items[index];
                auto itemWidth = std::max(ImGui::CalcTextSize(label.c_str()).x, ImGui::CalcTextSize(itemValue.c_str()).x);
                // Compares with the space left on the current line. The first item that does not
                // fit is replaced by "..." and ends the list, even if a later one would be
                // narrower.
                if (itemWidth > ImGui::GetContentRegionAvail().x) {
                    mutedText("...");
                    break;
                }
                ImGui::BeginGroup();
                mutedText(label);
                KivoGui::Text(itemValue);
                ImGui::EndGroup();
                // No SameLine after the last item, since nothing follows it on this line.
                if (index + 1 < items.size()) {
                    ImGui::SameLine(0, scaled(18));
                }
            }
        }
        // ImGui requires EndChild even if BeginChild returned false, so it stands outside the if,
        // as do the pops that match the pushes above.
        ImGui::EndChild();
        ImGui::PopStyleColor(2);
        ImGui::PopStyleVar();
    }

    // Adds 8 of padding per side, 11 for the color chip and a gap of 6 if a text follows. At scale
    // 1 a colored chip with a text 20 wide takes 16 + 20 + 11 + 6 = 53, and one without text 27.
    // The offsets in colorFilterChip must match these numbers.
    float calcColorFilterChipWidth(std::string const& text, bool hasColor)
    {
        auto result = scaled(8) * 2 + ImGui::CalcTextSize(text.c_str()).x;
        if (hasColor) {
            result += scaled(11);
            if (!text.empty()) {
                result += scaled(6);
            }
        }
        return result;
    }

    // An invisible button takes the input and the look is painted over it from the saved position.
    // Without a colorMask only the text is drawn. The label "##chip" is the same for every chip,
    // so callers have to push an id of their own.
    bool colorFilterChip(std::string const& text, bool selected, std::optional<uint32_t> colorMask, ColorPalette const& palette)
    {
        auto const& colors = GuiStyleService::get().colors();
        auto const& style = ImGui::GetStyle();
        auto position = ImGui::GetCursorScreenPos();
        ImVec2 size(calcColorFilterChipWidth(text, colorMask.has_value()), ImGui::GetFrameHeight());
        // This stays the last submitted item, because the painting below goes to the draw list.
        // processColorFilter relies on that for the right edge of the "All" chip and for the
        // tooltips.
        auto clicked = ImGui::InvisibleButton("##chip", size);
        auto hovered = ImGui::IsItemHovered();

        auto drawList = ImGui::GetWindowDrawList();
        ImVec2 end(position.x + size.x, position.y + size.y);
        // A selected chip keeps its highlight under the mouse; only unselected ones change their
        // fill on hover.
        if (selected) {
            drawList->AddRectFilled(position, end, colors.highlightFillColor, style.FrameRounding);
            drawList->AddRect(position, end, colors.highlightBorderColor, style.FrameRounding, 0, 1.0f);
        } else {
            drawList->AddRectFilled(position, end, ImGui::GetColorU32(hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button), style.FrameRounding);
        }
        auto x = position.x + scaled(8);
        if (colorMask) {
            drawColorChips(drawList, ImVec2(x, position.y), *colorMask, size.y, palette, FLT_MAX, false, std::nullopt);
            // 17 is the chip width of 11 plus the gap of 6 from calcColorFilterChipWidth.
            x += scaled(17);
        }
        auto textColor = selected ? ImU32(colors.strongTextColor) : ImGui::GetColorU32(ImGuiCol_Text);
        drawList->AddText(ImVec2(x, position.y + style.FramePadding.y), textColor, text.c_str());
        return clicked;
    }

    std::string colorTooltip(uint64_t numLineages)
    {
        if (numLineages == 0) {
            return "No lineage has this customization";
        }
        return StringHelper::formatCount(numLineages, "lineage") + (numLineages == 1 ? " has" : " have") + " this customization";
    }
}

void StatisticsWindow::processSummary()
{
    auto const& style = ImGui::GetStyle();
    auto const& raw = _recorder.getRawStatistics();
    auto const& counters = raw.counters;

    // The four cards take 2 + 1 + 1 + 2 = 6 units with three gaps between them. For a width of 924
    // and a spacing of 8, a unit is (924 - 24) / 6 = 150.
    auto unit = (ImGui::GetContentRegionAvail().x - 3 * style.ItemSpacing.x) / 6;
    // Room for title, large value, item label and item value: three normal lines and one huge one,
    // with three gaps between them, the window padding and 6 to spare.
    auto height = 3 * style.ItemSpacing.y + 2 * style.WindowPadding.y + 3 * ImGui::GetFontSize() + GuiStyleService::get().getHugeFont()->FontSize + scaled(6);

    double numCreatures = 0;
    for (auto const& lineage : raw.lineages) {
        numCreatures += lineage.numCreatures;
    }
    // Counts the lineages that hold at least the given share of all creatures; with 2000 creatures
    // a share of 0.01 needs 20.
    auto countLineagesWithShare = [&](double share) {
        return std::count_if(raw.lineages.begin(), raw.lineages.end(), [&](auto const& lineage) { return lineage.numCreatures >= numCreatures * share; });
    };
    // Casting the first operand makes the whole sum run in double, so adding large counters cannot
    // overflow an integer type.
    auto numEntities = static_cast<double>(counters.numSolids) + counters.numFluids + counters.numFreeCells + counters.numCells + counters.numEnergyParticles;
    // The external energy is a simulation parameter and not part of the counters, so it is added
    // separately for the total.
    auto externalEnergy = static_cast<double>(SimulationFacade::get()->getSimulationParameters().externalEnergyAmount.baseValue);

    drawSummaryCard(
        "Entities",
        figure(numEntities),
        {{"Solids", figure(counters.numSolids)},
         {"Fluids", figure(counters.numFluids)},
         {"Cells", figure(counters.numCells)},
         {"Free cells", figure(counters.numFreeCells)},
         {"Energy particles", figure(counters.numEnergyParticles)}},
        2 * unit,
        height);
    ImGui::SameLine();
    drawSummaryCard(
        "Lineages",
        figure(static_cast<double>(raw.lineages.size())),
        {{"> 1% creatures", figure(static_cast<double>(countLineagesWithShare(0.01)))},
         {"> 5% creatures", figure(static_cast<double>(countLineagesWithShare(0.05)))}},
        unit,
        height);
    ImGui::SameLine();
    drawSummaryCard("Creatures", figure(numCreatures), {}, unit, height);
    ImGui::SameLine();
    drawSummaryCard(
        "Total energy",
        figure(counters.totalEnergy + externalEnergy),
        {{"Internal energy", figure(counters.totalEnergy)}, {"External energy", figure(externalEnergy)}},
        2 * unit,
        height);
}

void StatisticsWindow::processColorFilter()
{
    ImGui::Spacing();
    KivoGui::Separator();
    auto rowLeft = ImGui::GetCursorScreenPos().x;
    auto rowWidth = ImGui::GetContentRegionAvail().x;
    ImGui::AlignTextToFramePadding();
    KivoGui::Text("Filter by customization");
    KivoGui::HelpMarker(
        "Every cell has one of ten customization colors, and many simulation parameters can be set per color. Select colors to count only the creatures "
        "whose genome has no other colors. A lineage is listed if at least one of its creatures is counted.");

    ImGui::SameLine(0, scaled(12));
    ImGui::PushID("all");
    if (colorFilterChip("All", _colorFilter == AllCustomizationColors, std::nullopt, _colorPalette)) {
        // Toggles between all colors and none. From a partial filter a click selects all.
        _colorFilter = _colorFilter == AllCustomizationColors ? 0 : AllCustomizationColors;
    }
    ImGui::PopID();
    // Has to be read right after the chip, because it refers to the last submitted item.
    auto allChipRight = ImGui::GetItemRectMax().x;

    auto const& numLineagesPerColor = _lineageTable.getNumLineagesPerColor();
    uint32_t visibleColors = 0;
    float totalWidth = 0;
    for (int color = 0; color < NumCustomizationColors; ++color) {
        // A color without lineages is hidden unless it was picked in a partial filter. Otherwise a
        // chosen color could disappear and the user could not deselect it.
        auto inPartialFilter = ((_colorFilter >> color) & 1) && _colorFilter != AllCustomizationColors;
        if (numLineagesPerColor[color] != 0 || inPartialFilter) {
            visibleColors |= 1u << color;
            totalWidth += scaled(6) + calcColorFilterChipWidth(StringHelper::formatInteger(numLineagesPerColor[color], ','), true);
        }
    }
    // Compares the width of all chips with counts to the space right of the "All" chip. With the
    // row starting at 10, 600 wide and that chip ending at 300, 310 remain; if the chips need 330,
    // all of them lose their counts together.
    auto showCounts = totalWidth <= rowLeft + rowWidth - allChipRight;

    for (int color = 0; color < NumCustomizationColors; ++color) {
        if (!((visibleColors >> color) & 1)) {
            continue;
        }
        ImGui::SameLine(0, scaled(6));
        ImGui::PushID(color);
        auto text = showCounts ? StringHelper::formatInteger(numLineagesPerColor[color], ',') : std::string();
        if (colorFilterChip(text, (_colorFilter >> color) & 1, 1u << color, _colorPalette)) {
            // Flips the clicked color and drops the colors that are not visible. With visible
            // colors 0b0111 and all colors selected, a click on color 1 gives 0b0111 ^ 0b0010 =
            // 0b0101. Hidden colors would otherwise stay selected without a chip to remove them.
            _colorFilter = (1u << color) ^ (visibleColors & _colorFilter);
        }
        KivoGui::TooltipParameters tooltip;
        // Gives the number of lineages even when the chip has no room for it.
        tooltip.text = colorTooltip(numLineagesPerColor[color]);
        KivoGui::Tooltip(tooltip);
        ImGui::PopID();
    }
    ImGui::Spacing();
}
