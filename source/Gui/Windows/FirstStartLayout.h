#pragma once

#include "Base/Vector2D.h"

// Where the windows that are on at a first start appear, relative to the screen, so that they do not overlap
// and leave most of the world in view also on a small screen: spatial and temporal control one above the
// other at the right edge, the documentation at the upper left and the browser as a collapsed bar above it
// (a person opens it with one click; offline it has nothing to show). The control windows keep the heights
// their rows need: where the right edge is too short for both, temporal control goes to the lower left, above
// the edit mode toggle, and the documentation ends above it; the middle of the world stays in view.
struct WindowPlacement
{
    RealVector2D pos;
    RealVector2D size;  // the size in the normal state, also when the window starts collapsed
    bool collapsed = false;
};

struct FirstStartLayout
{
    WindowPlacement browser;
    WindowPlacement documentation;
    WindowPlacement spatialControl;
    WindowPlacement temporalControl;
};

// viewSize in pixels; contentScale is the style's scale factor (1 on a screen of 96 dots per inch).
FirstStartLayout calcFirstStartLayout(RealVector2D const& viewSize, float contentScale);

// A window's first placement moved below the menu bar and into the view, shrunk where it is larger.
WindowPlacement fitIntoView(WindowPlacement const& placement, RealVector2D const& viewSize, float contentScale);
