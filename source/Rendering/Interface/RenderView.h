#pragma once

#include "Base/Vector2D.h"

// What and where to draw: the picture size, the zoom and the world rectangle it shows.
struct RenderView
{
    IntVector2D viewSize;
    float zoom = 1.0f;  // pixels per world unit
    float renderScale = 1.0f;
    RealVector2D rectUpperLeft;
    RealVector2D rectLowerRight;
    bool cellInfoOverlay = false;

    bool operator==(RenderView const&) const = default;
};
