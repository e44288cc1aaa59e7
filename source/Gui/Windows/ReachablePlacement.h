#pragma once

#include "Base/Vector2D.h"
#include "FirstStartLayout.h"

// What of a window must lie on the screen when it opens, in pixels.
struct ScreenRoom
{
    RealVector2D screenSize;
    // The title bar stays below the menu bar: over it, it would hide the menu and be hard to grab.
    float menuBarHeight = 0;
    float titleBarHeight = 0;
    // The width of the title bar that a hand needs to grab it; less for a narrower window.
    float grabbableWidth = 0;
    // Dragging keeps this much of a window on the screen in both directions (Dear ImGui's display padding).
    float draggedStripSize = 0;
};

// A window that shows at least the dragged strip below the menu bar is one that a person may have put partly
// off-screen: it is moved only as far as its title bar needs to lie below the menu bar and on the screen over the
// grabbable width. A window that shows less (stored on a larger monitor, or hand-edited) or that had to shrink to
// the room is moved wholly onto the screen. Each side of the size ends between minSize and the room below the menu bar; a side below minSize, which
// no resizing gives, takes the fallback's, and so does a coordinate that is no number.
WindowPlacement makeReachable(WindowPlacement const& stored, WindowPlacement const& fallback, RealVector2D const& minSize, ScreenRoom const& room);
