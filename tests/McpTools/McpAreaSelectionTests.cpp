#include "McpWorldEditingTestSupport.h"

// Three single objects of the 100 x 80 world: one near each corner of the wrap and one in the middle.
class McpAreaSelectionTests : public McpWorldEditingTest
{
protected:
    void SetUp() override
    {
        McpWorldEditingTest::SetUp();
        createRectangle(1, 1, {1, 1});
        createRectangle(1, 1, {50, 40});
        createRectangle(1, 1, {99.5f, 79.5f});
    }

    int64_t selectedObjects(boost::json::object const& area)
    {
        callText("select_area", area);
        return callJson("get_selection").at("objects").as_int64();
    }
};

struct AreaCase
{
    double x1, y1, x2, y2;
    int64_t expectedObjects;
};

TEST_F(McpAreaSelectionTests, areasUpToAndBeyondTheWorldSizeSelectWhatTheyCover)
{
    std::vector<AreaCase> const cases = {
        {10, 10, 60, 60, 1},       // inside
        {0, 0, 99.9, 79.9, 3},     // just inside the far edges
        {0, 0, 100, 80, 3},        // as large as the world
        {0, 0, 100, 40, 2},        // as wide as the world, half as tall
        {0, 0, 60, 80, 2},         // as tall as the world
        {-10, -10, 300, 300, 3},   // larger than the world
        {-1000, 20, 1000, 60, 1},  // far wider than the world
        {90, 70, 110, 90, 2},      // across the far corner into the near one
        {-5, -5, 5, 5, 2},         // across the near corner
        {50, 0, 150, 80, 3},       // a whole world shifted by half its width
        {-50, -40, 50, 40, 3},     // a whole world shifted back
        {100, 80, 200, 160, 3},    // a whole world one world further
        {102, 82, 151, 121, 1},    // the middle object one world further
        {60, 50, 90, 70, 0},       // empty
    };
    for (auto const& area : cases) {
        EXPECT_EQ(area.expectedObjects, selectedObjects({{"x1", area.x1}, {"y1", area.y1}, {"x2", area.x2}, {"y2", area.y2}}))
            << area.x1 << ", " << area.y1 << ", " << area.x2 << ", " << area.y2;
    }
}

TEST_F(McpAreaSelectionTests, selectingEverythingThenDeletingEmptiesTheWorld)
{
    EXPECT_EQ("Selected 3 objects, 0 energy particles and 0 spawning points.", callText("select_area", {{"x1", 0}, {"y1", 0}, {"x2", 100}, {"y2", 80}}));
    EXPECT_EQ("Deleted 3 objects, 0 energy particles and 0 spawning points.", callText("delete_selection"));
    EXPECT_TRUE(world()._objects.empty());
}

struct SearchCase
{
    double x, y, radius;
    int64_t expectedFound;
};

TEST_F(McpAreaSelectionTests, searchesReachingTheFarEdgeFindAcrossTheWrap)
{
    std::vector<SearchCase> const cases = {
        {50, 40, 40, 1},    // the square reaches both far edges in y
        {50, 40, 50, 1},    // the square is as large as the world; the corners are farther
        {50, 40, 200, 3},   // larger than the world
        {0, 0, 3, 2},       // the corner objects are near each other across the wrap
        {100, 80, 3, 2},    // the same from the far corner
        {99.5, 1, 1.4, 0},  // between them, but farther than the radius
    };
    for (auto const& search : cases) {
        auto found = callJson("find_objects", {{"x", search.x}, {"y", search.y}, {"radius", search.radius}});
        EXPECT_EQ(search.expectedFound, found.at("found").as_int64()) << search.x << ", " << search.y << ", r " << search.radius;
    }
}
