#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsTestWorld.h"

namespace
{
    class ConnectionPhysicsTests : public PhysicsTestWorld
    {
    protected:
        void SetUp() override
        {
            PhysicsTestWorld::SetUp();
            _parameters.friction.baseValue = 0;
            _parameters.innerFriction.baseValue = 0;
            uploadParameters();
        }

        // Two solids 2 apart on a spring of rest length 1.
        void addStretchedPair(float restDistance = 1, float distance = 2)
        {
            addObjects({{.pos = {10, 10}}, {.pos = {10 + distance, 10}}});
            connect({{0, 1, restDistance}});
        }
    };
}

// Spring force (r - L) (1 + 1) / 6 = 1/3, then half a step of Verlet with the force at the new distance 5/3.
TEST_F(ConnectionPhysicsTests, stretchedSpringPullsBothEndsByVelocityVerlet)
{
    addStretchedPair();
    runTimesteps(1);

    auto objects = readObjects();
    ASSERT_EQ(2, objects.size());
    EXPECT_NEAR(10 + 1.0f / 6, objects[0].pos.x, 1e-5f);
    EXPECT_NEAR(12 - 1.0f / 6, objects[1].pos.x, 1e-5f);
    EXPECT_NEAR(5.0f / 18, objects[0].vel.x, 1e-5f);
    EXPECT_NEAR(-5.0f / 18, objects[1].vel.x, 1e-5f);
    EXPECT_FLOAT_EQ(10, objects[0].pos.y);
    EXPECT_FLOAT_EQ(0, objects[0].vel.y);
}

TEST_F(ConnectionPhysicsTests, springAtRestDistanceExertsNoForce)
{
    addStretchedPair(2, 2);
    runTimesteps(3);

    auto objects = readObjects();
    EXPECT_FLOAT_EQ(10, objects[0].pos.x);
    EXPECT_FLOAT_EQ(12, objects[1].pos.x);
    EXPECT_FLOAT_EQ(0, objects[0].vel.x);
}

// Without damping the pair oscillates about its rest length with the amplitude it started with, around a
// fixed centre.
TEST_F(ConnectionPhysicsTests, springOscillatesAroundRestLengthAndKeepsCentre)
{
    addStretchedPair();
    float minDistance = 10;
    float maxDistance = 0;
    for (int step = 0; step < 60; ++step) {
        runTimesteps(1);
        auto objects = readObjects();
        ASSERT_EQ(1, objects[0].numConnections);
        auto distance = objects[1].pos.x - objects[0].pos.x;
        minDistance = std::min(minDistance, distance);
        maxDistance = std::max(maxDistance, distance);
        EXPECT_NEAR(11.0f, (objects[0].pos.x + objects[1].pos.x) / 2, 1e-4f);
    }
    EXPECT_LT(minDistance, 0.2f);
    EXPECT_GT(maxDistance, 1.9f);
    EXPECT_LT(maxDistance, 2.05f);
}

TEST_F(ConnectionPhysicsTests, connectionLongerThanMaximumDistanceBreaks)
{
    struct Case
    {
        float distance;
        float maxDistanceOfSecondColor;
        bool breaks;
    };
    for (auto const& testCase : {Case{3.0f, 3.6f, false}, Case{3.8f, 3.6f, true}, Case{3.0f, 2.5f, true}}) {
        SCOPED_TRACE(testCase.distance);
        TearDown();
        SetUp();
        _parameters.maxDistance.baseValue.values[1] = testCase.maxDistanceOfSecondColor;
        uploadParameters();
        addObjects({{.pos = {10, 10}}, {.pos = {10 + testCase.distance, 10}, .color = 1}});
        connect({{0, 1}});

        runTimesteps(1);

        auto objects = readObjects();
        EXPECT_EQ(testCase.breaks ? 0 : 1, objects[0].numConnections);
        EXPECT_EQ(testCase.breaks ? 0 : 1, objects[1].numConnections);
    }
}

// An object whose force exceeds the maximum force loses all its connections with probability 0.2 per step.
TEST_F(ConnectionPhysicsTests, overloadedObjectLosesItsConnections)
{
    _parameters.maxForce.baseValue = SimulationParametersDefaults::allColors(1e-6f);
    uploadParameters();
    addObjects({{.pos = {10, 10}}, {.pos = {11, 10}}, {.pos = {11.5f, 10}}});
    connect({{0, 1}});

    for (int step = 0; step < 60 && readObjects()[1].numConnections > 0; ++step) {
        runTimesteps(1);
    }
    auto objects = readObjects();
    EXPECT_EQ(0, objects[0].numConnections);
    EXPECT_EQ(0, objects[1].numConnections);
}

