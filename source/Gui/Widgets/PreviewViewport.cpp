/*
 * Converts between world and screen positions for a preview; the two mappings are inverse to each
 * other and share the scaled zoom.
 */
#include "PreviewViewport.h"

#include <algorithm>

#include "Gui/Core/GuiStyleService.h"

ImVec2 PreviewViewport::mapWorldToViewPosition(ImVec2 const& worldPosition) const
{
    // With a scaled zoom of 2, centre x 10 and a view 200 wide starting at 50, world x 15 maps to
    // 5 * 2 + 100 + 50 = 160.
    auto scaledZoom = GuiStyleService::get().scale(_zoom);
    return {
        (worldPosition.x - _center.x) * scaledZoom + _viewSize.x / 2 + _viewPos.x, (worldPosition.y - _center.y) * scaledZoom + _viewSize.y / 2 + _viewPos.y};
}

ImVec2 PreviewViewport::mapViewToWorldPosition(ImVec2 const& viewPosition) const
{
    auto scaledZoom = GuiStyleService::get().scale(_zoom);
    return {(viewPosition.x - _viewPos.x - _viewSize.x / 2) / scaledZoom + _center.x, (viewPosition.y - _viewPos.y - _viewSize.y / 2) / scaledZoom + _center.y};
}

float PreviewViewport::calcZoomToFit(ImVec2 const& extent, ImVec2 const& viewSize)
{
    // The smaller ratio keeps the whole extent visible: 50 x 50 in 200 x 100 gives min(4, 2) = 2.
    // scaleInverse offsets the scaling that the mappings apply.
    return GuiStyleService::get().scaleInverse(std::min(viewSize.x / extent.x, viewSize.y / extent.y));
}
