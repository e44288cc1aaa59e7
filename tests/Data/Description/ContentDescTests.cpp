/*
 * Exercises how a ContentDesc keeps ids and references consistent while it is renumbered, merged,
 * searched and wired, and how WorldSpace treats coordinates on a wrapping world. The anonymous
 * helpers build small objects, creatures and genomes with fixed ids; the tests put them into a
 * content, call the operation and compare ids, references or connection lists with values worked
 * out by hand. Failed checks are recognised by the text of the thrown KivoException, so the
 * expected strings have to follow the wording of the checked expressions. Two tests also pin down
 * the state that a failed call leaves behind.
 */
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/Math.h"
#include "Data/Description/ContentDesc.h"
#include "Data/Description/WorldSpace.h"

namespace
{
    ObjectDesc createCell(uint64_t id, uint64_t creatureId, RealVector2D const& pos = {})
    {
        ObjectDesc result(false);
        result._id = id;
        result._pos = pos;
        // No type is set before this access, so the helper relies on a fresh ObjectDesc being a
        // cell.
        result.getCellRef()._creatureId = creatureId;
        return result;
    }

    ObjectDesc createSolid(uint64_t id, RealVector2D const& pos = {})
    {
        ObjectDesc result(false);
        result._id = id;
        result._pos = pos;
        result._type = SolidDesc();
        return result;
    }

    // Links the objects by the ids they hold at the moment of the call, so the ids must be set
    // first. Distance and angle are fixed fillers that ignore the positions.
    void connect(ObjectDesc& object1, ObjectDesc& object2)
    {
        object1._connections.push_back(ConnectionDesc{object2._id, 1.0f, 360.0f});
        object2._connections.push_back(ConnectionDesc{object1._id, 1.0f, 360.0f});
    }

    CreatureDesc createCreature(uint64_t id, uint64_t genomeId)
    {
        CreatureDesc result;
        result._id = id;
        result._genomeId = genomeId;
        return result;
    }

    GenomeDesc createGenome(uint64_t id)
    {
        GenomeDesc result;
        result._id = id;
        return result;
    }

    // Two creatures built from the same template: both sets of cells carry the ids 1, 2, 3 in a chain.
    ContentDesc createTwinCreatures()
    {
        ContentDesc result;
        result._genomes = {createGenome(500)};
        for (uint64_t creatureId : {100, 200}) {
            result._creatures.push_back(createCreature(creatureId, 500));
            auto cell1 = createCell(1, creatureId);
            auto cell2 = createCell(2, creatureId);
            auto cell3 = createCell(3, creatureId);
            // The order of the two calls matters: cell 2 gets cell 1 as connection 0 and cell 3 as
            // connection 1, the positions that the tests read back. The wiring has to come before
            // the insertion, which copies the cells.
            connect(cell1, cell2);
            connect(cell2, cell3);
            result._objects.insert(result._objects.end(), {cell1, cell2, cell3});
        }
        return result;
    }

    // Compares entry by entry, because the list order is the angular order. ASSERT_EQ returns from
    // this helper when the sizes differ, which keeps the loop within both lists, but the calling
    // test carries on.
    void expectConnections(std::vector<ConnectionDesc> const& expected, std::vector<ConnectionDesc> const& actual)
    {
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i]._objectId, actual[i]._objectId) << i;
            EXPECT_NEAR(expected[i]._distance, actual[i]._distance, 0.001f) << i;
            EXPECT_NEAR(expected[i]._angleFromPrevious, actual[i]._angleFromPrevious, 0.01f) << i;
        }
    }

    // The fallback text matches none of the expected messages, so a missing exception fails the
    // comparison readably. Exceptions other than KivoException pass through, so lookups that throw
    // std::out_of_range are tested without this helper.
    template <typename Function>
    std::string checkMessageOf(Function const& function)
    {
        try {
            function();
        } catch (KivoException const& exception) {
            return exception.what();
        }
        return "no exception";
    }
}

