#include <gtest/gtest.h>

#include "PhysicsTestWorld.h"

namespace
{
    class ClusterTests : public PhysicsTestWorld
    {
    protected:
        void SetUp() override
        {
            PhysicsTestWorld::SetUp();
            _parameters.friction.baseValue = 0;
            _parameters.innerFriction.baseValue = 0;
            _parameters.rigidityOfSolids.baseValue = 1;
            uploadParameters();
        }

        // Three solids in a row along x, connected one after the other.
        void addRod(float2 start, float2 vel0, float2 vel1, float2 vel2)
        {
            addObjects({{.pos = start, .vel = vel0}, {.pos = start + float2{1, 0}, .vel = vel1}, {.pos = start + float2{2, 0}, .vel = vel2}});
            connect({{0, 1}, {1, 2}});
        }
    };
}

// The mean velocity (0, 1/60) and the rotation L / I = 0.2 / 2 rad per step give the rigid velocities
// (0, 1/60 -+ 0.1) at the ends.
TEST_F(ClusterTests, connectedSolidsMoveAsOneRigidBody)
{
    addRod({20, 20}, {0, -0.1f}, {0, 0.05f}, {0, 0.1f});

    runTimesteps(1);

    auto objects = readObjects();
    auto mean = 0.05f / 3;
    EXPECT_NEAR(mean - 0.1f, objects[0].vel.y, 2e-3f);
    EXPECT_NEAR(mean, objects[1].vel.y, 2e-3f);
    EXPECT_NEAR(mean + 0.1f, objects[2].vel.y, 2e-3f);
    EXPECT_NEAR(objects[1].vel.y - objects[0].vel.y, objects[2].vel.y - objects[1].vel.y, 1e-5f);
    EXPECT_NEAR(0.05f, objects[0].vel.y + objects[1].vel.y + objects[2].vel.y, 1e-5f);
}

TEST_F(ClusterTests, bodyStraddlingTheWorldEdgeIsMeasuredInOnePiece)
{
    addObjects({{.pos = {WorldWidth - 0.5f, 20}, .vel = {0, 0.1f}}, {.pos = {0.5f, 20}, .vel = {0, -0.1f}}});
    connect({{0, 1}});

    runTimesteps(1);

    // Around a centre at the edge the two ends rotate against each other; measured around the middle of
    // the world they would be pulled towards a common velocity of 0.
    auto objects = readObjects();
    EXPECT_GT(objects[0].vel.y, 0.09f);
    EXPECT_LT(objects[1].vel.y, -0.09f);
}

TEST_F(ClusterTests, unconnectedSolidsAreClustersOfTheirOwn)
{
    addObjects({{.pos = {20, 20}, .vel = {0.1f, 0}}, {.pos = {30, 20}, .vel = {-0.1f, 0.05f}}});

    runTimesteps(1);

    auto objects = readObjects();
    EXPECT_FLOAT_EQ(0.1f, objects[0].vel.x);
    EXPECT_FLOAT_EQ(-0.1f, objects[1].vel.x);
    EXPECT_FLOAT_EQ(0.05f, objects[1].vel.y);
}

// The pair's mean velocity and rotation are 0, so the rigid velocity is 0 and each solid is pulled
// towards it by rigidity times its stiffness squared.
TEST_F(ClusterTests, rigidityBlendsTowardsTheRigidVelocityByStiffness)
{
    auto runPair = [&](float rigidity) {
        TearDown();
        SetUp();
        _parameters.rigidityOfSolids.baseValue = rigidity;
        uploadParameters();
        addObjects({{.pos = {20, 20}, .vel = {0.01f, 0}, .stiffness = 1}, {.pos = {21, 20}, .vel = {-0.01f, 0}, .stiffness = 0}});
        connect({{0, 1}});
        runTimesteps(1);
        return readObjects();
    };
    auto free = runPair(0);
    auto rigid = runPair(0.5f);

    EXPECT_NEAR(0, free[0].vel.x + free[1].vel.x, 1e-7f);
    EXPECT_NEAR(0.5f * free[0].vel.x, rigid[0].vel.x, 1e-6f);
    EXPECT_FLOAT_EQ(free[1].vel.x, rigid[1].vel.x);
}
