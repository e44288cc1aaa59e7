/*
 * Checks the cells that move or rewire their surroundings: muscles, detonators and reconnectors.
 * Muscles are observed through velocity, energy and the angles and lengths stored in connections,
 * detonators through their state and the push they give to nearby objects. Reconnectors do not
 * change connections directly. They queue structural operations during the cycle, which the tests
 * inspect first and then carry out with applyConnectionOperations(). Each fixture uploads its own
 * parameters after the base set-up, and its helper presets the signals or state that a test starts
 * from.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CellFunctionTestWorld.h"

class MuscleTests : public CellFunctionTestWorld
{
protected:
    // The cost of 0.5 gives a fully activated muscle an expense of 0.5 x 6 / 3 = 1 per cycle,
    // which the movement test checks.
    void SetUp() override
    {
        CellFunctionTestWorld::SetUp();
        _parameters.muscleEnergyCost.baseValue.values[0] = 0.5f;
        _parameters.muscleMovementAcceleration.baseValue.values[0] = 1;
        uploadParameters();
    }

    // A muscle at (21, 20) connected to a partner at (20, 20) whose other connection goes to (19, 20).
    struct Joint
    {
        // The three members are object indices, not pointers, so they have to be resolved through
        // readObject() or readObjectPointers() when needed.
        int partner;
        int muscle;
        int other;
    };

    // Builds the joint at fixed coordinates. A test that wants two joints side by side has to move
    // one of them itself.
    Joint addJoint(MuscleMode mode, MuscleModeData modeData, float activation)
    {
        auto creature = addCreature();
        Joint result;
        result.partner = addCell(CellType_Base, {20, 20}, creature);
        result.muscle = addCell(CellType_Muscle, {21, 20}, creature);
        result.other = addCell(CellType_Base, {19, 20}, creature);
        connect({{result.partner, result.muscle}, {result.partner, result.other}});
        modifyObject(result.muscle, [&](Object& object) {
            auto& muscle = object.getCell().cellTypeData.muscle;
            muscle.mode = mode;
            muscle.modeData = modeData;
            object.getCell().neuralActivity[0] = activation;
        });
        return result;
    }

    // The angle is stored at the partner, in its connection to the muscle, not at the muscle. The
    // slot is found by pointer because the order of the partner's connections is not assumed.
    float getJointAngle(Joint const& joint)
    {
        auto partner = readObject(joint.partner);
        auto muscle = readObjectPointers().at(joint.muscle);
        return partner.connections[partner.getConnectionIndex(muscle)].angleFromPrevious;
    }
};

TEST_F(MuscleTests, directMovementAcceleratesTheCellInTheChosenDirection)
{
    auto creature = addCreature();
    auto muscle = addCell(CellType_Muscle, {20, 20}, creature, 100);
    modifyObject(muscle, [](Object& object) {
        object.getCell().cellTypeData.muscle.mode = MuscleMode_DirectMovement;
        object.getCell().neuralActivity[0] = 1;
        // Channel 0 gives the strength and channel 1 the direction relative to the front, with 0.5
        // meaning a quarter turn.
        object.getCell().neuralActivity[1] = 0.5f;
    });
    runCycle();
    auto object = readObject(muscle);
    EXPECT_NEAR(object.vel.x, 0.0006f, 1e-7f) << "a quarter turn clockwise from the front (up) is to the right";
    EXPECT_NEAR(object.vel.y, 0, 1e-7f);
    EXPECT_NEAR(object.getCell().cellTypeData.muscle.lastMovementX, 0.0006f, 1e-7f);
    EXPECT_NEAR(object.getCell().usableEnergy, 99, 1e-4f) << "cost = 0.5 x 6 / 3";
}

// For each mode, one joint has a front direction but no activation, and another has full
// activation but no front direction. Either lack must stop the muscle completely, so the checks
// compare for exact equality: no movement, no cost, no change of angle or length.
TEST_F(MuscleTests, muscleWithoutActivationOrFrontDirectionDoesNothing)
{
    std::vector<MuscleMode> const modes = {
        MuscleMode_AutoBending,
        MuscleMode_ManualBending,
        MuscleMode_AngleBending,
        MuscleMode_AutoCrawling,
        MuscleMode_ManualCrawling,
        MuscleMode_DirectMovement};
    for (auto mode : modes) {
        for (auto withFront : {false, true}) {
            MuscleModeData modeData;
            modeData.autoBending = AutoBending{0.5f, 0.5f, VALUE_NOT_SET_FLOAT, false};
            auto joint = addJoint(mode, modeData, withFront ? 0.0f : 1.0f);
            modifyObject(joint.muscle, [&](Object& object) {
                if (!withFront) {
                    object.getCell().frontAngle = VALUE_NOT_SET_FLOAT;
                }
                // Presets a value left over from an earlier movement. An idle muscle still has to
                // reset it to 0.
                object.getCell().cellTypeData.muscle.lastMovementX = 5;
            });
            auto angleBefore = getJointAngle(joint);
            runCycle();
            auto object = readObject(joint.muscle);
            EXPECT_EQ(object.vel.x, 0) << "mode " << mode;
            EXPECT_EQ(object.vel.y, 0) << "mode " << mode;
            EXPECT_EQ(object.getCell().usableEnergy, 100) << "mode " << mode;
            EXPECT_EQ(object.getCell().cellTypeData.muscle.lastMovementX, 0) << "mode " << mode;
            EXPECT_EQ(getJointAngle(joint), angleBefore) << "mode " << mode;
            EXPECT_EQ(object.connections[0].distance, 1) << "mode " << mode;
        }
    }
}

TEST_F(MuscleTests, manualBendingTurnsTheJointWithinItsLimitsAndPushes)
{
    MuscleModeData modeData;
    modeData.manualBending = ManualBending{1.0f, 0.5f, VALUE_NOT_SET_FLOAT, 0};
    auto joint = addJoint(MuscleMode_ManualBending, modeData, 1);
    auto initialAngle = getJointAngle(joint);

    runCycle();
    auto muscle = readObject(joint.muscle);
    auto const& bending = muscle.getCell().cellTypeData.muscle.modeData.manualBending;
    EXPECT_EQ(bending.initialAngle, initialAngle) << "the first cycle records the initial angle";
    // Works out to -0.55 degrees: 1 x (0.5 - 1.05) = -0.55, halved by the second property and
    // multiplied by 6 / 3 = 2. The straight joint goes from 180 to 179.45 in the first cycle.
    auto expectedDelta = 1 * (0.5f - 1.05f) * 0.5f * 6 / 3;
    EXPECT_NEAR(bending.lastAngleDelta, expectedDelta, 1e-5f);
    EXPECT_NEAR(getJointAngle(joint), initialAngle + expectedDelta, 1e-4f);
    EXPECT_NE(muscle.vel.y, 0) << "the stroke pushes sideways";
    // The joint lies along the x axis, so a push at right angles to it has no x component.
    EXPECT_EQ(muscle.vel.x, 0);

    // The span is 360 degrees: the joint angle never goes below 30 + deviation bound.
    runCycles(400);
    auto angle = getJointAngle(joint);
    EXPECT_GE(angle, 30 - 1e-3f);
    EXPECT_NEAR(angle, 90, 1e-3f) << "dev = min(180, 180) x 1 / 2 = 90 below the initial 180";
}

// A negative activation shortens the connection: -0.025 x 2 x 0.55 = -0.0275, so the length goes
// from 1 to 0.9725. At that rate the lower limit of 0.5 is about 18 cycles away, well within the
// 100 cycles run below.
TEST_F(MuscleTests, crawlingChangesTheConnectionLengthWithinItsLimits)
{
    MuscleModeData modeData;
    modeData.manualCrawling = ManualCrawling{0.5f, 0.5f, VALUE_NOT_SET_FLOAT, 0, 0};
    auto joint = addJoint(MuscleMode_ManualCrawling, modeData, -1);
    runCycle();
    auto muscle = readObject(joint.muscle);
    auto expectedDelta = -1 * 0.025f * 6 / 3 * (0.5f + 0.05f);
    EXPECT_NEAR(muscle.connections[0].distance, 1 + expectedDelta, 1e-5f);
    auto partner = readObject(joint.partner);
    // The length is stored at both ends of the connection, and both copies must change together.
    EXPECT_NEAR(partner.connections[partner.getConnectionIndex(readObjectPointers().at(joint.muscle))].distance, 1 + expectedDelta, 1e-5f);
    EXPECT_EQ(muscle.getCell().cellTypeData.muscle.modeData.manualCrawling.initialDistance, 1);

    runCycles(100);
    EXPECT_NEAR(readObject(joint.muscle).connections[0].distance, 0.5f, 1e-4f) << "never below initial x (1 - 0.5)";
}

// Auto modes reverse by themselves at their limits, so a constant activation must produce both
// extremes. Recording the minimum and maximum over 400 cycles avoids having to know when each turn
// happens.
TEST_F(MuscleTests, autoModesStrokeBackAndForthBetweenTheirLimits)
{
    MuscleModeData bendingData;
    bendingData.autoBending = AutoBending{0.5f, 0.5f, VALUE_NOT_SET_FLOAT, false};
    auto bending = addJoint(MuscleMode_AutoBending, bendingData, 1);
    MuscleModeData crawlingData;
    crawlingData.autoCrawling = AutoCrawling{0.5f, 0.5f, VALUE_NOT_SET_FLOAT, 0, false};
    auto crawling = addJoint(MuscleMode_AutoCrawling, crawlingData, 1);
    // Shifts all three cells of the second joint by the same 10 units. This separates it from the
    // first joint, which has the same coordinates, and keeps its shape.
    modifyObject(crawling.partner, [](Object& object) { object.pos.y += 10; });
    modifyObject(crawling.muscle, [](Object& object) { object.pos.y += 10; });
    modifyObject(crawling.other, [](Object& object) { object.pos.y += 10; });

    // The starting values lie beyond the expected extremes, so the first cycle replaces them.
    float minAngle = 360, maxAngle = 0, minDistance = 10, maxDistance = 0;
    for (int cycle = 0; cycle < 400; ++cycle) {
        for (auto index : {bending.muscle, bending.partner, bending.other, crawling.muscle, crawling.partner, crawling.other}) {
            // Cancels the thrust of the strokes, so the joints stay in place and the recorded
            // angles and lengths come from the muscles alone.
            modifyObject(index, [](Object& object) { object.vel = {0, 0}; });
        }
        runCycle();
        auto angle = getJointAngle(bending);
        minAngle = std::min(minAngle, angle);
        maxAngle = std::max(maxAngle, angle);
        auto distance = readObject(crawling.muscle).connections[0].distance;
        minDistance = std::min(minDistance, distance);
        maxDistance = std::max(maxDistance, distance);
    }
    // Span 360 and initial angle 180: deviation min(180, 180) x 0.5 / 2 = 45.
    EXPECT_NEAR(minAngle, 135, 1e-3f);
    EXPECT_NEAR(maxAngle, 225, 1e-3f);
    EXPECT_NEAR(minDistance, 0.5f, 1e-4f);
    EXPECT_NEAR(maxDistance, 1.5f, 1e-4f);
}

// The joint turns by 0.55 degrees, the same amount as in manual bending, and the front angle
// changes by the same amount with the opposite sign. The check on -delta relies on a front angle
// of 0 at the start.
TEST_F(MuscleTests, angleBendingTurnsTheFrontDirectionWithTheJoint)
{
    MuscleModeData modeData;
    modeData.angleBending = AngleBending{1.0f, 0.5f, VALUE_NOT_SET_FLOAT};
    auto joint = addJoint(MuscleMode_AngleBending, modeData, 1);
    setChannel(joint.muscle, 1, 0.5f);
    auto angleBefore = getJointAngle(joint);
    runCycle();
    auto delta = getJointAngle(joint) - angleBefore;
    // Compares the size without the sign, because the direction of the turn depends on the target
    // given in channel 1. The next check ties the sign to the front angle.
    EXPECT_NEAR(std::fabs(delta), 0.55f, 1e-4f);
    EXPECT_NEAR(readObject(joint.muscle).getCell().frontAngle, -delta, 1e-4f);
    EXPECT_EQ(readObject(joint.muscle).vel.x, 0) << "angle bending gives no thrust";
}

class DetonatorTests : public CellFunctionTestWorld
{
protected:
    // A probability of 1 makes the chain reaction certain, so the test of it does not depend on
    // chance.
    void SetUp() override
    {
        CellFunctionTestWorld::SetUp();
        _parameters.detonatorBlastRadius.baseValue.values[0] = 4;
        _parameters.detonatorChainExplosionProbability.baseValue.values[0] = 1;
        uploadParameters();
    }

    int addDetonator(float2 pos, int32_t countdown)
    {
        auto index = addCell(CellType_Detonator, pos, addCreature());
        modifyObject(index, [&](Object& object) { object.getCell().cellTypeData.detonator = Detonator{DetonatorState_Ready, countdown}; });
        return index;
    }
};

// The detonator needs countdown + 1 cycles, since a countdown of 0 explodes in the very cycle of
// the trigger. Both cases share one world, at x = 10 and x = 70, far outside each other's blast
// radius of 4.
TEST_F(DetonatorTests, detonatorExplodesAfterItsCountdownAndPushesObjectsAway)
{
    for (auto countdown : {0, 3}) {
        auto detonator = addDetonator({10.0f + 20 * countdown, 20}, countdown);
        auto target = addObjects({{.type = ObjectType_Solid, .pos = {10.0f + 20 * countdown + 2, 20}}});
        setChannel(detonator, 0, 1);
        for (int cycle = 0; cycle <= countdown; ++cycle) {
            EXPECT_NE(readObject(detonator).getCell().cellTypeData.detonator.state, DetonatorState_Exploded) << "cycle " << cycle;
            runCycle();
            // Takes the trigger away after the first cycle, which shows that an activated
            // detonator goes on counting without it.
            setChannel(detonator, 0, 0);
        }
        auto cell = readObject(detonator).getCell();
        EXPECT_EQ(cell.cellTypeData.detonator.state, DetonatorState_Exploded) << "countdown " << countdown;
        EXPECT_EQ(cell.event, CellEvent_Detonating);
        EXPECT_EQ(cell.eventCounter, 30);
        // With R = 4 and a distance of 2, the speed gained is 8 / 2 = 4. The target lies in the
        // positive x direction, so the push is positive.
        EXPECT_NEAR(readObject(target).vel.x, 2 * 4.0f / 2, 1e-5f) << "push 2R/|d| away";
    }
}

// Both other detonators are 2 units from the first one, inside the radius of 4. The second is
// activated without a signal of its own and its countdown of 5 is cut short. The exploded one
// receives both the blast and a trigger and must ignore them.
TEST_F(DetonatorTests, explosionActivatesOtherDetonatorsButNotExplodedOnes)
{
    auto first = addDetonator({20, 20}, 0);
    auto second = addDetonator({22, 20}, 5);
    auto exploded = addDetonator({20, 22}, 0);
    modifyObject(exploded, [](Object& object) {
        object.getCell().cellTypeData.detonator.state = DetonatorState_Exploded;
        object.getCell().eventCounter = 0;
    });
    setChannel(first, 0, 1);
    setChannel(exploded, 0, 1);
    runCycle();
    auto secondDetonator = readObject(second).getCell().cellTypeData.detonator;
    EXPECT_EQ(secondDetonator.state, DetonatorState_Activated);
    // Its own block may already have counted this cycle down.
    EXPECT_LE(secondDetonator.countdown, 1);
    // Uses the countdown just read, since it may be 0 or 1, and adds the cycle in which the
    // explosion itself takes place.
    runCycles(secondDetonator.countdown + 1);
    EXPECT_EQ(readObject(second).getCell().cellTypeData.detonator.state, DetonatorState_Exploded);
    EXPECT_EQ(readObject(exploded).getCell().cellTypeData.detonator.state, DetonatorState_Exploded);
    EXPECT_EQ(readObject(exploded).getCell().event, CellEvent_None) << "an exploded detonator ignores its trigger";
}

// The target is 8 units away, which is 2R, and the second object sits exactly at R = 4. After the
// explosion, the wave passes in rings: 4 to 7.5 units in the next cycle, then 7.5 to 11. The
// target is therefore hit once, in the second of the three cycles recorded.
TEST_F(DetonatorTests, shockWaveReachesTwiceTheBlastRadiusInTheSecondCycle)
{
    auto detonator = addDetonator({10, 24}, 0);
    auto target = addObjects({{.type = ObjectType_Solid, .pos = {18, 24}}});
    auto onBorder = addObjects({{.type = ObjectType_Solid, .pos = {10, 28}}});
    setChannel(detonator, 0, 1);
    runCycle();
    auto pushedAtBorder = readObject(onBorder).vel;
    EXPECT_NEAR(pushedAtBorder.y, 2 * 4.0f / 4, 1e-5f) << "the explosion reaches R";

    // Keep the target where it is: only the ring of each cycle may push it.
    std::vector<float> radialSpeeds;
    for (int cycle = 0; cycle < 3; ++cycle) {
        modifyObject(target, [](Object& object) { object.vel = {0, 0}; });
        runCycle();
        radialSpeeds.push_back(readObject(target).vel.x);
    }
    EXPECT_EQ(radialSpeeds[0], 0) << "first ring: R ... 1.875 R";
    EXPECT_NEAR(radialSpeeds[1], 1.2f * std::sqrt(4.0f / 8), 1e-5f) << "second ring: 1.875 R ... 2.75 R";
    EXPECT_EQ(radialSpeeds[2], 0);
    // This object keeps its speed between cycles, unlike the target, so a push from the first
    // ring, which begins exactly at its distance, would show up as a difference.
    EXPECT_NEAR(readObject(onBorder).vel.y, pushedAtBorder.y, 1e-6f) << "no ring includes its inner radius";
}

class ReconnectorTests : public CellFunctionTestWorld
{
protected:
    void SetUp() override
    {
        CellFunctionTestWorld::SetUp();
        _parameters.reconnectorRadius.baseValue.values[0] = 3;
        uploadParameters();
    }

    int addReconnector(float2 pos, Creature* creature, ReconnectorMode mode, float signal)
    {
        auto index = addCell(CellType_Reconnector, pos, creature);
        modifyObject(index, [&](Object& object) {
            auto& reconnector = object.getCell().cellTypeData.reconnector;
            reconnector.mode = mode;
            reconnector.modeData.reconnectCreature = ReconnectCreature{0, 0, 0x3ff, 0};
            object.getCell().neuralActivity[0] = signal;
            // A mark on the output channel, distinct from the 1 written on success and the 0
            // written on failure. If it survives, the reconnector did not act at all.
            object.getCell().neuralActivity[2] = 0.5f;
        });
        return index;
    }
};

// Two solids lie within the radius of 3, at distances 2.5 and 1.5, and the nearer one has to win.
// The free cell at distance 1 is nearer still but does not match the mode.
TEST_F(ReconnectorTests, positiveSignalConnectsToTheNearestSuitableObject)
{
    auto creature = addCreature();
    auto reconnector = addReconnector({20, 20}, creature, ReconnectorMode_ReconnectSolid, 1);
    addObjects({{.type = ObjectType_Solid, .pos = {22.5f, 20}}});
    auto nearSolid = addObjects({{.type = ObjectType_Solid, .pos = {20, 21.5f}}});
    addObjects({{.type = ObjectType_FreeCell, .pos = {21, 20}}});
    runCycle();
    // The cycle itself only queues the connection, with the reconnector as the first object of the
    // pair. It exists once applyConnectionOperations() has run.
    auto operations = readStructuralOperations();
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0].type, StructuralOperationType_AddConnectionPair);
    EXPECT_EQ(operations[0].data.connectionPair.object1, readObjectPointers().at(reconnector));
    EXPECT_EQ(operations[0].data.connectionPair.object2, readObjectPointers().at(nearSolid));
    EXPECT_EQ(getChannel(reconnector, 2), 1);

    applyConnectionOperations();
    auto connected = readObject(reconnector);
    ASSERT_EQ(connected.numConnections, 1);
    EXPECT_EQ(connected.connections[0].object, readObjectPointers().at(nearSolid));
}

TEST_F(ReconnectorTests, reconnectorSkipsNeighboursOwnCellsAndFullCells)
{
    auto creature = addCreature();
    auto reconnector = addReconnector({20, 20}, creature, ReconnectorMode_ReconnectCreature, 1);
    auto ownCell = addCell(CellType_Base, {21, 20}, creature);
    // Belongs to another creature and lies 2 units away, so it would qualify if it were not
    // already linked to the reconnector through the cell between them.
    auto neighbourOfNeighbour = addCell(CellType_Base, {20, 22}, addCreature());
    connect({{reconnector, ownCell}, {ownCell, neighbourOfNeighbour}});
    runCycle();
    EXPECT_TRUE(readStructuralOperations().empty());
    EXPECT_EQ(getChannel(reconnector, 2), 0);

    auto foreign = addCell(CellType_Base, {17.5f, 20}, addCreature());
    // Places six solids around the foreign cell, 60 degrees apart and 1 unit away, to use up its
    // connections. They are no candidates themselves, because the mode looks for creatures.
    for (int i = 0; i < 6; ++i) {
        auto angle = static_cast<float>(i) * 3.14159265f / 3;
        auto solid = addObjects({{.type = ObjectType_Solid, .pos = {17.5f + std::cos(angle), 20 + std::sin(angle)}}});
        connect({{foreign, solid}});
    }
    runCycle();
    EXPECT_TRUE(readStructuralOperations().empty()) << "a candidate with 6 connections";
    EXPECT_EQ(getChannel(reconnector, 2), 0);
}

// The mode does not restrict what is removed: although set to solids, the reconnector also drops
// the foreign cell. Connections within its own creature stay, and having nothing else to remove
// counts as failure, with 0 in channel 2.
TEST_F(ReconnectorTests, negativeSignalRemovesConnectionsToEverythingButTheOwnCreature)
{
    auto creature = addCreature();
    auto reconnector = addReconnector({20, 20}, creature, ReconnectorMode_ReconnectSolid, -1);
    auto ownCell = addCell(CellType_Base, {21, 20}, creature);
    connect({{reconnector, ownCell}});
    runCycle();
    EXPECT_TRUE(readStructuralOperations().empty());
    EXPECT_EQ(getChannel(reconnector, 2), 0);

    auto solid = addObjects({{.type = ObjectType_Solid, .pos = {19, 20}}});
    auto foreign = addCell(CellType_Base, {20, 21}, addCreature());
    connect({{reconnector, solid}, {reconnector, foreign}});
    runCycle();
    auto operations = readStructuralOperations();
    ASSERT_EQ(operations.size(), 2u);
    auto pointers = readObjectPointers();
    // The order of the two operations is left open, so the loop checks only that each starts at
    // the reconnector and does not lead to its own cell.
    for (auto const& operation : operations) {
        EXPECT_EQ(operation.type, StructuralOperationType_DelConnectionPair);
        EXPECT_EQ(operation.data.connectionPair.object1, pointers.at(reconnector));
        EXPECT_NE(operation.data.connectionPair.object2, pointers.at(ownCell));
    }
    EXPECT_EQ(getChannel(reconnector, 2), 1);

    applyConnectionOperations();
    auto remaining = readObject(reconnector);
    ASSERT_EQ(remaining.numConnections, 1);
    EXPECT_EQ(remaining.connections[0].object, pointers.at(ownCell));
    // The removal has to clear both ends. A one-sided removal would leave the solid pointing at
    // the reconnector.
    EXPECT_EQ(readObject(solid).numConnections, 0);
}

// A solid 1 unit away would be a valid target, so it is the signal of 0.05 that is too weak. The
// mark of 0.5 on channel 2 stays, unlike after a failed attempt, which writes 0.
TEST_F(ReconnectorTests, weakSignalLeavesTheReconnectorAlone)
{
    auto reconnector = addReconnector({20, 20}, addCreature(), ReconnectorMode_ReconnectSolid, 0.05f);
    addObjects({{.type = ObjectType_Solid, .pos = {21, 20}}});
    runCycle();
    EXPECT_TRUE(readStructuralOperations().empty());
    EXPECT_EQ(getChannel(reconnector, 2), 0.5f);
}
