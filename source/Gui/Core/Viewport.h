#pragma once

#include <utility>

#include "Base/Vector2D.h"

// The view state of the simulation view: the world position at the view's centre, the zoom (view pixels per
// world unit) and the view's size in pixels; maps between view and world positions.
class Viewport
{
public:
    static Viewport& get();

    void init();

    float getZoomFactor() const { return _zoomFactor; }
    // Stored unchanged; only zoom keeps the factor in its range.
    void setZoomFactor(float value) { _zoomFactor = value; }
    float getRenderScale() const { return _renderScale; }
    void setRenderScale(float value) { _renderScale = value; }
    RealVector2D getCenterInWorldPos() const { return _centerInWorldPos; }
    void setCenterInWorldPos(RealVector2D const& value) { _centerInWorldPos = value; }
    IntVector2D getViewSize() const { return _viewSize; }
    void setViewSize(IntVector2D const& value) { _viewSize = value; }
    float getZoomSensitivity() const { return _zoomSensitivity; }
    void setZoomSensitivity(float value);

    // Keeps the world position under viewPos in place; damped below zoom 1 and above 30, kept in [0.02, 200].
    void zoom(IntVector2D const& viewPos, float factor);
    // The zoom of navigation (wheel, held mouse buttons), which keeps the world in sight: it zooms out no further
    // than until the world fills half the view (or than the current zoom, when that is lower already) and keeps
    // the centre inside the world.
    void zoomInsideWorld(IntVector2D const& viewPos, float factor);
    RealVector2D mapViewToWorldPosition(RealVector2D const& viewPos) const;
    // With borderless rendering the world repeats: positions that differ by whole world sizes map alike.
    RealVector2D mapWorldToViewPosition(RealVector2D worldPos, bool borderlessRendering) const;
    void centerTo(RealVector2D const& worldPos, IntVector2D const& viewPos);
    // Top left and bottom right.
    std::pair<RealVector2D, RealVector2D> getVisibleWorldRect() const;

private:
    float _zoomFactor = 1.0f;
    float _renderScale = 1.0f;
    float _zoomSensitivity = 1.04f;
    RealVector2D _centerInWorldPos;
    IntVector2D _viewSize;
};
