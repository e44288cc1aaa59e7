#include "ReachablePlacement.h"

#include <algorithm>
#include <cmath>

namespace
{
    float fitLength(float stored, float fallback, float minimum, float room)
    {
        auto length = std::isfinite(stored) && stored >= minimum ? stored : fallback;
        return std::max(0.0f, std::min(std::max(length, minimum), room));
    }

    // Where the room is too small for both bounds, the lower one wins: the title bar stays below the menu bar.
    float clampLowerFirst(float value, float lowest, float highest)
    {
        return std::max(lowest, std::min(value, highest));
    }

    float visibleLength(float start, float length, float screenStart, float screenEnd)
    {
        return std::min(start + length, screenEnd) - std::max(start, screenStart);
    }
}

WindowPlacement makeReachable(WindowPlacement const& stored, WindowPlacement const& fallback, RealVector2D const& minSize, ScreenRoom const& room)
{
    auto result = stored;
    auto const& screen = room.screenSize;
    result.size.x = fitLength(stored.size.x, fallback.size.x, minSize.x, screen.x);
    result.size.y = fitLength(stored.size.y, fallback.size.y, minSize.y, screen.y - room.menuBarHeight);
    RealVector2D position{std::isfinite(stored.pos.x) ? stored.pos.x : fallback.pos.x, std::isfinite(stored.pos.y) ? stored.pos.y : fallback.pos.y};

    // No person leaves a window larger than the room: one that had to shrink comes wholly on the screen, its lower
    // edge and resize grip with it.
    auto shrunk = (std::isfinite(stored.size.x) && stored.size.x > result.size.x) || (std::isfinite(stored.size.y) && stored.size.y > result.size.y);
    auto seen = !shrunk && visibleLength(position.x, result.size.x, 0, screen.x) >= room.draggedStripSize
        && visibleLength(position.y, result.size.y, room.menuBarHeight, screen.y) >= room.draggedStripSize;
    if (seen) {
        auto grabbable = std::max(0.0f, std::min({room.grabbableWidth, result.size.x, screen.x}));
        result.pos.x = clampLowerFirst(position.x, grabbable - result.size.x, screen.x - grabbable);
        result.pos.y = clampLowerFirst(position.y, room.menuBarHeight, screen.y - room.titleBarHeight);
    } else {
        result.pos.x = clampLowerFirst(position.x, 0, screen.x - result.size.x);
        result.pos.y = clampLowerFirst(position.y, room.menuBarHeight, screen.y - result.size.y);
    }
    return result;
}