TEST(ContentDescTests, renumberingResolvesSharedIdsWithinEachCreature)
{
    auto content = createTwinCreatures();
    auto before = content;
    content.makeIdsUnique();

    ASSERT_TRUE(content.hasUniqueIds());
    for (size_t i = 0; i < content._objects.size(); ++i) {
        EXPECT_NE(before._objects[i]._id, content._objects[i]._id);
    }
    // The chain of each creature is kept: position k of a creature is connected to the renumbered positions
    // that it was connected to before.
    for (size_t creatureIndex = 0; creatureIndex < 2; ++creatureIndex) {
        // The cells were appended three at a time, so creature 0 owns the indices 0 to 2 and
        // creature 1 the indices 3 to 5. Comparing within one block shows that a reference to the
        // shared id 2 ends at the cell of the same creature and not at its twin.
        auto const* cells = &content._objects[creatureIndex * 3];
        auto newCreatureId = content._creatures[creatureIndex]._id;
        EXPECT_EQ((std::vector<uint64_t>{cells[1]._id}), std::vector<uint64_t>{cells[0]._connections[0]._objectId});
        EXPECT_EQ(cells[0]._id, cells[1]._connections[0]._objectId);
        EXPECT_EQ(cells[2]._id, cells[1]._connections[1]._objectId);
        EXPECT_EQ(cells[1]._id, cells[2]._connections[0]._objectId);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(newCreatureId, cells[k].getCellRef()._creatureId);
        }
    }
    // Both creatures referred to genome 500, so both have to follow it to its one new id.
    EXPECT_EQ(content._genomes[0]._id, content._creatures[0]._genomeId);
    EXPECT_EQ(content._genomes[0]._id, content._creatures[1]._genomeId);
    EXPECT_NE(500, content._genomes[0]._id);
}

TEST(ContentDescTests, renumberingFailsWhereASharedIdCannotBeResolved)
{
    auto content = createTwinCreatures();
    auto freeObject = createSolid(50);
    // Id 2 is held by one cell of each creature. A solid belongs to no creature that could decide
    // between them, so the reference is ambiguous and the call has to fail instead of picking one.
    freeObject._connections.push_back(ConnectionDesc{2, 1.0f, 360.0f});
    content._objects.push_back(freeObject);
    EXPECT_EQ("CHECK failed with expression: !nonUnique", checkMessageOf([&] { content.makeIdsUnique(); }));
}

TEST(ContentDescTests, renumberingKeepsReferencesToEntitiesOutsideTheContent)
{
    ContentDesc content;
    content._genomes = {createGenome(7)};
    auto creature = createCreature(10, 7);
    // The ids 999, 4242 and 888 name entities that the content does not hold. There is no new id
    // to map them to, so they must survive unchanged, while the reference to creature 10, which is
    // present, has to follow.
    creature._ancestorId = 999;
    content._creatures = {creature};
    auto cell = createCell(1, 10);
    cell._connections.push_back(ConnectionDesc{4242, 1.0f, 360.0f});
    auto foreignCell = createCell(2, 888);
    content._objects = {cell, foreignCell};

    content.makeIdsUnique();

    EXPECT_EQ(4242, content._objects[0]._connections[0]._objectId);
    EXPECT_EQ(content._creatures[0]._id, content._objects[0].getCellRef()._creatureId);
    EXPECT_EQ(888, content._objects[1].getCellRef()._creatureId);
    EXPECT_EQ(std::optional<uint64_t>(999), content._creatures[0]._ancestorId);
}

