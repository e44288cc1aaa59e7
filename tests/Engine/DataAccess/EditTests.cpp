/*
 * Runs the edit kernels on a small world in device memory and compares the world read back with
 * the expected result. A typical test writes a world, selects objects, calls an edit, synchronizes
 * and reads everything again. The selection is kept in the simulation data between calls, so one
 * selection can serve several edits until it is replaced or removed. Many edits take a flag that
 * extends them from the selected objects to the whole connected body. Cuts and forces work on a
 * stroke and need no selection.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "DataAccessTestWorld.h"
#include "Engine/Impl/DescConverterService.h"
#include "Engine/Impl/EditKernelsService.h"
#include "Engine/Impl/SelectionKernelsService.h"
#include "Engine/Impl/TOTransfer.h"
#include "RichWorld.h"

namespace
{
    ObjectDesc createObject(uint64_t id, RealVector2D pos, ObjectTypeDesc type = SolidDesc{1.0f})
    {
        ObjectDesc result(false);
        result._id = id;
        result._pos = pos;
        result._type = type;
        return result;
    }

    // Positions are compared in the periodic 100 x 80 world, where 0 and 100 are the same x.
    float periodicDifference(float a, float b, float size)
    {
        // The remainder lies between -size and size and keeps the sign of a - b; the branches
        // bring it to the shorter way round. For 0.5 and 99.5 in a width of 100 it is -99, which
        // becomes 1.
        auto difference = std::fmod(a - b, size);
        if (difference > size / 2) {
            difference -= size;
        } else if (difference < -size / 2) {
            difference += size;
        }
        return difference;
    }

    // Also used for velocities: they are tiny compared with half the world size, so the wrapping
    // leaves their differences unchanged.
    void expectNear(RealVector2D const& expected, RealVector2D const& actual, char const* what)
    {
        EXPECT_NEAR(0, periodicDifference(expected.x, actual.x, 100), 1e-3f) << what << ": x = " << actual.x;
        EXPECT_NEAR(0, periodicDifference(expected.y, actual.y, 80), 1e-3f) << what << ": y = " << actual.y;
    }

    // A missing connection yields -1, which cannot equal a real distance, so a comparison with the
    // expected length fails as well when the partner is gone.
    float connectionDistance(ObjectDesc const& object, uint64_t partnerId)
    {
        for (auto const& connection : object._connections) {
            if (connection._objectId == partnerId) {
                return connection._distance;
            }
        }
        return -1;
    }
}

// A connected pair 1-2 (selected with point selection at 1 where the tests select), a connected pair 3-4
// far away and an energy particle 5.
class EditTests : public DataAccessTestWorld
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the edit service starts and ends
        // while the simulation data exists.
        DataAccessTestWorld::SetUp();
        EditKernelsService::get().init();
    }

    void TearDown() override
    {
        EditKernelsService::get().shutdown();
        DataAccessTestWorld::TearDown();
    }

    // The partners lie 1 apart by default, and also when the first pair is placed at 99.5 and 0.5
    // on both sides of the border. Pair 3-4 serves as the control that an edit should leave alone.
    ContentDesc createWorld(RealVector2D pos1 = {20, 20}, RealVector2D pos2 = {21, 20})
    {
        ContentDesc world;
        world._objects = {createObject(1, pos1), createObject(2, pos2), createObject(3, {60, 60}), createObject(4, {61, 60})};
        world.addConnection(1, 2);
        world.addConnection(3, 4);
        EnergyDesc energy;
        energy._id = 5;
        energy._pos = {70, 20};
        energy._energy = 2;
        world._energies = {energy};
        return world;
    }

    // The default radius of 0.3 is smaller than the spacing of 1, so a point selection at object 1
    // misses object 2. Changes to object 2 then show that an edit followed the connections.
    void selectAt(RealVector2D pos, float radius = 0.3f)
    {
        SelectionKernelsService::get().setSelection(_settings, _data, {{pos.x, pos.y}, radius});
        synchronize();
    }

    void selectArea(RealVector2D start, RealVector2D end)
    {
        SelectionKernelsService::get().setSelectionInArea(_settings, _data, {{start.x, start.y}, {end.x, end.y}});
        synchronize();
    }

    // The device block gets the capacities of the host block, so the copy fits whatever the
    // converter allocated.
    TOs toDevice(DataTO const& hostTO)
    {
        auto deviceTO = _toProvider->provideDataTO(hostTO.capacities);
        copyTOsHostToDevice(deviceTO, hostTO);
        return deviceTO;
    }

    EditKernelsService& _edit = EditKernelsService::get();
};

namespace
{
    // With includeClusters set, the update also reaches objects connected to the selected ones;
    // without it, just the selected ones. The other fields keep their defaults, so each helper
    // changes one quantity.
    ShallowUpdateSelectionData update(bool includeClusters)
    {
        ShallowUpdateSelectionData result;
        result.includeClusters = includeClusters;
        return result;
    }

    ShallowUpdateSelectionData move(RealVector2D delta)
    {
        auto result = update(true);
        result.positionDelta = delta;
        return result;
    }

    ShallowUpdateSelectionData rotate(float angle)
    {
        auto result = update(true);
        result.angleDelta = angle;
        return result;
    }
}

TEST_F(EditTests, moveShiftsTheSelectedBodyAcrossTheBorderAndLeavesTheRest)
{
    write(createWorld());
    selectAt({20, 20});
    // Object 1 goes from 20 to -0.5, which wraps to 99.5, while object 2 goes from 21 to 0.5 and
    // needs no wrap. The pair ends up on both sides of the border and must stay connected.
    _edit.shallowUpdateSelectedObjects(_settings, _data, move({-20.5f, 0}));
    synchronize();

    auto world = readAll();
    expectNear({99.5f, 20}, world.getObjectRef(1)._pos, "object 1");
    expectNear({0.5f, 20}, world.getObjectRef(2)._pos, "object 2");
    expectNear({60, 60}, world.getObjectRef(3)._pos, "object 3");
    EXPECT_TRUE(world.getObjectRef(1).isConnectedTo(2));
}

TEST_F(EditTests, velocityOnlyUpdateSetsVelocitiesWithoutMovingOrReconnecting)
{
    write(createWorld());
    selectAt({20, 20});
    auto velocityUpdate = update(false);
    velocityUpdate.velocity = RealVector2D{0.5f, -0.25f};
    _edit.shallowUpdateSelectedObjects(_settings, _data, velocityUpdate);
    synchronize();

    auto world = readAll();
    EXPECT_EQ((RealVector2D{0.5f, -0.25f}), world.getObjectRef(1)._vel);
    EXPECT_EQ((RealVector2D{0, 0}), world.getObjectRef(2)._vel);  // mark 2 without clusters
    EXPECT_EQ((RealVector2D{20, 20}), world.getObjectRef(1)._pos);
    EXPECT_TRUE(world.getObjectRef(1).isConnectedTo(2));
}

TEST_F(EditTests, rotationTurnsASelectionThatStraddlesTheBorderAsOnePiece)
{
    // The centre of this pair is x = 0, the border itself; a plain mean of 99.5 and 0.5 would give
    // 50 and throw both objects across the world. Around the right centre, 90 degrees turn the
    // offset (-0.5, 0) of object 1 into (0, -0.5), hence y = 19.5.
    write(createWorld({99.5f, 20}, {0.5f, 20}));
    selectAt({99.5f, 20});

    _edit.shallowUpdateSelectedObjects(_settings, _data, rotate(90));
    synchronize();
    auto world = readAll();
    expectNear({0, 19.5f}, world.getObjectRef(1)._pos, "object 1 after 90 degrees");
    expectNear({0, 20.5f}, world.getObjectRef(2)._pos, "object 2 after 90 degrees");

    // Continues with the same selection from the turned position: 90 + 270 degrees is a full turn,
    // so both objects must be back where they started.
    _edit.shallowUpdateSelectedObjects(_settings, _data, rotate(270));
    synchronize();
    world = readAll();
    expectNear({99.5f, 20}, world.getObjectRef(1)._pos, "object 1 after a full turn");
    expectNear({0.5f, 20}, world.getObjectRef(2)._pos, "object 2 after a full turn");
}

TEST_F(EditTests, angularVelocityWithoutRotationSetsTangentialVelocities)
{
    write(createWorld());
    selectAt({20, 20});
    auto spin = update(true);
    // Equals one radian expressed in degrees. Both objects are 0.5 from the centre at x = 20.5, so
    // the tangential speed is 1 * 0.5 = 0.5, with opposite signs on the two sides.
    spin.angularVelocity = 180.0f / 3.14159265f;
    _edit.shallowUpdateSelectedObjects(_settings, _data, spin);
    synchronize();
    auto world = readAll();
    EXPECT_EQ((RealVector2D{20, 20}), world.getObjectRef(1)._pos);
    expectNear({0, -0.5f}, world.getObjectRef(1)._vel, "object 1");
    expectNear({0, 0.5f}, world.getObjectRef(2)._vel, "object 2");
}

TEST_F(EditTests, connectingJoinsCloseSelectedObjectsButNeverFluids)
{
    ContentDesc world;
    // Fluid object 3 is as close to object 1 as object 2 is, so its type is what keeps it
    // unconnected. Object 4 lies outside the selected area.
    world._objects = {createObject(1, {20, 20}), createObject(2, {21, 20}), createObject(3, {20, 21}, FluidDesc()), createObject(4, {40, 40})};
    write(world);
    selectArea({19, 19}, {22, 22});
    _edit.connectSelectedObjects(_settings, _data, true);
    synchronize();

    auto result = readAll();
    EXPECT_TRUE(result.getObjectRef(1).isConnectedTo(2));
    EXPECT_TRUE(result.getObjectRef(2).isConnectedTo(1));
    EXPECT_TRUE(result.getObjectRef(3)._connections.empty());
    EXPECT_TRUE(result.getObjectRef(4)._connections.empty());
}

TEST_F(EditTests, connectingNeverLinksDetachedWithAttachedObjects)
{
    ContentDesc world;
    world._objects = {createObject(1, {20, 20}), createObject(2, {21, 20})};
    write(world);
    selectAt({20, 20});
    // At this point just object 1 is selected, so it becomes detached and object 2 stays attached.
    // The area selection that follows takes in both, which leaves that difference as the reason
    // for not connecting them.
    _edit.setDetached(_settings, _data, true);
    selectArea({19, 19}, {22, 22});
    _edit.connectSelectedObjects(_settings, _data, true);
    synchronize();
    EXPECT_TRUE(readAll().getObjectRef(1)._connections.empty());
}

TEST_F(EditTests, cutRemovesTheCrossedConnectionOnBothSides)
{
    write(createWorld());
    // The vertical stroke at x = 20.5 crosses the line from (20, 20) to (21, 20). Each connection
    // is stored at both partners, so both entries have to disappear.
    _edit.cutConnections(_settings, _data, {20.5f, 19}, {20.5f, 21}, false, false);
    synchronize();
    auto world = readAll();
    EXPECT_TRUE(world.getObjectRef(1)._connections.empty());
    EXPECT_TRUE(world.getObjectRef(2)._connections.empty());
    EXPECT_TRUE(world.getObjectRef(3).isConnectedTo(4));
}

TEST_F(EditTests, flagAndColourEditsChangeOnlyTheSelectedObjects)
{
    struct Case
    {
        char const* name;
        // The service is passed in because a lambda without captures is needed for a plain
        // function pointer and cannot reach the fixture's members.
        void (*edit)(EditKernelsService&, GpuSettings const&, SimulationData const&);
        bool (*isChanged)(ObjectDesc const&);
    };
    Case const cases[] = {
        {"colour",
         [](EditKernelsService& edit, GpuSettings const& settings, SimulationData const& data) { edit.colorSelectedObjects(settings, data, 7, true); },
         [](ObjectDesc const& object) { return object._color == 7; }},
        {"sticky",
         [](EditKernelsService& edit, GpuSettings const& settings, SimulationData const& data) { edit.makeSticky(settings, data, true); },
         [](ObjectDesc const& object) { return object._sticky; }},
        {"static",
         [](EditKernelsService& edit, GpuSettings const& settings, SimulationData const& data) { edit.setStatic(settings, data, true, true); },
         [](ObjectDesc const& object) { return object._isStatic; }},
    };
    for (auto const& testCase : cases) {
        // Each case writes the same ids again, so the world of the previous case has to go first.
        clear();
        write(createWorld());
        selectAt({20, 20});
        testCase.edit(_edit, _settings, _data);
        synchronize();
        auto world = readAll();
        EXPECT_TRUE(testCase.isChanged(world.getObjectRef(1))) << testCase.name;
        // Object 2 was not hit by the selection; it changes because each edit in the table is
        // called with its cluster flag set.
        EXPECT_TRUE(testCase.isChanged(world.getObjectRef(2))) << testCase.name;
        EXPECT_FALSE(testCase.isChanged(world.getObjectRef(3))) << testCase.name;
    }
}

TEST_F(EditTests, stickinessAndStaticFlagAreClearedAgain)
{
    write(createWorld());
    selectAt({20, 20});
    // Flags are set and cleared with one synchronize at the end, so the clearing edits must see
    // what the setting edits did. The selection is the same throughout.
    _edit.makeSticky(_settings, _data, true);
    _edit.setStatic(_settings, _data, true, true);
    _edit.removeStickiness(_settings, _data, true);
    _edit.setStatic(_settings, _data, false, true);
    synchronize();
    auto world = readAll();
    auto const& object = world.getObjectRef(1);
    EXPECT_FALSE(object._sticky);
    EXPECT_FALSE(object._isStatic);
}

TEST_F(EditTests, removingWithoutClustersDeletesTheSelectedObjectAndItsConnections)
{
    write(createWorld());
    selectAt({20, 20});
    _edit.removeSelectedObjects(_settings, _data, false);
    synchronize();
    auto world = readAll();
    // Without clusters just object 1 goes. Object 2 stays but must lose its entry for the deleted
    // partner, as it would otherwise refer to an object that no longer exists.
    EXPECT_EQ(3, world._objects.size());
    EXPECT_TRUE(world.getObjectRef(2)._connections.empty());
    EXPECT_TRUE(world.getObjectRef(3).isConnectedTo(4));
}

TEST_F(EditTests, removingWithClustersDeletesWholeBodiesAndSelectedParticles)
{
    write(createWorld());
    selectArea({19, 19}, {71, 21});  // 1 and the particle; 2 through the rollout
    _edit.removeSelectedObjects(_settings, _data, true);
    synchronize();
    auto world = readAll();
    // The selected band from y = 19 to 21 contains the particle at (70, 20) but not the pair at y
    // = 60, so objects 3 and 4 are the two that remain.
    EXPECT_EQ(2, world._objects.size());
    EXPECT_TRUE(world._energies.empty());
}

TEST_F(EditTests, relaxationTakesTheCurrentDistanceAsRestDistance)
{
    auto world = createWorld();
    // The stored distance is changed on both sides to 2.5 while the objects lie 1 apart. Relaxing
    // has to overwrite both entries with 1.
    world._objects[0]._connections.front()._distance = 2.5f;
    world._objects[1]._connections.front()._distance = 2.5f;
    write(world);
    selectAt({20, 20});
    _edit.relaxSelectedObjects(_settings, _data, true);
    synchronize();
    auto result = readAll();
    EXPECT_FLOAT_EQ(1.0f, connectionDistance(result.getObjectRef(1), 2));
    EXPECT_FLOAT_EQ(1.0f, connectionDistance(result.getObjectRef(2), 1));
}

TEST_F(EditTests, relaxationTakesTheCurrentAnglesAsReferenceAngles)
{
    ContentDesc world;
    world._objects = {createObject(1, {20, 20}), createObject(2, {21, 20}), createObject(3, {20, 21}), createObject(4, {19, 20})};
    // Stored as three equal angles of 120, although the partners lie in the directions +x, +y and
    // -x. Each angle is measured from the previous partner, so the real values are 180 from object
    // 4 round to object 2, then 90 and 90, again 360 in total.
    world._objects[0]._connections = {{2, 1, 120}, {3, 1, 120}, {4, 1, 120}};
    for (size_t i = 1; i < 4; ++i) {
        world._objects[i]._connections = {{1, 1, 360}};
    }
    write(world);
    selectArea({18, 18}, {22, 22});
    _edit.relaxSelectedObjects(_settings, _data, true);
    synchronize();

    auto result = readAll();
    std::vector<float> angles;
    for (auto const& connection : result.getObjectRef(1)._connections) {
        angles.push_back(connection._angleFromPrevious);
    }
    // Stops the test if a connection is missing, because the lines below index three angles.
    ASSERT_EQ(3, angles.size());
    EXPECT_NEAR(180, angles[0], 1e-3f);
    EXPECT_NEAR(90, angles[1], 1e-3f);
    EXPECT_NEAR(90, angles[2], 1e-3f);
}

TEST_F(EditTests, forceActsOnNonStaticObjectsNearTheStroke)
{
    auto world = createWorld();
    world._objects[1]._isStatic = true;
    write(world);

    // Start and end of this stroke coincide, right on top of object 1. A stroke without length
    // must leave the velocity at zero.
    _edit.applyForce(_settings, _data, {{20, 20}, {20, 20}, {1, 0}, 5});
    synchronize();
    EXPECT_EQ((RealVector2D{0, 0}), readAll().getObjectRef(1)._vel);

    // The stroke runs along y = 20.5, so it passes objects 1 and 2 at a distance of 0.5. Object 2
    // stays at rest because it is static, object 3 because it is far away.
    _edit.applyForce(_settings, _data, {{10, 20.5f}, {30, 20.5f}, {1, 0}, 1});
    synchronize();
    auto result = readAll();
    EXPECT_EQ((RealVector2D{1, 0}), result.getObjectRef(1)._vel);
    EXPECT_EQ((RealVector2D{0, 0}), result.getObjectRef(2)._vel);
    EXPECT_EQ((RealVector2D{0, 0}), result.getObjectRef(3)._vel);
}

// A stroke far beyond the world acts where it lies in the world: the wrap of a distance to a point many world
// sizes away would lose every digit. 1e30 lies 40 beyond a multiple of the world's width of 100.
TEST_F(EditTests, strokesFarBeyondTheWorldActAtTheirPlaceInTheWorld)
{
    struct Case
    {
        float strokeX;
        bool reachesTheBody;
    };
    // -1e30 lies at x = 60 in the world, the mirror image of 40. That is the x of object 3, which
    // still stays untouched since the strokes end at y = 25 and the object is at y = 60.
    std::vector<Case> const cases{{40, true}, {1e30f, true}, {-1e30f, false}, {3.4e38f, false}};
    for (auto const& [strokeX, reachesTheBody] : cases) {
        SCOPED_TRACE(std::to_string(strokeX));
        clear();
        // The body is centred on x = 40, so a stroke there passes both objects at a distance of
        // 0.5 and crosses their connection.
        write(createWorld({39.5f, 20}, {40.5f, 20}));
        _edit.applyForce(_settings, _data, {{strokeX, 15}, {strokeX, 25}, {0, 1}, 1});
        _edit.cutConnections(_settings, _data, {strokeX, 19}, {strokeX, 21}, false, false);
        synchronize();
        auto world = readAll();
        // Comparing with the flag tests both directions: the stroke must have its effect where it
        // reaches the body and none where it does not.
        EXPECT_EQ(reachesTheBody, world.getObjectRef(1)._vel == (RealVector2D{0, 1}));
        EXPECT_EQ(reachesTheBody, world.getObjectRef(1)._connections.empty());
        EXPECT_EQ((RealVector2D{0, 0}), world.getObjectRef(3)._vel);
        EXPECT_TRUE(world.getObjectRef(3).isConnectedTo(4));
    }
}

TEST_F(EditTests, uniformVelocitiesGiveEverySelectedObjectTheMeanVelocity)
{
    auto world = createWorld();
    world._objects[0]._vel = {1, 0};
    world._objects[1]._vel = {0, 1};
    write(world);
    // Object 2 is not selected itself but counts as part of the cluster, both for the mean of (1,
    // 0) and (0, 1) and for receiving the result.
    selectAt({20, 20});
    _edit.uniformVelocities(_settings, _data, true);
    synchronize();
    auto result = readAll();
    EXPECT_EQ((RealVector2D{0.5f, 0.5f}), result.getObjectRef(1)._vel);
    EXPECT_EQ((RealVector2D{0.5f, 0.5f}), result.getObjectRef(2)._vel);
    EXPECT_EQ((RealVector2D{0, 0}), result.getObjectRef(3)._vel);
}

TEST_F(EditTests, changeReplacesTheObjectParticleOrSpawningPointWithTheSameId)
{
    auto world = createRichWorld();
    write(world);
    auto& converter = DescConverterService::get();

    // These are copies, so world keeps the original state for the comparisons at the end.
    auto object = world.getObjectRef(101);
    object._color = 9;
    object.getCellRef()._usableEnergy = 77;
    auto creature = world.getCreatureRef(2000);
    creature._generation = 55;
    // Converting a single object leaves out its connections, so the edit must keep those already
    // in the simulation. The comparison of the connections below depends on that.
    _edit.changeSimulationData(_settings, _data, toDevice(converter.convertObjectToTO({object, creature, world.getGenomeRef(1000)})));

    auto energy = world._energies.front();
    energy._energy = 42;
    energy._vel = {0.25f, -0.5f};
    _edit.changeSimulationData(_settings, _data, toDevice(converter.convertEnergyParticleToTO(energy)));

    auto point = world._spawningPoints.front();
    point._radius = 4;
    point._genomes.pop_back();
    _edit.changeSimulationData(_settings, _data, toDevice(converter.convertSpawningPointToTO(point)));
    synchronize();

    auto result = readAll();
    auto const& changedObject = result.getObjectRef(101);
    EXPECT_EQ(9, changedObject._color);
    EXPECT_EQ(77, changedObject.getCellRef()._usableEnergy);
    EXPECT_EQ(world.getObjectRef(101)._connections, changedObject._connections);
    EXPECT_EQ(55, result.getCreatureRef(2000)._generation);
    EXPECT_EQ(42, result._energies.front()._energy);
    EXPECT_EQ((RealVector2D{0.25f, -0.5f}), result._energies.front()._vel);
    // The order of the spawning points after reading is not assumed; the changed one is found by
    // its id.
    auto const& changedPoint = result._spawningPoints.front()._id == point._id ? result._spawningPoints.front() : result._spawningPoints.back();
    EXPECT_EQ(4, changedPoint._radius);
    ASSERT_EQ(1, changedPoint._genomes.size());
    EXPECT_EQ(point._genomes.front(), changedPoint._genomes.front());
    EXPECT_EQ(world.getObjectRef(100), result.getObjectRef(100));
}

TEST_F(EditTests, injectedGenomeReachesEachSelectedCreatureOnce)
{
    write(createRichWorld());
    selectArea({4.5f, 4.5f}, {9.5f, 5.5f});  // five cells of creature 2000
    GenomeDesc genome;
    genome._name = "injected";
    auto injected = _edit.injectGenome(_settings, _data, toDevice(DescConverterService::get().convertGenomeToTO(genome)));
    synchronize();
    // Counts creatures, not cells: the five selected cells share one creature, so the result is 1.
    EXPECT_EQ(1, injected);

    auto result = readAll();
    // The conversion gives the injected genome a new id, so the genome is looked up through the
    // creature that received it.
    auto const& receiverGenome = result.getGenomeRef(result.getCreatureRef(2000)._genomeId);
    EXPECT_EQ("injected", receiverGenome._name);
    // Creature 2001 lies outside the selection and keeps its reference to genome 1000.
    EXPECT_EQ(1000, result.getCreatureRef(2001)._genomeId);

    SelectionKernelsService::get().removeSelection(_settings, _data);
    // With no selection there is no receiver, and the call reports 0.
    EXPECT_EQ(0, _edit.injectGenome(_settings, _data, toDevice(DescConverterService::get().convertGenomeToTO(genome))));
}

TEST_F(EditTests, shallowDataMeasuresTheSelection)
{
    write(createWorld({99.5f, 20}, {0.5f, 20}));
    SelectionResult* result = nullptr;
    // The result lives in device memory, so it has to be read through readDeviceValue after
    // synchronizing. Both measurements use the same buffer, which shows that the second call
    // overwrites the first result.
    CudaMemoryManager::getInstance().acquireMemory(1, result);

    _edit.getSelectionShallowData(_settings, _data, result);
    synchronize();
    auto empty = readDeviceValue(result);
    EXPECT_EQ(0, empty.numObjects + empty.numClusterObjects + empty.numParticles);
    // An empty selection has no extent, so its bounds must read as 0 and not as leftover start
    // values of a minimum or maximum search.
    EXPECT_EQ(0, empty.boundsMin.x);
    EXPECT_EQ(0, empty.boundsMax.y);

    selectAt({99.5f, 20});
    _edit.getSelectionShallowData(_settings, _data, result);
    synchronize();
    auto selection = readDeviceValue(result);
    // The two counts differ: one object is selected directly, while the cluster count includes its
    // connected partner.
    EXPECT_EQ(1, selection.numObjects);
    EXPECT_EQ(2, selection.numClusterObjects);
    // The centre lies on the border and may be reported as x = 0 or x = 100; adding 100 and taking
    // the remainder maps both to 0.
    EXPECT_NEAR(0, std::fmod(selection.clusterPos.x + 100, 100.0f), 1e-3f);
    // The width has to be measured across the border: from 99.5 to 0.5 it is 1, whereas the raw
    // coordinates would give 99.
    EXPECT_NEAR(1, selection.clusterBoundsMax.x - selection.clusterBoundsMin.x, 1e-3f);
    CudaMemoryManager::getInstance().freeMemory(result);
}