TEST_F(ConnectionPhysicsTests, innerFrictionDampsRelativeVelocityAlongConnection)
{
    _parameters.innerFriction.baseValue = 0.5f;
    uploadParameters();
    addObjects({{.pos = {10, 10}, .vel = {0.1f, 0.05f}}, {.pos = {11, 10}, .vel = {-0.1f, 0.05f}}});
    connect({{0, 1}});

    runTimesteps(1);

    auto objects = readObjects();
    auto relativeSpeedWithout = [&] {
        TearDown();
        SetUp();
        addObjects({{.pos = {10, 10}, .vel = {0.1f, 0.05f}}, {.pos = {11, 10}, .vel = {-0.1f, 0.05f}}});
        connect({{0, 1}});
        runTimesteps(1);
        auto undamped = readObjects();
        return undamped[0].vel.x - undamped[1].vel.x;
    }();
    // Each end removes half of the exchange it computes; the second end sees what the first one left.
    EXPECT_NEAR(relativeSpeedWithout * 0.25f, objects[0].vel.x - objects[1].vel.x, 1e-5f);
    EXPECT_FLOAT_EQ(0.05f, objects[0].vel.y);  // motion across the connection is not damped
    EXPECT_NEAR(0, objects[0].vel.x + objects[1].vel.x, 1e-6f);
}

// Colliding objects fuse when one of them is sticky and they meet fast enough; fluid particles never do.
TEST_F(ConnectionPhysicsTests, fastCollisionWithStickyObjectCreatesConnection)
{
    struct Case
    {
        uint32_t type;
        uint8_t flags;
        float speed;
        bool connects;
    };
    for (auto const& testCase : {
             Case{ObjectType_Solid, ObjectFlags_Sticky, 0.2f, true},
             Case{ObjectType_Solid, 0, 0.2f, false},
             Case{ObjectType_Solid, ObjectFlags_Sticky, 0.02f, false},
             Case{ObjectType_Fluid, ObjectFlags_Sticky, 0.2f, false},
         }) {
        SCOPED_TRACE(testing::Message() << "type " << testCase.type << ", flags " << int(testCase.flags) << ", speed " << testCase.speed);
        TearDown();
        SetUp();
        addObjects({
            {.type = testCase.type, .pos = {20, 20}, .vel = {testCase.speed, 0}, .flags = testCase.flags},
            {.type = testCase.type, .pos = {21, 20}, .vel = {-testCase.speed, 0}},
        });

        runTimesteps(1);

        auto objects = readObjects();
        EXPECT_EQ(testCase.connects ? 1 : 0, objects[0].numConnections);
        EXPECT_EQ(testCase.connects ? 1 : 0, objects[1].numConnections);
    }
}

// The sticky solid, without connections when the step starts, fuses with a cell that is removed in the
// same step: the connection must go with the cell, although the step's first pass saw an unconnected solid.
TEST_F(ConnectionPhysicsTests, connectionFusedInStepIsRemovedWithPartnerRemovedInSameStep)
{
    addObjects({
        {.pos = {20, 20}, .vel = {0.2f, 0}, .flags = ObjectFlags_Sticky},
        {.type = ObjectType_Cell, .pos = {21, 20}, .vel = {-0.2f, 0}, .energy = 100, .cellState = CellState_InstantDying},
    });

    runTimesteps(1);

    auto objects = readObjects();
    ASSERT_EQ(1u, objects.size());
    EXPECT_EQ(ObjectType_Solid, objects[0].type);
    EXPECT_EQ(0, objects[0].numConnections);
}

// A chain bent by 90 degrees at its middle is pushed back towards its reference angles, but only on every
// third time step.
TEST_F(ConnectionPhysicsTests, bentChainIsStraightenedOnEveryThirdStep)
{
    addObjects({{.pos = {18, 20}}, {.pos = {20, 20}}, {.pos = {22, 20}}});
    connect({{0, 1}, {1, 2}});

    runTimesteps(1);
    EXPECT_FLOAT_EQ(0, readObjects()[2].vel.x);  // straight: the angles match their references

    moveObject(2, {20, 22});
    runTimesteps(2);
    EXPECT_FLOAT_EQ(0, readObjects()[2].vel.x);

    runTimesteps(1);
    auto objects = readObjects();
    EXPECT_GT(objects[2].vel.x, 0);
    EXPECT_LT(objects[0].vel.y, 0);
    EXPECT_NEAR(0, objects[0].vel.x + objects[1].vel.x + objects[2].vel.x, 1e-6f);
}

TEST_F(ConnectionPhysicsTests, speedIsCappedAtMaximumVelocity)
{
    addObjects({{.pos = {20, 20}, .vel = {3, 4}}});

    runTimesteps(1);

    auto object = readObjects().at(0);
    EXPECT_NEAR(_parameters.maxVelocity.baseValue * 0.6f, object.vel.x, 1e-6f);
    EXPECT_NEAR(_parameters.maxVelocity.baseValue * 0.8f, object.vel.y, 1e-6f);
}