TEST(ContentDescTests, renumberingRewritesAncestorsConstructorsAndSpawningPoints)
{
    ContentDesc content;
    content._genomes = {createGenome(7)};
    auto parent = createCreature(10, 7);
    auto child = createCreature(11, 7);
    child._ancestorId = 10;
    content._creatures = {parent, child};

    SpawningPointDesc spawningPoint;
    spawningPoint._id = 300;
    spawningPoint._genomes = {SpawningPointGenomeDesc{._genome = createGenome(301)}};
    content._spawningPoints = {spawningPoint};

    auto seed = createCell(1, 10);
    seed.getCellRef()._constructor = ConstructorDesc();
    seed.getCellRef()._constructor->_spawningPointId = 300;
    // Id 2 belongs to a cell that comes later in the list, so rewriting this reference cannot
    // depend on the referenced object having been visited before.
    seed.getCellRef()._constructor->_lastConstructedCellId = 2;
    auto built = createCell(2, 10);
    content._objects = {seed, built};
    EnergyDesc energy;
    // The energy shares id 1 with the seed cell on purpose: they are different kinds, so this is
    // no conflict, and the energy still gets a new id.
    energy._id = 1;
    content._energies = {energy};

    content.makeIdsUnique();

    auto const& constructor = *content._objects[0].getCellRef()._constructor;
    EXPECT_EQ(content._objects[1]._id, constructor._lastConstructedCellId);
    EXPECT_EQ(content._spawningPoints[0]._id, constructor._spawningPointId);
    EXPECT_EQ(content._creatures[0]._id, content._creatures[1]._ancestorId);
    EXPECT_NE(300, content._spawningPoints[0]._id);
    // The genome embedded in the spawning point is renumbered too, although it is not part of
    // _genomes.
    EXPECT_NE(301, content._spawningPoints[0]._genomes[0]._genome._id);
    EXPECT_NE(1, content._energies[0]._id);
}

TEST(ContentDescTests, renumberingDrawsObjectIdsInTheOrderOfTheOldIds)
{
    ContentDesc content;
    // Ascending old ids 10, 20, 30 visit the indices 1, 2, 0, so the new ids must grow in that
    // sequence and not in list order.
    content._objects = {createSolid(30), createSolid(10), createSolid(20)};
    content.makeIdsUnique();
    EXPECT_LT(content._objects[1]._id, content._objects[2]._id);
    EXPECT_LT(content._objects[2]._id, content._objects[0]._id);
}

TEST(ContentDescTests, renumberingHandlesDuplicatedCreaturesAndMissingGenomes)
{
    {
        ContentDesc content;
        content._genomes = {createGenome(7)};
        auto descendant = createCreature(12, 7);
        // Two creatures hold id 10, so the ancestor is ambiguous. This reference is dropped
        // instead of raising an error.
        descendant._ancestorId = 10;
        content._creatures = {createCreature(10, 7), createCreature(10, 7), descendant};
        content.makeIdsUnique();
        EXPECT_FALSE(content._creatures[2]._ancestorId.has_value());
    }
    {
        ContentDesc content;
        content._genomes = {createGenome(7)};
        content._creatures = {createCreature(10, 7), createCreature(10, 7)};
        // The same ambiguity is fatal for a cell: its reference to the duplicated creature 10
        // makes the call fail.
        content._objects = {createCell(1, 10)};
        EXPECT_EQ(
            "CHECK failed with expression: !nonUniqueCreatureIds.contains(object.getCellRef()._creatureId)", checkMessageOf([&] { content.makeIdsUnique(); }));
    }
    {
        ContentDesc content;
        content._genomes = {createGenome(7)};
        // Unlike an unknown ancestor, an unknown genome is not tolerated: the creature asks for 8
        // while the content holds 7.
        content._creatures = {createCreature(10, 8)};
        EXPECT_EQ("CHECK failed with expression: oldToNewGenomeId.contains(creature._genomeId)", checkMessageOf([&] { content.makeIdsUnique(); }));
    }
    {
        ContentDesc content;
        content._genomes = {createGenome(7), createGenome(7)};
        content._creatures = {createCreature(10, 7)};
        EXPECT_EQ("CHECK failed with expression: !nonUniqueGenomeIds.contains(creature._genomeId)", checkMessageOf([&] { content.makeIdsUnique(); }));
    }
}

