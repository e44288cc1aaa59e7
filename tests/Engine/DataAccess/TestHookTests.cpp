/*
 * Exercises the test-only entry points of TestKernelsService: the validity check of the whole
 * world, two ways of connecting objects, the removal of unreachable genes and the mutation. The
 * tests describe a small world on the host, write it to the device and then call a hook on _data.
 * Hooks that change the world are followed by synchronize() before readAll() fetches the result.
 * Objects are addressed by their ids, and a hook that gets an id nobody has must leave the world
 * as it was.
 */
#include <limits>

#include <gtest/gtest.h>

#include "DataAccessTestWorld.h"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "Engine/Impl/TestKernelsService.h"
#include "RichWorld.h"

namespace
{
    ObjectDesc createObject(uint64_t id, RealVector2D pos)
    {
        ObjectDesc result(false);
        result._id = id;
        result._pos = pos;
        result._type = SolidDesc{1.0f};
        return result;
    }

    ContentDesc createPair(RealVector2D pos1, RealVector2D pos2, bool connected = true)
    {
        // The ids are fixed at 1 and 2, so that the tests can name both ends in hook calls and
        // look them up after reading back.
        ContentDesc result;
        result._objects = {createObject(1, pos1), createObject(2, pos2)};
        if (connected) {
            result.addConnection(1, 2);
        }
        return result;
    }

    // The parts refer to each other by id: cell 30 belongs to creature 20, which uses genome 10.
    // Of the three genes only gene 0 has a constructor, and that one builds gene 1. Nothing leads
    // to gene 2, so removing the unreachable genes must leave 3 - 1 = 2.
    ContentDesc createCreatureWorld()
    {
        ContentDesc result;
        GenomeDesc genome;
        genome._id = 10;
        genome._genes.resize(3);
        for (auto& gene : genome._genes) {
            gene._nodes.resize(1);
        }
        genome._genes[0]._nodes[0]._constructor = ConstructorGenomeDesc{30, 1, 0, ProvideEnergy_CellOnly, false, 1, 1};
        result._genomes = {genome};
        CreatureDesc creature;
        creature._id = 20;
        creature._genomeId = 10;
        result._creatures = {creature};
        ObjectDesc cell(false);
        cell._id = 30;
        cell._pos = {10, 10};
        CellDesc cellDesc;
        cellDesc._creatureId = 20;
        cell._type = cellDesc;
        result._objects = {cell};
        return result;
    }
}

class TestHookTests : public DataAccessTestWorld
{
protected:
    void SetUp() override
    {
        DataAccessTestWorld::SetUp();
        TestKernelsService::get().init();
    }

    void TearDown() override
    {
        TestKernelsService::get().shutdown();
        DataAccessTestWorld::TearDown();
    }

    bool isDataValid() { return TestKernelsService::get().testOnly_isDataValid(_settings, _data); }
};

TEST_F(TestHookTests, emptyAndRichWorldsAreValid)
{
    EXPECT_TRUE(isDataValid());
    write(createRichWorld());
    EXPECT_TRUE(isDataValid());
}

