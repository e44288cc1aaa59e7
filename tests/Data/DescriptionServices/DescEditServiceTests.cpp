/*
 * Checks the operations that change a finished content: moving, turning and accelerating it,
 * adding entities where there is space, connecting near objects, removing objects and splitting a
 * content into single entities. Most tests build a tiny content, apply one operation in place and
 * compare positions or connections with values worked out by hand. Operations that touch
 * connections end with isConsistent, since both sides and the angle sums must be kept together.
 * State from before an edit is copied first, because the edit overwrites it and shifts indices.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "Data/DescriptionServices/DescEditService.h"

#include "ContentInvariants.h"
#include "TestContents.h"

using namespace TestContents;

namespace
{
    void expectNear(RealVector2D const& actual, RealVector2D const& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    }

    // The mean of the three positions is ((0 + 10 + 20) / 3, (0 + 0 + 30) / 3) = (10, 10), with
    // the energy particle weighing as much as a solid.
    ContentDesc createTwoSolidsAndEnergy()
    {
        ContentDesc result;
        result._objects = {createSolid({0, 0}), createSolid({10, 0})};
        EnergyDesc energy;
        energy._pos = {20, 30};
        result._energies.emplace_back(energy);
        return result;
    }
}

class DescEditServiceTests : public ::testing::Test
{
protected:
    DescEditService& _service = DescEditService::get();
};

TEST_F(DescEditServiceTests, setCenterMovesTheMeanOfObjectsEnergiesAndSpawningPoints)
{
    auto content = createTwoSolidsAndEnergy();
    expectNear(_service.getCenter(content), {10, 10});

    // Moving the centre from (10, 10) to (100, 100) adds (90, 90) to each position, so the
    // arrangement stays the same.
    _service.setCenter(content, {100, 100});

    expectNear(content._objects[0]._pos, {90, 90});
    expectNear(content._objects[1]._pos, {100, 90});
    expectNear(content._energies[0]._pos, {110, 120});
}

// The centre is (5, 0). The left object is at (-5, 0) relative to it and turns to (0, -5), which
// is upwards because y grows downwards.
TEST_F(DescEditServiceTests, rotateTurnsClockwiseAboutTheCentreAndKeepsConnections)
{
    auto content = createSolidChain({{0, 0}, {10, 0}});
    // A copy is needed, since the turn works on the content itself. Connections store a distance
    // and an angle relative to the previous connection, and a rigid turn changes neither.
    auto const connectionsBefore = content._objects[0]._connections;

    _service.rotate(content, 90);

    expectNear(content._objects[0]._pos, {5, -5});
    expectNear(content._objects[1]._pos, {5, 5});
    EXPECT_EQ(connectionsBefore, content._objects[0]._connections);
}

TEST_F(DescEditServiceTests, addVelocityAddsRotationAboutTheCentreToObjectsAndEnergiesOnly)
{
    auto content = createTwoSolidsAndEnergy();
    content._objects[1]._pos = {10, 0};
    // The particle and the spawning point sit exactly on the centre. There the rotation
    // contributes nothing, so the particle shows the linear part alone, and the mean stays at (5,
    // 0).
    content._energies[0]._pos = {5, 0};
    content._spawningPoints.emplace_back(SpawningPointDesc());
    content._spawningPoints[0]._pos = {5, 0};

    // The angular velocity is given in degrees: 90 degrees are pi / 2 radians, and at radius 5
    // that makes a tangential speed of about 7.85.
    _service.addVelocity(content, {1, 0}, 90);

    // Centre (5, 0): the object 5 to the right of it moves down under a clockwise turn, the left one up.
    auto const tangential = 5 * std::numbers::pi_v<float> / 2;
    expectNear(content._objects[0]._vel, {1, -tangential});
    expectNear(content._objects[1]._vel, {1, tangential});
    expectNear(content._energies[0]._vel, {1, 0});
    // Spawning points have a velocity too, but it must stay zero, even without the linear part.
    EXPECT_EQ(RealVector2D(), content._spawningPoints[0]._vel);
}

// The candidates are 0.4, 0.5, 1 and about 0.36 away from the recorded position. Exactly 0.5 is
// accepted, so the given distance is the smallest one allowed.
TEST_F(DescEditServiceTests, addIfSpaceAvailableKeepsTheGivenDistanceToRecordedPositions)
{
    struct Case
    {
        RealVector2D candidate;
        bool added;
    };
    for (auto const& [candidate, added] : std::vector<Case>{{{10.4f, 10}, false}, {{10.5f, 10}, true}, {{10, 11}, true}, {{9.8f, 10.3f}, false}}) {
        // Each case needs a fresh map, or positions from the previous case would block the new
        // ones. Within a case both calls share it, because the second call learns of the first
        // object through the map.
        OccupancyMap occupancyMap;
        ContentDesc target;
        ContentDesc first;
        first._objects.emplace_back(createSolid({10, 10}));
        _service.addIfSpaceAvailable(target, occupancyMap, first, 0.5f, {1000, 1000});

        ContentDesc second;
        second._objects.emplace_back(createSolid(candidate));
        _service.addIfSpaceAvailable(target, occupancyMap, second, 0.5f, {1000, 1000});

        EXPECT_EQ(added ? 2 : 1, target._objects.size()) << candidate.x << ", " << candidate.y;
    }
}

TEST_F(DescEditServiceTests, addIfSpaceAvailableSeesEarlierEntitiesOfTheSameSourceButNotAcrossTheBorder)
{
    OccupancyMap occupancyMap;
    ContentDesc target;
    ContentDesc source;
    // The second solid is 0.3 from the first and is dropped. The last two are 0.2 apart across the
    // border of the 1000 wide world but 999.8 apart without wrapping, and both are kept.
    source._objects = {createSolid({5, 5}), createSolid({5.3f, 5}), createSolid({999.9f, 3}), createSolid({0.1f, 3})};
    EnergyDesc energy;
    // About 0.28 from the first solid. Objects and energy particles share one occupancy map, so
    // the particle is dropped as well.
    energy._pos = {5.2f, 5.2f};
    source._energies.emplace_back(energy);

    _service.addIfSpaceAvailable(target, occupancyMap, source, 0.5f, {1000, 1000});

    // The accepted objects keep their ids and their order from the source.
    ASSERT_EQ(3, target._objects.size());
    EXPECT_EQ(source._objects[0]._id, target._objects[0]._id);
    EXPECT_EQ(source._objects[2]._id, target._objects[1]._id);
    EXPECT_EQ(source._objects[3]._id, target._objects[2]._id);
    EXPECT_TRUE(target._energies.empty());
}

TEST_F(DescEditServiceTests, connectObjectsJoinsNearNonFluidsOnly)
{
    ContentDesc content;
    // The fluid is at most about 1.41 from each of the others and so within reach of 1.5. Only its
    // kind keeps it unconnected.
    content._objects = {createSolid({0, 0}), createSolid({1, 0}), createFreeCell({2, 0}), createFluid({1, 1})};
    // An existing connection of the fluid has to vanish too, on both sides. That is why the first
    // object is expected to end with a single connection.
    content.addConnection(content._objects[3]._id, content._objects[0]._id);

    _service.connectObjects(content, 1.5f);

    auto const& objects = content._objects;
    EXPECT_TRUE(objects[1].isConnectedTo(objects[0]._id));
    EXPECT_TRUE(objects[1].isConnectedTo(objects[2]._id));
    // These two are 2 apart, beyond the reach of 1.5.
    EXPECT_FALSE(objects[0].isConnectedTo(objects[2]._id));
    EXPECT_TRUE(objects[3]._connections.empty());
    EXPECT_EQ(1, objects[0]._connections.size());
    EXPECT_TRUE(isConsistent(content));
}

// In a unit square the four sides measure 1 and both diagonals about 1.41, all within reach. The
// diagonals cross in the middle, so only one of them may be made.
TEST_F(DescEditServiceTests, connectObjectsRefusesAConnectionThatCrossesAnother)
{
    ContentDesc content;
    content._objects = {createSolid({0, 0}), createSolid({1, 0}), createSolid({0, 1}), createSolid({1, 1})};

    _service.connectObjects(content, 1.5f);

    int diagonals = 0;
    for (auto const& object : content._objects) {
        EXPECT_LE(object._connections.size(), 3);
        for (auto const& connection : object._connections) {
            // The threshold of 1.1 separates sides from diagonals.
            diagonals += connection._distance > 1.1f ? 1 : 0;
        }
    }
    EXPECT_EQ(2, diagonals);  // one diagonal, stored on both of its ends
    EXPECT_TRUE(isConsistent(content));
}

// The reach of 3 exceeds the diagonal of the grid, 2 x 1.41 = 2.83, so each object has the 24
// others as candidates. The limit must hold on both ends of a connection, and still no object may
// be left without one.
TEST_F(DescEditServiceTests, connectObjectsKeepsEveryObjectWithinSixConnections)
{
    ContentDesc content;
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            content._objects.emplace_back(createSolid({static_cast<float>(x) * 0.5f, static_cast<float>(y) * 0.5f}));
        }
    }

    _service.connectObjects(content, 3.0f);

    for (auto const& object : content._objects) {
        EXPECT_LE(object._connections.size(), MAX_OBJECT_CONNECTIONS);
        EXPECT_FALSE(object._connections.empty());
    }
    EXPECT_TRUE(isConsistent(content));
}

TEST_F(DescEditServiceTests, removeObjectsDropsConnectionsAndFoldsTheirAngles)
{
    ContentDesc content;
    content._objects = {createSolid({0, 0}), createSolid({0, -1}), createSolid({1, 0}), createSolid({0, 1})};
    auto const& objects = content._objects;
    // The ids are copied out before the removal, because objects behind the removed one move up in
    // the vector.
    auto const centerId = objects[0]._id;
    auto const removedId = objects[2]._id;
    for (int index = 1; index < 4; ++index) {
        content.addConnection(centerId, objects[index]._id);
    }
    auto const connectionsBefore = objects[0]._connections;
    // The case needs the removed neighbour in the middle of the connection list, with a connection
    // following it.
    ASSERT_EQ(removedId, connectionsBefore[1]._objectId);

    _service.removeObjects(content, [&](ObjectDesc const& object) { return object._id == removedId; });

    ASSERT_EQ(3, content._objects.size());
    auto const& connectionsAfter = content._objects[0]._connections;
    ASSERT_EQ(2, connectionsAfter.size());
    EXPECT_FLOAT_EQ(connectionsBefore[0]._angleFromPrevious, connectionsAfter[0]._angleFromPrevious);
    // Each angle is measured from the previous connection. When the middle one goes, the next
    // takes over its angle: a, b, c becomes a, b + c, and the sum stays 360.
    EXPECT_FLOAT_EQ(connectionsBefore[1]._angleFromPrevious + connectionsBefore[2]._angleFromPrevious, connectionsAfter[1]._angleFromPrevious);
    // Index 2 now holds the object that was at index 3, which keeps its single connection to the
    // centre.
    EXPECT_TRUE(content._objects[2]._connections.size() == 1);
    EXPECT_TRUE(isConsistent(content));
}

TEST_F(DescEditServiceTests, removeObjectsFoldsTrailingAnglesIntoTheFirstKeptConnection)
{
    ContentDesc content;
    content._objects = {createSolid({0, 0}), createSolid({0, -1}), createSolid({1, 0}), createSolid({0, 1})};
    auto const& objects = content._objects;
    for (int index = 1; index < 4; ++index) {
        content.addConnection(objects[0]._id, objects[index]._id);
    }
    auto const connectionsBefore = objects[0]._connections;
    // The neighbour is chosen by its place in the connection list. Behind the last connection
    // there is none to take over its angle, so the angle wraps to the first: a, b, c becomes a +
    // c, b.
    auto const removedId = connectionsBefore[2]._objectId;

    _service.removeObjects(content, [&](ObjectDesc const& object) { return object._id == removedId; });

    auto const& connectionsAfter = content._objects[0]._connections;
    ASSERT_EQ(2, connectionsAfter.size());
    EXPECT_FLOAT_EQ(connectionsBefore[0]._angleFromPrevious + connectionsBefore[2]._angleFromPrevious, connectionsAfter[0]._angleFromPrevious);
    EXPECT_TRUE(isConsistent(content));
}

// Removes the cells in three steps. Without its middle cell the creature consists of two
// unconnected cells and still exists; it goes with its last cell.
TEST_F(DescEditServiceTests, removeObjectsRemovesACreatureOnlyWithItsLastCell)
{
    auto content = createCreatureChain({{0, 0}, {1, 0}, {2, 0}});
    auto const firstId = content._objects[0]._id;
    auto const middleId = content._objects[1]._id;

    _service.removeObjects(content, [&](ObjectDesc const& object) { return object._id == middleId; });

    EXPECT_EQ(2, content._objects.size());
    EXPECT_TRUE(content._objects[0]._connections.empty());
    EXPECT_TRUE(content._objects[1]._connections.empty());
    EXPECT_EQ(1, content._creatures.size());
    EXPECT_TRUE(isConsistent(content));

    _service.removeObjects(content, [&](ObjectDesc const& object) { return object._id != firstId; });
    EXPECT_EQ(1, content._creatures.size());
    _service.removeObjects(content, [](ObjectDesc const&) { return true; });
    EXPECT_TRUE(content._creatures.empty());
    // The genome stays in the content even though no creature refers to it any more.
    EXPECT_EQ(1, content._genomes.size());
}

TEST_F(DescEditServiceTests, toEntitiesListsEnergiesThenSpawningPointsThenObjectsWithCreatureAndGenome)
{
    auto content = createCreatureChain({{0, 0}, {1, 0}});
    content._objects.emplace_back(createSolid({5, 5}));
    // Two particles, one spawning point and three objects make six entities. The first object is
    // therefore at index 3 and the solid at index 5.
    content._energies.resize(2);
    content._spawningPoints.resize(1);

    auto const entities = _service.toEntities(content);

    ASSERT_EQ(6, entities.size());
    std::vector<size_t> kinds;
    for (auto const& entity : entities) {
        kinds.emplace_back(entity.index());
    }
    // These are positions in the variant: 0 is an object, 1 an energy particle and 2 a spawning
    // point. The order of the list differs from that of the variant.
    EXPECT_EQ((std::vector<size_t>{1, 1, 2, 0, 0, 0}), kinds);
    EXPECT_EQ(content._energies[1]._id, _service.getEntityId(entities[1]));
    EXPECT_EQ(content._objects[1]._id, _service.getEntityId(entities[4]));
    expectNear(_service.getEntityPos(entities[5]), {5, 5});

    // std::get throws if the entity is of another kind. A cell entity brings its creature and
    // genome along, so it can be used without the content.
    auto const& cellEntity = std::get<ObjectEntityDesc>(entities[3]);
    EXPECT_EQ(content._creatures[0], cellEntity._creature);
    EXPECT_EQ(content._genomes[0], cellEntity._genome);
    auto const& solidEntity = std::get<ObjectEntityDesc>(entities[5]);
    EXPECT_FALSE(solidEntity._creature.has_value());
    EXPECT_FALSE(solidEntity._genome.has_value());
}

// A dangling creature reference raises an exception and is not turned into an entity without a
// creature.
TEST_F(DescEditServiceTests, toEntitiesFailsForACellWithoutItsCreature)
{
    auto content = createCreatureChain({{0, 0}});
    content._creatures.clear();

    EXPECT_THROW(_service.toEntities(content), std::out_of_range);
}
