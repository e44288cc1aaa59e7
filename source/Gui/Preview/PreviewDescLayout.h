#pragma once

#include <vector>

#include <imgui.h>

#include "PreviewDesc.h"

// The world rectangle that a creature's preview shows: its cells and the origin with a margin of one unit,
// at least 6 x 6 units so that a tiny creature is not blown up.
struct PreviewExtent
{
    RealVector2D lowerBound;
    RealVector2D upperBound;

    ImVec2 getSize() const { return {upperBound.x - lowerBound.x, upperBound.y - lowerBound.y}; }
    ImVec2 getCenter() const { return {(lowerBound.x + upperBound.x) / 2, (lowerBound.y + upperBound.y) / 2}; }
};

PreviewExtent calcPreviewExtent(PreviewDesc const& desc);

// Equal slots for several previews side by side: the column count that gives the largest square-ish slot
// (the fewest columns on a tie); the slots of a row that is not full are centred.
struct PreviewSlotLayout
{
    int columns = 0;
    int rows = 0;
    ImVec2 slotSize;
    std::vector<ImVec2> slotPositions;  // top-left corners, in slot order
};

PreviewSlotLayout calcPreviewSlotLayout(int count, ImVec2 const& areaPos, ImVec2 const& areaSize);
