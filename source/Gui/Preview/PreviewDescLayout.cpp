/*
 * Computes the world rectangle that one creature's preview needs and the grid of slots that
 * several previews share. Both results depend on the arguments alone.
 */
#include "PreviewDescLayout.h"

#include <algorithm>

namespace
{
    constexpr float Margin = 1.0f;
    constexpr float MinExtent = 6.0f;

    // Widens both sides equally, so the centre stays: -1 to 1 becomes -3 to 3.
    void widenToMinimum(float& lower, float& upper)
    {
        auto size = upper - lower;
        if (size < MinExtent) {
            auto widening = (MinExtent - size) / 2;
            lower -= widening;
            upper += widening;
        }
    }

    // Rounds up for positive operands: 5 previews in 2 columns need (5 + 1) / 2 = 3 rows.
    int ceilDiv(int numerator, int denominator)
    {
        return (numerator + denominator - 1) / denominator;
    }
}

PreviewExtent calcPreviewExtent(PreviewDesc const& desc)
{
    PreviewExtent result;
    for (auto const& cell : desc.cells) {
        result.lowerBound.x = std::min(result.lowerBound.x, cell.pos.x);
        result.lowerBound.y = std::min(result.lowerBound.y, cell.pos.y);
        result.upperBound.x = std::max(result.upperBound.x, cell.pos.x);
        result.upperBound.y = std::max(result.upperBound.y, cell.pos.y);
    }
    result.lowerBound -= RealVector2D{Margin, Margin};
    result.upperBound += RealVector2D{Margin, Margin};
    widenToMinimum(result.lowerBound.x, result.upperBound.x);
    widenToMinimum(result.lowerBound.y, result.upperBound.y);
    return result;
}

PreviewSlotLayout calcPreviewSlotLayout(int count, ImVec2 const& areaPos, ImVec2 const& areaSize)
{
    PreviewSlotLayout result;
    if (count <= 0) {
        return result;
    }
    // Lies below any extent of a real area, so even an area of size zero gets a column and the
    // divisions by result.columns stay valid.
    auto bestSlotExtent = -1.0f;
    for (int columns = 1; columns <= count; ++columns) {
        auto rows = ceilDiv(count, columns);
        auto slotExtent = std::min(areaSize.x / static_cast<float>(columns), areaSize.y / static_cast<float>(rows));
        // Three previews in 300 x 100 get extents of 33, 50 and 100 for one, two and three
        // columns, so three columns win.
        if (slotExtent > bestSlotExtent) {
            bestSlotExtent = slotExtent;
            result.columns = columns;
        }
    }
    result.rows = ceilDiv(count, result.columns);
    result.slotSize = {areaSize.x / static_cast<float>(result.columns), areaSize.y / static_cast<float>(result.rows)};
    for (int index = 0; index < count; ++index) {
        auto row = index / result.columns;
        auto column = index % result.columns;
        // Five previews in 3 columns leave min(5 - 3, 3) = 2 slots for the second row, which then
        // starts half a slot further right.
        auto slotsInRow = std::min(count - row * result.columns, result.columns);
        auto rowStart = areaPos.x + (areaSize.x - static_cast<float>(slotsInRow) * result.slotSize.x) / 2;
        result.slotPositions.emplace_back(rowStart + static_cast<float>(column) * result.slotSize.x, areaPos.y + static_cast<float>(row) * result.slotSize.y);
    }
    return result;
}