TEST(ContentDescTests, uniqueIdsAreCheckedPerKind)
{
    struct UniqueCase
    {
        std::string name;
        ContentDesc content;
        bool expected;
    };
    ContentDesc objectAndEnergy;
    objectAndEnergy._objects = {createSolid(5)};
    EnergyDesc energy;
    energy._id = 5;
    objectAndEnergy._energies = {energy};

    ContentDesc twoGenomes;
    twoGenomes._genomes = {createGenome(9), createGenome(9)};

    ContentDesc twoObjects;
    twoObjects._objects = {createSolid(5), createSolid(5)};

    ContentDesc twoSpawningPoints;
    twoSpawningPoints._spawningPoints = {SpawningPointDesc().id(3), SpawningPointDesc().id(3)};

    ContentDesc sharedInsideSpawningPoints;
    SpawningPointDesc spawningPoint;
    // Both nested genomes have id 9, yet the content counts as unique. A true result of
    // hasUniqueIds therefore says nothing about genomes inside spawning points.
    spawningPoint._genomes = {SpawningPointGenomeDesc{._genome = createGenome(9)}, SpawningPointGenomeDesc{._genome = createGenome(9)}};
    sharedInsideSpawningPoints._spawningPoints = {spawningPoint};

    for (auto const& [name, content, expected] : std::vector<UniqueCase>{
             {"object and energy share an id", objectAndEnergy, true},
             {"two genomes share an id", twoGenomes, false},
             {"two objects share an id", twoObjects, false},
             {"two spawning points share an id", twoSpawningPoints, false},
             {"genomes inside spawning points are not checked", sharedInsideSpawningPoints, true},
             {"empty content", ContentDesc(), true},
         }) {
        EXPECT_EQ(expected, content.hasUniqueIds()) << name;
    }
}

TEST(ContentDescTests, emptinessIgnoresCreaturesAndGenomes)
{
    ContentDesc content;
    // A content may hold creatures and genomes and still be reported as empty, so isEmpty must not
    // be read as "nothing stored".
    content._creatures = {createCreature(1, 2)};
    content._genomes = {createGenome(2)};
    EXPECT_TRUE(content.isEmpty());

    content._energies = {EnergyDesc()};
    EXPECT_FALSE(content.isEmpty());

    content.clear();
    EXPECT_EQ(ContentDesc(), content);
}

TEST(ContentDescTests, addingAppendsAndRenumbersOnRequest)
{
    auto content = createTwinCreatures();
    auto addition = createTwinCreatures();

    auto plain = content;
    // Without renumbering the addition is appended as it is: 6 + 6 objects with its first one at
    // index 6, and two genomes that both come from id 500.
    plain.add(addition, false);
    EXPECT_EQ(12, plain._objects.size());
    EXPECT_EQ(addition._objects[0], plain._objects[6]);
    EXPECT_EQ(2, plain._genomes.size());

    // The chained call extends the same content because add returns a reference to it: 6 + 6 + 6
    // objects and 2 + 2 + 2 creatures.
    content.add(addition, true).add(addition, true);
    EXPECT_EQ(18, content._objects.size());
    EXPECT_EQ(6, content._creatures.size());
    // The appended parts do not collide with each other.
    ContentDesc appendedParts;
    // The first 6 objects, 2 creatures and 1 genome are left out, because the twins present from
    // the start were built with the shared ids 1 to 3 and would spoil the check.
    appendedParts._objects.assign(content._objects.begin() + 6, content._objects.end());
    appendedParts._creatures.assign(content._creatures.begin() + 2, content._creatures.end());
    EXPECT_EQ(3, content._genomes.size());
    appendedParts._genomes.assign(content._genomes.begin() + 1, content._genomes.end());
    EXPECT_TRUE(appendedParts.hasUniqueIds());
    // Genome 1 and creature 2 are the first appended ones, so the link between them was renumbered
    // together.
    EXPECT_EQ(content._genomes[1]._id, content._creatures[2]._genomeId);
}