TEST_F(TestHookTests, invalidCellEnergyMakesTheWorldInvalid)
{
    // NaN fails every ordered comparison, so a plain test for negative values would let it pass.
    // The world is cleared in each round, as a bad cell left from the round before would make the
    // result meaningless.
    for (auto rawEnergy : {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        clear();
        auto world = createCreatureWorld();
        world._objects.front().getCellRef()._rawEnergy = rawEnergy;
        write(world);
        EXPECT_FALSE(isDataValid()) << rawEnergy;
    }
}

TEST_F(TestHookTests, connectionLengthIsCheckedAcrossTheBorder)
{
    struct Case
    {
        float x2;
        bool valid;
    };
    // Measured directly, the second pair is closer (85.99 instead of 86), yet only that one is too
    // long. This shows that the check takes the way across the border, and that the limit lies
    // between the two cases.
    for (auto const& testCase : {Case{7.0f, true}, Case{7.01f, false}}) {
        clear();
        write(createPair({93, 10}, {testCase.x2, 10}));
        EXPECT_EQ(testCase.valid, isDataValid()) << testCase.x2;
    }
}

TEST_F(TestHookTests, oneSidedConnectionMakesTheWorldInvalid)
{
    auto world = createPair({10, 10}, {11, 10}, false);
    // Written by hand because only object 1 may list the other one; the list of object 2 stays
    // empty.
    world._objects[0]._connections = {{2, 1, 360}};
    write(world);
    EXPECT_FALSE(isDataValid());
}

TEST_F(TestHookTests, createConnectionJoinsTwoObjectsAndIgnoresUnknownIds)
{
    write(createPair({10, 10}, {11, 10}, false));
    auto& hooks = TestKernelsService::get();
    // The unknown id comes first, while the list of object 1 is still empty and any added
    // connection would show.
    hooks.testOnly_createConnection(_settings, _data, 1, 99);
    synchronize();
    EXPECT_TRUE(readAll().getObjectRef(1)._connections.empty());

    hooks.testOnly_createConnection(_settings, _data, 1, 2);
    synchronize();
    auto world = readAll();
    EXPECT_TRUE(world.getObjectRef(1).isConnectedTo(2));
    EXPECT_TRUE(world.getObjectRef(2).isConnectedTo(1));
    EXPECT_TRUE(isDataValid());
}

TEST_F(TestHookTests, createConnectionWithAbsoluteAnglesUsesTheGivenDistance)
{
    write(createPair({10, 10}, {11, 10}, false));
    // The objects are 1 apart, so a stored distance of 1.5 can only come from the argument.
    TestKernelsService::get().testOnly_createConnectionWithAbsAngle(_settings, _data, 1, 2, 1.5f, 90, 270);
    synchronize();
    auto world = readAll();
    ASSERT_EQ(1, world.getObjectRef(1)._connections.size());
    EXPECT_EQ(1.5f, world.getObjectRef(1)._connections.front()._distance);
    EXPECT_EQ(1.5f, world.getObjectRef(2)._connections.front()._distance);
}

TEST_F(TestHookTests, unreachableGenesAreRemovedFromTheRequestedCreature)
{
    write(createCreatureWorld());
    // The creature is requested through the id of its cell, 30, and not through its own id, 20.
    TestKernelsService::get().testOnly_removeUnreachableGenesFromRoot(_settings, _data, 30);
    synchronize();
    EXPECT_EQ(2, readAll()._genomes.front()._genes.size());

    TestKernelsService::get().testOnly_removeUnreachableGenesFromRoot(_settings, _data, 99);
    synchronize();
    EXPECT_EQ(2, readAll()._genomes.front()._genes.size());
}

TEST_F(TestHookTests, mutationChangesOnlyTheGenomeOfTheRequestedCreature)
{
    // This description stays on the host as the reference for both comparisons below.
    auto world = createCreatureWorld();
    auto& rates = world._genomes.front()._mutationRates;
    rates._neuronMutation1 = {1, 0.5f, 0.5f, 0};
    world._genomes.front()._applyMetaMutations = false;
    write(world);
    SimulationStatistics statistics;
    statistics.init();

    TestKernelsService::get().testOnly_mutate(_settings, _data, statistics, 99);
    synchronize();
    EXPECT_EQ(world._genomes.front(), readAll()._genomes.front());

    TestKernelsService::get().testOnly_mutate(_settings, _data, statistics, 30);
    synchronize();
    auto mutated = readAll()._genomes.front();
    EXPECT_NE(world._genomes.front()._genes, mutated._genes);
    EXPECT_TRUE(isDataValid());
    // The checks above are EXPECTs, which do not leave the test when they fail, so this release is
    // still reached.
    statistics.free();
}
