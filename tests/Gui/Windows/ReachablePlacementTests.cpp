/*
 * Runs makeReachable() over a table of stored window placements and compares the position and size
 * it returns. A size that is no number or below the minimum gives way to the fallback, one larger
 * than the room is cut to it, and then the position is moved as far as needed.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Gui/Windows/ReachablePlacement.h"

namespace
{
    constexpr auto NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr auto Infinity = std::numeric_limits<float>::infinity();

    // A 1280 x 800 screen with a menu bar of 22 and title bars of 20; 120 of a title bar can be grabbed, and
    // dragging leaves at least 19 of a window on the screen.
    ScreenRoom const Screen{.screenSize = {1280, 800}, .menuBarHeight = 22, .titleBarHeight = 20, .grabbableWidth = 120, .draggedStripSize = 19};
    WindowPlacement const Fallback{.pos = {100, 100}, .size = {300, 200}};
    RealVector2D const MinSize{100, 60};

    struct Case
    {
        std::string what;
        WindowPlacement stored;
        WindowPlacement expected;
        // Rows without a room of their own use the common screen.
        ScreenRoom room = Screen;
    };
}

TEST(ReachablePlacementTests, aWindowPartlyOnTheScreenMovesOnlyAsFarAsItsTitleBarNeedsAWindowOffItOrShrunkToItMovesWhollyOntoIt)
{
    // Below the menu bar only 30 - 22 = 8 remain, less than a title bar of 20. The window is
    // expected right under the menu bar with a height of 8.
    auto lowScreen = Screen;
    lowScreen.screenSize = {1280, 30};
    // The limits follow from the screen: a title bar may start at 800 - 20 = 780 at the lowest,
    // and a window may be 800 - 22 = 778 high. At x = -250 a width of 300 leaves 50 visible, so it
    // moves to 120 - 300 = -180. At x = -285 only 15 remain, less than 19, so it moves wholly onto
    // the screen, to 0. From far outside it lands at 1280 - 300 = 980 and 800 - 200 = 600.
    std::vector<Case> const cases = {
        {"inside the screen", {{200, 200}, {300, 200}}, {{200, 200}, {300, 200}}},
        {"on the lower right edge", {{1160, 780}, {300, 200}}, {{1160, 780}, {300, 200}}},
        {"partly off to the left, title bar still grabbable", {{-150, 300}, {300, 200}}, {{-150, 300}, {300, 200}}},
        {"partly off at the bottom, title bar inside", {{500, 700}, {300, 200}}, {{500, 700}, {300, 200}}},
        {"dragged down as far as dragging goes", {{400, 781}, {300, 200}}, {{400, 780}, {300, 200}}},
        {"too far off to the left", {{-250, 300}, {300, 200}}, {{-180, 300}, {300, 200}}},
        {"its title bar under the menu bar", {{400, 10}, {300, 200}}, {{400, 22}, {300, 200}}},
        {"narrower than the grabbable width", {{-50, 300}, {100, 200}}, {{0, 300}, {100, 200}}},
        {"far outside", {{5000, 3000}, {300, 200}}, {{980, 600}, {300, 200}}},
        {"from a larger monitor", {{2000, 1200}, {400, 300}}, {{880, 500}, {400, 300}}},
        {"less on the screen than dragging leaves", {{-285, 300}, {300, 200}}, {{0, 300}, {300, 200}}},
        {"a sliver at the top left over the menu bar", {{-290, -190}, {300, 200}}, {{0, 22}, {300, 200}}},
        {"a negative height", {{200, 200}, {300, -5}}, {{200, 200}, {300, 200}}},
        {"a zero width", {{200, 200}, {0, 200}}, {{200, 200}, {300, 200}}},
        {"below the minimum height", {{200, 200}, {300, 59}}, {{200, 200}, {300, 200}}},
        {"at the minimum size", {{200, 200}, {100, 60}}, {{200, 200}, {100, 60}}},
        {"larger than the screen", {{0, 22}, {2560, 1600}}, {{0, 22}, {1280, 778}}},
        {"taller than the room, its lower edge off the screen", {{200, 300}, {1000, 1600}}, {{200, 22}, {1000, 778}}},
        {"wider than the screen, partly off to the left", {{-100, 300}, {2000, 300}}, {{0, 300}, {1280, 300}}},
        {"taller than the room, from a larger monitor", {{2000, 1200}, {400, 2000}}, {{880, 22}, {400, 778}}},
        {"no numbers", {{NaN, Infinity}, {Infinity, NaN}}, {{100, 100}, {300, 200}}},
        {"on a screen lower than menu and title bar", {{10, 10}, {300, 200}}, {{10, 22}, {300, 8}}, lowScreen},
    };
    for (auto const& [what, stored, expected, room] : cases) {
        auto result = makeReachable(stored, Fallback, MinSize, room);
        // Expectations rather than assertions, so one failing row does not hide the others; the
        // row's text tells which one it was.
        EXPECT_EQ(expected.pos, result.pos) << what << ": at (" << result.pos.x << ", " << result.pos.y << ")";
        EXPECT_EQ(expected.size, result.size) << what << ": " << result.size.x << " x " << result.size.y;
    }
}
