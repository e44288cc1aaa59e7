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
    float fitCoordinate(float stored, float fallback, float lowest, float highest)
    {
        auto coordinate = std::isfinite(stored) ? stored : fallback;
        return std::max(lowest, std::min(coordinate, highest));
    }
}

WindowPlacement makeReachable(WindowPlacement const& stored, WindowPlacement const& fallback, RealVector2D const& minSize, ScreenRoom const& room)
{
    auto result = stored;
    result.size.x = fitLength(stored.size.x, fallback.size.x, minSize.x, room.screenSize.x);
    result.size.y = fitLength(stored.size.y, fallback.size.y, minSize.y, room.screenSize.y - room.menuBarHeight);

    auto grabbable = std::max(0.0f, std::min({room.grabbableWidth, result.size.x, room.screenSize.x}));
    result.pos.x = fitCoordinate(stored.pos.x, fallback.pos.x, grabbable - result.size.x, room.screenSize.x - grabbable);
    result.pos.y = fitCoordinate(stored.pos.y, fallback.pos.y, room.menuBarHeight, room.screenSize.y - room.titleBarHeight);
    return result;
}
