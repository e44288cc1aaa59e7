/*
 * Draws a row of chips from the lowest set bit of the mask upwards: drawColorChips works out the
 * start, clips the row and computes each fill level, and drawColorChip paints one square from the
 * bottom up.
 */
#include "ColorChips.h"

#include <algorithm>
#include <bit>

#include "Gui/Core/GuiStyleService.h"

namespace
{
    float chipSize()
    {
        return GuiStyleService::get().scale(11);
    }
    float chipGap()
    {
        return GuiStyleService::get().scale(3);
    }
    float chipRounding()
    {
        return GuiStyleService::get().scale(3);
    }
}

ImU32 toImColor(uint32_t rgb, float alpha)
{
    return ImGui::ColorConvertFloat4ToU32(ImVec4(
        static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f, alpha));
}

void drawColorChips(
    ImDrawList* drawList,
    ImVec2 const& position,
    uint32_t colorMask,
    float height,
    ColorPalette const& palette,
    float rightLimit,
    bool alignRight,
    std::optional<ColorCounts> const& counts)
{
    auto size = chipSize();
    auto gap = chipGap();
    drawList->PushClipRect(position, ImVec2(rightLimit, position.y + height), true);
    auto numColors = std::popcount(colorMask & AllCustomizationColors);
    auto x = position.x;
    // Three chips of 11 with gaps of 3 take 39, so a right limit of 200 gives a start of 161. A
    // row too wide for the space keeps its left start and is cut off at the right by the clip
    // rectangle.
    auto alignedStart = rightLimit - (static_cast<float>(numColors) * size + static_cast<float>(numColors - 1) * gap);
    if (alignRight && numColors > 0 && alignedStart > position.x) {
        x = alignedStart;
    }
    auto y = position.y + (height - size) / 2;
    for (int color = 0; color < NumCustomizationColors; ++color) {
        if (!((colorMask >> color) & 1)) {
            continue;
        }
        auto fillLevel = 1.0f;
        if (counts) {
            // With a total of zero the chip is shown empty, which also avoids the division.
            fillLevel = counts->total > 0 ? static_cast<float>(counts->perColor[color] / counts->total) : 0.0f;
        }
        drawColorChip(drawList, ImVec2(x, y), palette[color], fillLevel);
        x += size + gap;
    }
    drawList->PopClipRect();
}

void drawColorChip(ImDrawList* drawList, ImVec2 const& position, uint32_t color, float fillLevel)
{
    auto size = chipSize();
    auto rounding = chipRounding();
    ImVec2 end(position.x + size, position.y + size);
    if (fillLevel >= 1) {
        drawList->AddRectFilled(position, end, toImColor(color), rounding);
        return;
    }
    drawList->AddRectFilled(position, end, toImColor(color, 0.3f), rounding);
    // The full rounded square is drawn again under a clip, so the filled part keeps the chip's
    // corners. For size 11 and level 0.25 the clip begins 2.75 above the bottom edge.
    drawList->PushClipRect(ImVec2(position.x, end.y - std::max(fillLevel, 0.0f) * size), end, true);
    drawList->AddRectFilled(position, end, toImColor(color), rounding);
    drawList->PopClipRect();
    drawList->AddRect(position, end, toImColor(color, 0.85f), rounding, 0, 1.0f);
}
