/*
 * Checks that objects brought in at huge coordinates end up at their periodic image inside the
 * world and that the engine keeps stepping afterwards. A table pairs each way in with the
 * unwrapped place it should lead to, and one parameterized test runs them all on a fresh engine.
 * The expected image is computed here with floating-point remainders, independently of the engine.
 * A last test sends fluids, an energy particle and a spawning point through the same check.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "FacadeTestWorld.h"

namespace
{
    float constexpr LargestFloat = std::numeric_limits<float>::max();

    // The exact periodic image in [0, size) of a finite coordinate.
    float wrapped(float value, int size)
    {
        // The remainder is exact even for the largest float and keeps the sign of the value, so
        // negative results are shifted up by one period: -30 in a width of 100 gives -30, then 70.
        auto result = std::fmod(value, static_cast<float>(size));
        return result < 0 ? result + static_cast<float>(size) : result;
    }

    RealVector2D wrapped(RealVector2D const& pos, IntVector2D const& worldSize)
    {
        return {wrapped(pos.x, worldSize.x), wrapped(pos.y, worldSize.y)};
    }

    bool isInside(RealVector2D const& pos, IntVector2D const& worldSize)
    {
        return pos.x >= 0 && pos.x < static_cast<float>(worldSize.x) && pos.y >= 0 && pos.y < static_cast<float>(worldSize.y);
    }

    struct FarEntrance
    {
        std::string name;
        // For the moves this is only the expected place, since their functions ignore the position
        // they are passed.
        RealVector2D pos;  // where the entrance puts the object, before wrapping
        std::function<void(SimulationFacadePtr const&, RealVector2D const&)> enter;
    };

    // GoogleTest finds this by argument-dependent lookup and shows the name instead of the raw
    // bytes of the struct.
    void PrintTo(FarEntrance const& entrance, std::ostream* stream)
    {
        *stream << entrance.name;
    }

    void placeSolidAt(SimulationFacadePtr const& facade, RealVector2D const& pos)
    {
        ContentDesc content;
        content._objects.push_back(createSolid(1, pos));
        facade->setSimulationData(content);
    }

    void changeSolidTo(SimulationFacadePtr const& facade, RealVector2D const& pos)
    {
        placeSolidAt(facade, {50, 40});
        ObjectEntityDesc entity;
        // The object is read back from the engine first, so the change replaces the position and
        // leaves the other fields as the engine holds them.
        entity._object = facade->getSimulationData()._objects.at(0);
        entity._object._pos = pos;
        facade->changeObject(entity);
    }

    void moveSolidBy(SimulationFacadePtr const& facade, RealVector2D const& delta)
    {
        placeSolidAt(facade, {50, 40});
        // The area covers the solid at {50, 40}; the move acts on the selection, so this has to
        // come before it.
        facade->setSelectionInArea({0, 0}, {99, 79});
        ShallowUpdateSelectionData update;
        update.positionDelta = delta;
        facade->shallowUpdateSelectedObjects(update);
    }

    // The moves wrap the delta before adding the start, because 50 + 1e30f would round to 1e30f
    // and lose the 50; the sum may still exceed the world and is wrapped again in the test. The
    // entry {3e7f, -1e9f} still fits a 32-bit integer, unlike 1e12f, and as both values are whole
    // multiples of 100 and 80 it must land on {0, 0}.
    std::vector<FarEntrance> const FarEntrances = {
        {"set_at_1e12", {1e12f, -1e12f}, placeSolidAt},
        {"set_at_the_largest_float", {LargestFloat, -LargestFloat}, placeSolidAt},
        {"set_between_2e24_and_2e31", {3e7f, -1e9f}, placeSolidAt},
        {"changed_to_1e30", {1e30f, -3e38f}, changeSolidTo},
        {"moved_by_1e30",
         {50 + wrapped(1e30f, 100), 40 + wrapped(-1e30f, 80)},
         [](auto const& facade, auto const&) {
             moveSolidBy(facade, {1e30f, -1e30f});
         }},
        {"moved_by_the_largest_float",
         {50 + wrapped(LargestFloat, 100), 40 + wrapped(LargestFloat, 80)},
         [](auto const& facade, auto const&) {
             moveSolidBy(facade, {LargestFloat, LargestFloat});
         }},
    };
}

class FarCoordinateTests
    : public FacadeTestWorld
    , public ::testing::WithParamInterface<FarEntrance>
{};

TEST_P(FarCoordinateTests, objectLandsOnItsPeriodicImageAndTheWorldRunsOn)
{
    auto const& entrance = GetParam();
    auto const facade = SimulationFacade::get();
    entrance.enter(facade, entrance.pos);

    auto const objects = facade->getSimulationData()._objects;
    ASSERT_EQ(1u, objects.size());
    // The position is compared exactly before any step; after stepping, only staying inside the
    // world is required.
    EXPECT_EQ(wrapped(entrance.pos, WorldSize), objects[0]._pos);

    facade->calcTimesteps(15);
    auto const stepped = facade->getSimulationData()._objects;
    ASSERT_EQ(1u, stepped.size());
    EXPECT_TRUE(isInside(stepped[0]._pos, WorldSize)) << stepped[0]._pos.x << ", " << stepped[0]._pos.y;
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Entrances, FarCoordinateTests, ::testing::ValuesIn(FarEntrances), [](auto const& info) { return info.param.name; });

// Fluids, energy particles and spawning points go through other grids than solids.
TEST_F(FacadeTestWorld, everyKindOfEntityAtFarCoordinatesIsWrappedIntoTheWorld)
{
    ContentDesc content;
    content._objects.push_back(createFluid(1, {LargestFloat, 1e12f}));
    content._objects.push_back(createFluid(2, {-1e12f, -LargestFloat}));
    content._energies.push_back(createEnergyParticle(3, {1e20f, -1e20f}));
    SpawningPointDesc point;
    point._id = 4;
    point._pos = {-1e30f, 1e30f};
    content._spawningPoints.push_back(point);
    _facade->setSimulationData(content);

    _facade->calcTimesteps(15);
    auto const world = _facade->getSimulationData();
    ASSERT_EQ(2u, world._objects.size());
    ASSERT_EQ(1u, world._energies.size());
    ASSERT_EQ(1u, world._spawningPoints.size());
    for (auto const& object : world._objects) {
        EXPECT_TRUE(isInside(object._pos, WorldSize)) << object._id;
    }
    EXPECT_TRUE(isInside(world._energies[0]._pos, WorldSize));
    // The spawning point is expected at its exact image even after the 15 steps, while the other
    // entities only have to be inside.
    EXPECT_EQ(wrapped(point._pos, WorldSize), world._spawningPoints[0]._pos);
}
