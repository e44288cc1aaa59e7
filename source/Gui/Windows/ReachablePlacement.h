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
};

// A stored place moved as little as needed: the title bar lies below the menu bar and inside the screen over the
// grabbable width, so that a window that a person put partly off-screen stays so. Each side of the size ends
// between minSize and the room below the menu bar; a side below minSize, which no resizing gives, takes the
// fallback's. A coordinate that is no number takes the fallback's too.
WindowPlacement makeReachable(WindowPlacement const& stored, WindowPlacement const& fallback, RealVector2D const& minSize, ScreenRoom const& room);
