/*
 * Checks how entities are selected by point and by area, toggled and deselected, and how the
 * selection spreads over connections. The fixture writes a small world with known ids before each
 * test. The tests then call the selection service, synchronize, and read the result back as sets
 * of ids. Directly selected objects are kept apart from those reached only through connections, so
 * the expected values show both stages.
 */
#include <set>

#include <gtest/gtest.h>

#include "DataAccessTestWorld.h"
#include "Engine/Impl/SelectionKernelsService.h"

namespace
{
    ObjectDesc createSolid(uint64_t id, RealVector2D pos)
    {
        ObjectDesc result(false);
        result._id = id;
        result._pos = pos;
        result._type = SolidDesc{1.0f};
        return result;
    }

    // Reduces a list to its ids. Using a set makes the comparison independent of the order in
    // which the entities are read back.
    template <typename Entities>
    std::set<uint64_t> ids(Entities const& entities)
    {
        std::set<uint64_t> result;
        for (auto const& entity : entities) {
            result.insert(entity._id);
        }
        return result;
    }
}

// Two connected pairs (1-2 at the left border, 3-4 in the middle), a lonely object 5 at the right border,
// an energy particle 6 and a spawning point 7.
class SelectionTests : public DataAccessTestWorld
{
protected:
    // The base class has to be set up first, since write needs its simulation data. The
    // connections are added to the description before writing, as the rollout follows them.
    void SetUp() override
    {
        DataAccessTestWorld::SetUp();
        ContentDesc world;
        world._objects = {createSolid(1, {1, 10}), createSolid(2, {2, 10}), createSolid(3, {50, 40}), createSolid(4, {51, 40}), createSolid(5, {98, 10})};
        world.addConnection(1, 2);
        world.addConnection(3, 4);
        EnergyDesc energy;
        energy._id = 6;
        energy._pos = {50, 60};
        energy._energy = 1;
        world._energies = {energy};
        SpawningPointDesc point;
        point._id = 7;
        point._pos = {70, 60};
        world._spawningPoints = {point};
        write(world);
    }

    // The synchronize call is part of the helper so that a test can read the selection right
    // afterwards. Tests that call the service directly have to synchronize themselves before
    // reading.
    void selectAt(RealVector2D pos, float radius)
    {
        SelectionKernelsService::get().setSelection(_settings, _data, {{pos.x, pos.y}, radius});
        synchronize();
    }

    // Objects with mark 1, objects with any mark, selected particles and spawning points.
    struct Selection
    {
        std::set<uint64_t> objects;
        std::set<uint64_t> clusters;
        std::set<uint64_t> others;
        bool operator==(Selection const&) const = default;
    };

    // Reads twice: once for the directly selected entities and once including the rolled out ones.
    // Particles and spawning points are taken from the first reading and share one set, which
    // works because their ids 6 and 7 differ.
    Selection readSelection()
    {
        auto direct = readSelected(false);
        auto clusters = readSelected(true);
        auto others = ids(direct._energies);
        for (auto id : ids(direct._spawningPoints)) {
            others.insert(id);
        }
        return {ids(direct._objects), ids(clusters._objects), others};
    }
};

TEST_F(SelectionTests, pointSelectsTheEntitiesWithinTheRadiusAndRollsOutOverTheirConnections)
{
    // Object 4 is at distance 1 and thus outside the radius, so it can only enter the selection
    // through its connection to 3.
    selectAt({50, 40}, 0.5f);
    EXPECT_EQ((Selection{{3}, {3, 4}, {}}), readSelection());
}

TEST_F(SelectionTests, pointOnASelectedEntityKeepsTheSelection)
{
    selectAt({50, 40}, 0.5f);
    // If this call replaced the selection, 4 would become directly selected as well. The unchanged
    // result shows that hitting a selected entity leaves everything as it was.
    selectAt({51, 40}, 2.0f);  // hits 3 (mark 1) and 4
    EXPECT_EQ((Selection{{3}, {3, 4}, {}}), readSelection());
}

TEST_F(SelectionTests, pointWithNothingWithinTheRadiusClearsTheSelection)
{
    selectAt({50, 40}, 0.5f);
    selectAt({30, 30}, 0.5f);
    EXPECT_EQ(Selection(), readSelection());
}

TEST_F(SelectionTests, pointSelectionMeasuresAcrossTheWorldBorder)
{
    // Object 2 is at distance 2.5 across the border and is therefore only rolled out from 1.
    selectAt({99.5f, 10}, 2.0f);  // 5 at distance 1.5, 1 at distance 1.5 across the border
    EXPECT_EQ((Selection{{1, 5}, {1, 2, 5}, {}}), readSelection());
}