TEST(ContentDescTests, addingACreatureLinksCellsCreatureAndGenome)
{
    ContentDesc content;
    auto genome = createGenome(40);
    auto creature = createCreature(41, 0);
    // Cells and creatures come in with 0 as creature and genome id; the call fills in both links
    // and sets _numCells from the number of cells passed, here 2 and then 1. Genome 40 is passed
    // twice but stored once.
    content.addCreature({createCell(1, 0), createCell(2, 0)}, creature, genome);
    content.addCreature({createCell(3, 0)}, createCreature(42, 0), genome);

    EXPECT_EQ(1, content._genomes.size());
    ASSERT_EQ(2, content._creatures.size());
    EXPECT_EQ(41, content._creatures[0]._id);
    EXPECT_EQ(40, content._creatures[0]._genomeId);
    EXPECT_EQ(2, content._creatures[0]._numCells);
    EXPECT_EQ(1, content._creatures[1]._numCells);
    EXPECT_EQ(41, content._objects[1].getCellRef()._creatureId);
    EXPECT_EQ(42, content._objects[2].getCellRef()._creatureId);

    ContentDesc failing;
    // The solid in second position fails the check after the genome, the creature and the first
    // cell have been stored. Nothing is rolled back, so a caller that catches the exception is
    // left with a partial creature.
    EXPECT_EQ("CHECK failed with expression: object.getObjectType() == ObjectType_Cell", checkMessageOf([&] {
                  failing.addCreature({createCell(1, 0), createSolid(2), createCell(3, 0)}, creature, genome);
              }));
    EXPECT_EQ(1, failing._genomes.size());
    EXPECT_EQ(1, failing._creatures.size());
    EXPECT_EQ(1, failing._objects.size());
}

TEST(ContentDescTests, lookupsFindByIdWithAndWithoutCache)
{
    ContentDesc content;
    // Two objects share id 6, and the lookup has to yield the first of them, index 1, on both
    // paths.
    content._objects = {createSolid(5), createSolid(6), createSolid(6)};
    content._objects[2]._color = 3;
    content._creatures = {createCreature(7, 8)};
    content._genomes = {createGenome(8)};
    auto cache = content.createCache();

    // An empty cache stands for a lookup without cache. Addresses are compared to prove that the
    // returned reference points into the content and not to a copy.
    for (auto const& usedCache : {ContentDescCache(), cache}) {
        EXPECT_EQ(&content._objects[1], &content.getObjectRef(6, usedCache));
        EXPECT_EQ(&content._creatures[0], &content.getCreatureRef(7, usedCache));
        EXPECT_EQ(&content._genomes[0], &content.getGenomeRef(8, usedCache));
        EXPECT_EQ("CHECK failed with expression: false", checkMessageOf([&] { content.getObjectRef(99, usedCache); }));
        EXPECT_EQ("CHECK failed with expression: false", checkMessageOf([&] { content.getCreatureRef(99, usedCache); }));
    }
    // Missing genomes are tested outside the loop because the failure depends on the cache:
    // without one a CHECK fails, with a filled one std::out_of_range is thrown. Its text is the
    // wording of the standard library and differs between implementations.
    EXPECT_EQ("CHECK failed with expression: false", checkMessageOf([&] { content.getGenomeRef(99); }));
    try {
        content.getGenomeRef(99, cache);
        FAIL() << "no exception";
    } catch (std::out_of_range const& exception) {
        EXPECT_EQ(std::string("invalid unordered_map<K, T> key"), exception.what());
    }

    // Removing both objects with id 6 leaves one object, while the cache was built for three. The
    // outdated cache must lead to an exception, so a new one is needed after objects are removed.
    content._objects.pop_back();
    content._objects.pop_back();
    EXPECT_THROW(content.getObjectRef(6, cache), std::out_of_range);
}

TEST(ContentDescTests, connectionsAreInsertedInAngularOrder)
{
    ContentDesc content;
    content._objects = {
        createSolid(1, {0, 0}),
        createSolid(2, {0, -2}),  // up: 0 degrees
        createSolid(3, {2, 0}),   // right: 90 degrees
        createSolid(4, {0, 3}),   // down: 180 degrees
        createSolid(5, {1, -1}),  // 45 degrees
    };

    auto const& center = content._objects[0];
    content.addConnection(1, 2);
    // A single connection spans the full circle.
    expectConnections({{2, 2.0f, 360.0f}}, center._connections);
    expectConnections({{1, 2.0f, 360.0f}}, content._objects[1]._connections);

    content.addConnection(1, 3);
    // An angle is the gap to the previous entry, and that of the first entry closes the circle
    // from the last one. Object 3 at 90 degrees leaves 360 - 90 = 270 for the first entry, so the
    // sum stays 360.
    expectConnections({{2, 2.0f, 270.0f}, {3, 2.0f, 90.0f}}, center._connections);

    // The gap from 90 to 360 is closed by the first entry, so the new one goes to the end.
    content.addConnection(1, 4, content.createCache());
    expectConnections({{2, 2.0f, 180.0f}, {3, 2.0f, 90.0f}, {4, 3.0f, 90.0f}}, center._connections);

    // Object 5 falls between the entries for 2 and 3 and splits their gap of 90 into 45 and 45.
    // Its distance is the root of 1 + 1, about 1.41421.
    content.addConnection(1, 5);
    expectConnections({{2, 2.0f, 180.0f}, {5, 1.41421f, 45.0f}, {3, 2.0f, 45.0f}, {4, 3.0f, 90.0f}}, center._connections);
}

