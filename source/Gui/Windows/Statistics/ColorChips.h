#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <imgui.h>

#include "Gui/Controllers/LineageDisplayData.h"

using ColorPalette = std::array<uint32_t, NumCustomizationColors>;  // 0xRRGGBB per customization colour

// Small squares in the colours of the mask, filled to the share of the counted creatures of each colour.
void drawColorChips(
    ImDrawList* drawList,
    ImVec2 const& position,
    uint32_t colorMask,
    float height,
    ColorPalette const& palette,
    float rightLimit,
    bool alignRight,
    std::optional<ColorCounts> const& counts);

void drawColorChip(ImDrawList* drawList, ImVec2 const& position, uint32_t color, float fillLevel);

ImU32 toImColor(uint32_t rgb, float alpha = 1.0f);