// The wrap of a distance loses every digit once the point lies many world sizes away; the point is taken at its
// place in the world instead, however far it lies.
TEST_F(SelectionTests, pointFarBeyondTheWorldSelectsWhatLiesAtItsPlaceInTheWorld)
{
    struct Case
    {
        RealVector2D point;
        Selection expected;
    };
    Selection const everything{{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {6, 7}};
    std::vector<Case> const cases{
        {{150, 120}, everything},
        // 1073741952 lies 52 beyond a multiple of 100, 1e30 lies 40 and -3.4e38 lies 96 beyond one.
        {{1073741952, 40}, everything},
        {{1e30f, 40}, Selection()},
        {{-3.4e38f, 40}, Selection()},
        {{50, 1e30f}, Selection()},
    };
    for (auto const& [point, expected] : cases) {
        SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
        // Selecting everything first separates a hit from a miss: a point that hits a selected
        // entity keeps the whole selection, a point that hits nothing clears it.
        SelectionKernelsService::get().setSelectionInArea(_settings, _data, {{0, 0}, {99, 79}});
        synchronize();
        selectAt(point, 1.5f);
        EXPECT_EQ(expected, readSelection());
    }

    SelectionKernelsService::get().removeSelection(_settings, _data);
    // The point lands at x = 52, where 4 is at distance 1 and 3 at distance 2. With no previous
    // selection the result names the object that was hit, which the cases above cannot show.
    selectAt({1073741952, 40}, 1.5f);
    EXPECT_EQ((Selection{{4}, {3, 4}, {}}), readSelection());
    SelectionKernelsService::get().switchSelection(_settings, _data, {{-1e30f, 40}, 1.5f});
    synchronize();
    EXPECT_EQ((Selection{{4}, {3, 4}, {}}), readSelection()) << "nothing lies at (60, 40) to toggle";
}

TEST_F(SelectionTests, areaSelectsEverythingInside)
{
    SelectionKernelsService::get().setSelectionInArea(_settings, _data, {{40, 30}, {75, 65}});
    synchronize();
    EXPECT_EQ((Selection{{3, 4}, {3, 4}, {6, 7}}), readSelection());
}

TEST_F(SelectionTests, areaWhoseStartLiesRightOfItsEndWrapsAroundTheBorder)
{
    // The area runs from x = 95 over the border to x = 1.5. It contains 5 at 98 and 1 at 1, while
    // 2 lies just outside and is only rolled out.
    SelectionKernelsService::get().setSelectionInArea(_settings, _data, {{95, 5}, {1.5f, 15}});
    synchronize();
    EXPECT_EQ((Selection{{1, 5}, {1, 2, 5}, {}}), readSelection());
}

TEST_F(SelectionTests, switchTogglesTheDirectlySelectedEntitiesAndRedoesTheRollout)
{
    SelectionKernelsService::get().setSelectionInArea(_settings, _data, {{0, 0}, {99, 79}});
    synchronize();
    SelectionKernelsService::get().switchSelection(_settings, _data, {{2, 10}, 0.5f});
    synchronize();
    // 2 is no longer selected by itself but rolled out from 1; particle and point stay.
    EXPECT_EQ((Selection{{1, 3, 4, 5}, {1, 2, 3, 4, 5}, {6, 7}}), readSelection());

    // Hits only particle 6, so the selected objects and spawning point 7 have to stay unchanged.
    SelectionKernelsService::get().switchSelection(_settings, _data, {{50, 60}, 0.5f});
    synchronize();
    EXPECT_EQ((Selection{{1, 3, 4, 5}, {1, 2, 3, 4, 5}, {7}}), readSelection());
}

TEST_F(SelectionTests, removeSelectionClearsParticlesAndSpawningPointsToo)
{
    SelectionKernelsService::get().setSelectionInArea(_settings, _data, {{0, 0}, {99, 79}});
    SelectionKernelsService::get().removeSelection(_settings, _data);
    synchronize();
    EXPECT_EQ(Selection(), readSelection());
}

TEST_F(SelectionTests, longChainIsRolledOutCompletely)
{
    clear();
    ContentDesc chain;
    for (uint64_t i = 0; i < 100; ++i) {
        // Two rows of 50 objects with spacing 0.8, at y = 20 and y = 30. The connection between
        // 149 and 150 spans from the end of the first row to the start of the second and makes
        // both rows one chain.
        chain._objects.emplace_back(createSolid(100 + i, {10.0f + 0.8f * static_cast<float>(i % 50), 20.0f + 10.0f * static_cast<float>(i / 50)}));
        if (i > 0) {
            chain.addConnection(100 + i - 1, 100 + i);
        }
    }
    write(chain);
    // The radius is smaller than the spacing, so only the first object is hit. The remaining 99
    // must be reached one connection after another, which fails if the rollout stops after a
    // limited number of steps.
    selectAt({10, 20}, 0.3f);
    auto selection = readSelection();
    EXPECT_EQ(std::set<uint64_t>{100}, selection.objects);
    EXPECT_EQ(100, selection.clusters.size());
}
