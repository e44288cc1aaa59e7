/*
 * Works out window placements from the view size and content scale alone, keeping no state between
 * calls. calcFirstStartLayout settles the right-hand column first, because the left side gets what
 * that column, and a temporal control moved out of it, leave over. Where a scaled constant and a
 * share of the view both limit a length, the smaller wins. fitIntoView instead corrects a single
 * given placement, shrinking it before shifting it.
 */
#include "FirstStartLayout.h"

#include <algorithm>

namespace
{
    // At content scale 1. The column widths are those of the windows' own default sizes.
    constexpr float Margin = 8.0f;
    constexpr float MenuBarAllowance = 30.0f;
    constexpr float CollapsedBarAllowance = 26.0f;
    // The edit mode toggle in the lower left corner: 44 high, its bottom 30 above the view's.
    constexpr float EditToggleAllowance = 74.0f;
    constexpr float ControlWidth = 341.0f;
    constexpr float SpatialControlHeight = 397.0f;
    constexpr float TemporalControlHeight = 393.0f;
    constexpr float DocumentationWidth = 1000.0f;
    constexpr float DocumentationHeight = 700.0f;
    constexpr float BrowserHeight = 860.0f;

    // Shares of the screen beyond which the windows would hide most of the world.
    constexpr float ControlColumnWidthShare = 0.3f;
    constexpr float DocumentationWidthShare = 0.42f;
    constexpr float DocumentationHeightShare = 0.5f;
}

FirstStartLayout calcFirstStartLayout(RealVector2D const& viewSize, float contentScale)
{
    auto margin = Margin * contentScale;
    auto top = MenuBarAllowance * contentScale;
    auto availableHeight = std::max(0.0f, viewSize.y - top - margin);

    FirstStartLayout result;
    auto controlWidth = std::min(ControlWidth * contentScale, ControlColumnWidthShare * viewSize.x);
    auto controlX = std::max(0.0f, viewSize.x - margin - controlWidth);
    auto spatialHeight = std::min(SpatialControlHeight * contentScale, availableHeight);
    auto temporalHeight = std::min(TemporalControlHeight * contentScale, availableHeight);
    // At scale 1 the two heights and the gap need 397 + 8 + 393 = 798, so both fit from a view
    // height of 836 on.
    auto temporalInColumn = spatialHeight + margin + temporalHeight <= availableHeight;
    result.spatialControl = {.pos = {controlX, top}, .size = {controlWidth, spatialHeight}};
    auto temporalPos = temporalInColumn ? RealVector2D{controlX, top + spatialHeight + margin}
                                        : RealVector2D{margin, std::max(top, viewSize.y - EditToggleAllowance * contentScale - margin - temporalHeight)};
    result.temporalControl = {.pos = temporalPos, .size = {controlWidth, temporalHeight}};

    auto leftWidth = std::min({DocumentationWidth * contentScale, DocumentationWidthShare * viewSize.x, controlX - 2 * margin});
    auto documentationTop = top + CollapsedBarAllowance * contentScale + margin;
    auto documentationHeight = std::min(DocumentationHeight * contentScale, DocumentationHeightShare * (viewSize.y - documentationTop));
    // Temporal control now stands on the left too. At scale 1 and a view height of 720 it starts
    // at 720 - 74 - 8 - 393 = 245, which leaves 245 - 8 - 64 = 173 instead of the 328 from the
    // share.
    if (!temporalInColumn) {
        documentationHeight = std::max(0.0f, std::min(documentationHeight, temporalPos.y - margin - documentationTop));
    }
    result.browser = {.pos = {margin, top}, .size = {leftWidth, std::min(BrowserHeight * contentScale, availableHeight)}, .collapsed = true};
    result.documentation = {.pos = {margin, documentationTop}, .size = {leftWidth, documentationHeight}};
    return result;
}

WindowPlacement fitIntoView(WindowPlacement const& placement, RealVector2D const& viewSize, float contentScale)
{
    auto top = MenuBarAllowance * contentScale;
    RealVector2D room{std::max(0.0f, viewSize.x), std::max(0.0f, viewSize.y - top)};
    auto result = placement;
    // Capping the size first keeps the upper bounds below from falling under the lower ones, which
    // std::clamp requires. At scale 1 in a 1280 x 720 view, a 652 x 414 window at (934, 636) moves
    // to (628, 306).
    result.size = {std::min(placement.size.x, room.x), std::min(placement.size.y, room.y)};
    result.pos = {std::clamp(placement.pos.x, 0.0f, room.x - result.size.x), std::clamp(placement.pos.y, top, top + room.y - result.size.y)};
    return result;
}