TEST(ContentDescTests, connectingAFullObjectFails)
{
    ContentDesc content;
    content._objects = {createSolid(1, {0, 0})};
    for (uint64_t id = 2; id <= 8; ++id) {
        // The ids 2 to 8 give directions from 80 to 320 degrees in steps of 40, so no two
        // neighbours share an angle.
        content._objects.push_back(createSolid(id, Math::unitVectorOfAngle(static_cast<float>(id) * 40.0f)));
    }
    // Six connections fill object 1, and object 8 is left over as the seventh neighbour.
    for (uint64_t id = 2; id <= 7; ++id) {
        content.addConnection(1, id);
    }
    auto before = content;
    // The full object comes first here, so the check fails before either side is changed and the
    // content still equals its copy.
    EXPECT_EQ("CHECK failed with expression: object._connections.size() < MAX_OBJECT_CONNECTIONS", checkMessageOf([&] { content.addConnection(1, 8); }));
    EXPECT_EQ(before, content);

    // The second direction fails after the first one has been inserted.
    EXPECT_ANY_THROW(content.addConnection(8, 1));
    // The failed call leaves a one-sided link: object 8 lists object 1, which keeps its six
    // entries.
    EXPECT_TRUE(content.getObjectRef(8).isConnectedTo(1));
    EXPECT_EQ(6, content.getObjectRef(1)._connections.size());
}

TEST(WorldSpaceTests, positionsWrapAroundAndKeepTheirFraction)
{
    WorldSpace space({1000, 500});
    struct PositionCase
    {
        RealVector2D input;
        RealVector2D expected;
    };
    // A coordinate equal to the world size wraps to 0. Values several worlds away are brought back
    // as well: 2500.5 - 2000 = 500.5 and -1250.25 + 1500 = 249.75.
    for (auto const& [input, expected] : std::vector<PositionCase>{
             {{1000.25f, 10}, {0.25f, 10}},
             {{-1.5f, 10}, {998.5f, 10}},
             {{-0.5f, 10}, {999.5f, 10}},
             {{1000.0f, 500.0f}, {0, 0}},
             {{999.75f, 499.5f}, {999.75f, 499.5f}},
             {{2500.5f, -1250.25f}, {500.5f, 249.75f}},
         }) {
        auto result = space.correctPosition(input);
        EXPECT_FLOAT_EQ(expected.x, result.x) << input.x;
        EXPECT_FLOAT_EQ(expected.y, result.y) << input.y;
    }
}

TEST(WorldSpaceTests, periodicOffsetMovesToTheNearestImage)
{
    WorldSpace space({1000, 1000});
    struct OffsetCase
    {
        RealVector2D p;
        RealVector2D q;
        RealVector2D expected;
    };
    // The expected offset is added to q and consists of whole world sizes per axis. For p.x = 10
    // and q.x = 990 it is -1000, which puts q at -10, 20 away instead of 980. In the last case q
    // lies outside the world and needs three sizes: 2995 - 3000 = -5, 10 away from 5.
    for (auto const& [p, q, expected] : std::vector<OffsetCase>{
             {{10, 10}, {990, 20}, {-1000, 0}},
             {{990, 500}, {10, 500}, {1000, 0}},
             {{10, 10}, {20, 20}, {0, 0}},
             {{500, 5}, {500, 2995}, {0, -3000}},
         }) {
        auto result = space.periodicOffset(p, q);
        EXPECT_EQ(expected, result) << p.x << "," << p.y << " / " << q.x << "," << q.y;
    }
}
