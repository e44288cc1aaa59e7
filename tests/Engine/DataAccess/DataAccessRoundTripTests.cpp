/*
 * Writes descriptions to a device world, reads them back through the different read paths and
 * compares the results. Most tests fill the world through write(), which adds to what is already
 * there, and then read all of it, a rectangle, the selection or a list of ids. Content is compared
 * through sortedById() or sets of ids, so the order of the entities read back does not matter. The
 * world from createRichWorld() fixes several ids and counts that the tests expect.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "DataAccessTestWorld.h"
#include "RichWorld.h"

namespace
{
    // A set hides duplicates as well as order, so a test that must notice doubled objects has to
    // compare sizes.
    std::set<uint64_t> objectIds(ContentDesc const& content)
    {
        std::set<uint64_t> result;
        for (auto const& object : content._objects) {
            result.insert(object._id);
        }
        return result;
    }

    // Dropping a connection must leave this sum unchanged, because its angle is handed to a
    // connection that stays.
    float angleSum(ObjectDesc const& object)
    {
        float result = 0;
        for (auto const& connection : object._connections) {
            result += connection._angleFromPrevious;
        }
        return result;
    }

    ObjectDesc createSolid(uint64_t id, RealVector2D pos)
    {
        ObjectDesc result(false);
        result._id = id;
        result._pos = pos;
        result._type = SolidDesc{1.0f};
        return result;
    }
}

class DataAccessRoundTripTests : public DataAccessTestWorld
{};

TEST_F(DataAccessRoundTripTests, richWorldIsReadBackUnchanged)
{
    auto world = createRichWorld();
    write(world);
    EXPECT_EQ(sortedById(world), sortedById(readAll()));
}

TEST_F(DataAccessRoundTripTests, readingTwiceGivesTheSameContent)
{
    write(createRichWorld());
    auto first = readAll();
    EXPECT_EQ(sortedById(first), sortedById(readAll()));
}

TEST_F(DataAccessRoundTripTests, emptyWorldReadsAsEmptyContent)
{
    EXPECT_EQ(ContentDesc(), readAll());
}

TEST_F(DataAccessRoundTripTests, rectangleReturnsExactlyTheObjectsInsideWithTheirCreatureAndGenome)
{
    auto world = createRichWorld();
    write(world);

    // The first row of cells lies at y = 5, x = 5 ... 14; edges belong to the rectangle.
    auto content = read({5, 5}, {9, 5});

    EXPECT_EQ((std::set<uint64_t>{100, 101, 102, 103, 104}), objectIds(content));
    ASSERT_EQ(1, content._creatures.size());
    EXPECT_EQ(2000, content._creatures.front()._id);
    ASSERT_EQ(1, content._genomes.size());
    EXPECT_EQ(world._genomes.front(), content._genomes.front());
    EXPECT_TRUE(content._energies.empty());
    EXPECT_TRUE(content._spawningPoints.empty());

    // Connections to objects outside are dropped and their angles go to the kept ones.
    auto original = sortedById(world);
    for (auto const& object : content._objects) {
        auto const& originalObject = original.getObjectRef(object._id);
        for (auto const& connection : object._connections) {
            EXPECT_TRUE(objectIds(content).contains(connection._objectId));
        }
        // An object that lost all its neighbours has no connection left to carry the angles; its
        // sum is 0 and says nothing.
        if (!object._connections.empty()) {
            // Merged angles are added in a different grouping than the original ones, so the sums
            // are compared with float tolerance.
            EXPECT_FLOAT_EQ(angleSum(originalObject), angleSum(object));
        }
    }
    EXPECT_EQ(1, content.getObjectRef(104)._connections.size());
    EXPECT_EQ(1, content.getObjectRef(100)._connections.size());
}

TEST_F(DataAccessRoundTripTests, rectangleBeyondTheWorldContainsEverything)
{
    write(createRichWorld());
    // Spans (-10, -10) to (110, 90), beyond the 100 x 80 world on every side. The counts below are
    // exact, so an entity picked up twice at the wrapped edges would fail the test as well.
    auto content = read({-10, -10}, {WorldWidth + 10, WorldHeight + 10});
    EXPECT_EQ(34, content._objects.size());
    EXPECT_EQ(3, content._energies.size());
    EXPECT_EQ(2, content._spawningPoints.size());
}

TEST_F(DataAccessRoundTripTests, clearFollowedByWriteReplacesTheWorld)
{
    write(createRichWorld());
    clear();
    ContentDesc replacement;
    replacement._objects = {createSolid(1, {10, 10}), createSolid(2, {11, 10})};
    // Refers to the objects by id, so they must already be in the description.
    replacement.addConnection(1, 2);
    write(replacement);
    EXPECT_EQ(replacement, sortedById(readAll()));
}

TEST_F(DataAccessRoundTripTests, writtenContentIsAddedToTheWorld)
{
    ContentDesc first;
    first._objects = {createSolid(1, {10, 10})};
    ContentDesc second;
    second._objects = {createSolid(2, {20, 10})};
    write(first);
    write(second);
    EXPECT_EQ((std::set<uint64_t>{1, 2}), objectIds(readAll()));
}

TEST_F(DataAccessRoundTripTests, onlyNewDataIsSelectedWhenAskedFor)
{
    ContentDesc unselected;
    unselected._objects = {createSolid(1, {10, 10})};
    // Written first and without selection: the later selecting write must leave this object
    // unselected.
    write(unselected, false);

    ContentDesc selected;
    selected._objects = {createSolid(2, {20, 10}), createSolid(3, {21, 10})};
    selected.addConnection(2, 3);
    EnergyDesc energy;
    energy._id = 4;
    energy._pos = {30, 30};
    energy._energy = 1;
    selected._energies = {energy};
    write(selected, true);

    EXPECT_EQ(selected, sortedById(readSelected(false)));
    // Objects 2 and 3 are connected only to each other and both selected, so including whole
    // clusters adds nothing and both reads agree.
    EXPECT_EQ(selected, sortedById(readSelected(true)));
}

TEST_F(DataAccessRoundTripTests, inspectedEntitiesIncludeConnectedObjects)
{
    ContentDesc world;
    world._objects = {createSolid(1, {10, 10}), createSolid(2, {11, 10}), createSolid(3, {40, 40})};
    world.addConnection(1, 2);
    EnergyDesc energy;
    energy._id = 7;
    energy._pos = {50, 50};
    energy._energy = 1;
    world._energies = {energy};
    write(world);

    // Only 2 and 7 are asked for. Object 1 comes along through its connection to 2, while 3 has no
    // link to either and stays out.
    auto inspected = readInspected({2, 7});
    EXPECT_EQ((std::set<uint64_t>{1, 2}), objectIds(inspected));
    ASSERT_EQ(1, inspected._energies.size());
    EXPECT_EQ(7, inspected._energies.front()._id);

    // With no ids every slot of the request holds the filler value, which must match no entity.
    EXPECT_EQ(ContentDesc(), readInspected({}));
}

TEST_F(DataAccessRoundTripTests, seedOfAMissingSpawningPointIsReadAsLost)
{
    auto world = createRichWorld();
    // The constructor of object 101 still refers to a spawning point, which now does not exist in
    // the written content.
    world._spawningPoints.clear();
    write(world);
    auto content = readAll();
    auto const& seed = content.getObjectRef(101).getCellRef();
    ASSERT_TRUE(seed._constructor.has_value());
    EXPECT_EQ(TO_SPAWNING_POINT_LOST, seed._constructor->_spawningPointId);
}

TEST_F(DataAccessRoundTripTests, writeRaisesTheDeviceIdCountersPastTheWrittenIds)
{
    ContentDesc world;
    world._objects = {createSolid(123456, {10, 10})};
    write(world);
    // The second write brings lower entity ids and must not pull the counter back: it stays at
    // 123456 + 1.
    write(createRichWorld());
    auto ids = readDeviceValue(_data.numberGen1.ids);
    EXPECT_EQ(123457, ids.nextEntityId);
    EXPECT_EQ(42, ids.nextLineageId);
}
