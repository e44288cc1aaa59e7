#include <gtest/gtest.h>

#include "Data/DescriptionServices/PlacementGrid.h"

// A random copy beside a dense block must cost a few looks per object, else the work budget of the overlap check
// runs out in a large world, where copies rarely meet, and a copy that has room is counted as finding none.
TEST(PlacementGridTests, aTestBesideADenseBlockLooksOnlyAtThePositionsWithinACellsWidth)
{
    PlacementGrid grid({1000, 1000}, 2.0f, 2400);
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 20; ++y) {
            grid.record({100.0f + static_cast<float>(x), 100.0f + static_cast<float>(y)});
        }
    }
    struct Case
    {
        RealVector2D position;
        bool occupied;
    };
    for (auto const& [position, occupied] : std::vector<Case>{{{122.5f, 110}, false}, {{120.5f, 110}, true}, {{110, 97.5f}, false}, {{500, 500}, false}}) {
        SCOPED_TRACE(std::to_string(position.x) + ", " + std::to_string(position.y));
        uint64_t work = 0;
        EXPECT_EQ(occupied, grid.isOccupied(position, work));
        EXPECT_LE(work, 36u);
    }
}
