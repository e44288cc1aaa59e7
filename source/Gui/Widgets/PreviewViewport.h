#pragma once

#include <imgui.h>

// View state of a small preview that draws a description into a rectangle of a window: the world position
// at the centre, the zoom (screen pixels per world unit before content scaling) and the rectangle on screen.
// Set anew in every frame from the preview's rectangle and content.
class PreviewViewport
{
public:
    void setCenter(ImVec2 const& center) { _center = center; }
    void setZoom(float zoom) { _zoom = zoom; }
    void setViewPos(ImVec2 const& viewPos) { _viewPos = viewPos; }
    void setViewSize(ImVec2 const& viewSize) { _viewSize = viewSize; }
    ImVec2 const& getCenter() const { return _center; }
    float getZoom() const { return _zoom; }
    ImVec2 const& getViewPos() const { return _viewPos; }
    ImVec2 const& getViewSize() const { return _viewSize; }

    ImVec2 mapWorldToViewPosition(ImVec2 const& worldPosition) const;
    ImVec2 mapViewToWorldPosition(ImVec2 const& viewPosition) const;

    // The zoom at which the extent (world units) fills the view (pixels) in the mapping above.
    static float calcZoomToFit(ImVec2 const& extent, ImVec2 const& viewSize);

private:
    ImVec2 _center;
    float _zoom = 1.0f;
    ImVec2 _viewPos;
    ImVec2 _viewSize;
};
