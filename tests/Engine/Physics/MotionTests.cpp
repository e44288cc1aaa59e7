#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsTestWorld.h"

namespace
{
    class MotionTests : public PhysicsTestWorld
    {
    protected:
        void SetUp() override
        {
            PhysicsTestWorld::SetUp();
            _parameters.friction.baseValue = 0;
            uploadParameters();
        }
    };

    struct FrictionCase
    {
        float friction;
        uint8_t flags;
    };

    // What else lies in the world, far from the moving object: it decides which kernels move the object.
    enum class Surroundings
    {
        Nothing,          // a fluid particle moves in the fluid kernel, a solid in the motion's first kernel
        ConnectedSolids,  // their motion runs in the later kernels, the lone object's not
        Cell,             // the friction waits for its own kernel
        StaticWall,       // the velocity update and the friction wait for theirs
        ForceAboveMax     // a negative maxForce: every force exceeds it and waits for the motion's first kernel
    };
}

// The velocity is damped after the object moved, so the position sums the velocities before damping.
TEST_F(MotionTests, frictionScalesVelocityEveryStep)
{
    for (auto const& testCase : {FrictionCase{0, 0}, FrictionCase{0.1f, 0}, FrictionCase{1, 0}, FrictionCase{0.5f, ObjectFlags_Static}}) {
        SCOPED_TRACE(testCase.friction);
        TearDown();
        SetUp();
        _parameters.friction.baseValue = testCase.friction;
        uploadParameters();
        addObjects({{.pos = {10, 10}, .vel = {0.5f, 0}, .flags = testCase.flags}});

        runTimesteps(4);

        auto factor = testCase.flags == ObjectFlags_Static ? 1.0f : 1 - testCase.friction;
        auto expectedPos = 10.0f;
        auto expectedVel = 0.5f;
        for (int step = 0; step < 4; ++step) {
            expectedPos += expectedVel;
            expectedVel *= factor;
        }
        auto object = readObjects().at(0);
        EXPECT_NEAR(expectedVel, object.vel.x, 1e-6f);
        EXPECT_NEAR(expectedPos, object.pos.x, 1e-5f);
    }
}

// Whichever kernels move a lone object, each part of its motion acts once per step.
TEST_F(MotionTests, loneObjectMovesOnceThroughEveryPartOfTheMotionWhateverElseIsInTheWorld)
{
    auto const friction = 0.1f;
    for (auto type : {ObjectType_Fluid, ObjectType_Solid}) {
        for (auto surroundings :
             {Surroundings::Nothing, Surroundings::ConnectedSolids, Surroundings::Cell, Surroundings::StaticWall, Surroundings::ForceAboveMax}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", surroundings " << static_cast<int>(surroundings));
            TearDown();
            SetUp();
            _parameters.friction.baseValue = friction;
            if (surroundings == Surroundings::ForceAboveMax) {
                _parameters.maxForce.baseValue.values[0] = -1;
            }
            uploadParameters();
            auto const moving = addObjects({{.type = type, .pos = {10.5f, 10.5f}, .vel = {0.5f, 0.25f}}});
            if (surroundings == Surroundings::ConnectedSolids) {
                auto const first = addObjects({{.pos = {80, 60}, .vel = {0, 0.1f}}, {.pos = {81, 60}, .vel = {0, 0.1f}}});
                connect({{first, first + 1}});
            }
            if (surroundings == Surroundings::Cell) {
                addObjects({{.type = ObjectType_Cell, .pos = {80, 60}, .energy = 100}});
            }
            if (surroundings == Surroundings::StaticWall) {
                addStaticWall({80, 50}, {0, 1}, 5);
            }

            runTimesteps(4);

            float2 expectedPos{10.5f, 10.5f};
            float2 expectedVel{0.5f, 0.25f};
            for (int step = 0; step < 4; ++step) {
                expectedPos = {expectedPos.x + expectedVel.x, expectedPos.y + expectedVel.y};
                expectedVel = {expectedVel.x * (1 - friction), expectedVel.y * (1 - friction)};
            }
            auto const object = readObjects().at(moving);
            EXPECT_NEAR(expectedVel.x, object.vel.x, 1e-6f);
            EXPECT_NEAR(expectedVel.y, object.vel.y, 1e-6f);
            EXPECT_NEAR(expectedPos.x, object.pos.x, 1e-5f);
            EXPECT_NEAR(expectedPos.y, object.pos.y, 1e-5f);
        }
    }
}

TEST_F(MotionTests, frictionOfLayerActsInsideItsCore)
{
    _parameters.numLayers = 1;
    _parameters.layerPosition.layerValues[0] = {20, 20};
    _parameters.layerCoreRadius.layerValues[0] = 10;
    _parameters.layerFadeoutRadius.layerValues[0] = 5;
    _parameters.friction.layerValues[0] = {0.5f, true};
    uploadParameters();
    addObjects({{.pos = {20, 20}, .vel = {0, 0.1f}}, {.pos = {70, 60}, .vel = {0, 0.1f}}});

    runTimesteps(1);

    auto objects = readObjects();
    EXPECT_FLOAT_EQ(0.05f, objects[0].vel.y);
    EXPECT_FLOAT_EQ(0.1f, objects[1].vel.y);
}

TEST_F(MotionTests, staticObjectKeepsVelocityAgainstSpring)
{
    addObjects({{.pos = {10, 10}, .vel = {0.1f, 0}, .flags = ObjectFlags_Static}, {.pos = {12, 10}}});
    connect({{0, 1, 1.0f}});

    runTimesteps(5);

    auto objects = readObjects();
    EXPECT_FLOAT_EQ(0.1f, objects[0].vel.x);
    EXPECT_NEAR(10.5f, objects[0].pos.x, 1e-5f);
    EXPECT_LT(objects[1].vel.x, 0);  // pulled after the static end
}

TEST_F(MotionTests, objectsWrapAroundEveryBorder)
{
    addObjects({
        {.pos = {99.8f, 20}, .vel = {0.5f, 0}},
        {.pos = {0.2f, 60}, .vel = {-0.5f, 0}},
        {.pos = {30, 79.8f}, .vel = {0, 0.5f}},
        {.pos = {70, 0.2f}, .vel = {0, -0.5f}},
    });

    runTimesteps(1);

    auto objects = readObjects();
    EXPECT_NEAR(0.3f, objects[0].pos.x, 1e-4f);
    EXPECT_NEAR(99.7f, objects[1].pos.x, 1e-4f);
    EXPECT_NEAR(0.3f, objects[2].pos.y, 1e-4f);
    EXPECT_NEAR(79.7f, objects[3].pos.y, 1e-4f);
}

// Solids approaching each other are pushed apart by pressure and overlap correction before they meet.
TEST_F(MotionTests, collidingSolidsDoNotPassThroughEachOther)
{
    for (auto speed : {0.05f, 0.2f}) {
        SCOPED_TRACE(speed);
        TearDown();
        SetUp();
        addObjects({{.pos = {20, 20}, .vel = {speed, 0}}, {.pos = {25, 20}, .vel = {-speed, 0}}});
        auto minDistance = 10.0f;
        for (int step = 0; step < 80; ++step) {
            runTimesteps(1);
            auto objects = readObjects();
            ASSERT_LT(objects[0].pos.x, objects[1].pos.x);
            minDistance = std::min(minDistance, objects[1].pos.x - objects[0].pos.x);
        }
        auto objects = readObjects();
        EXPECT_LT(objects[0].vel.x, 0);
        EXPECT_GT(objects[1].vel.x, 0);
        EXPECT_GT(minDistance, 0.1f);
    }
}

TEST_F(MotionTests, fluidBlockSpreadsAndKeepsItsParticles)
{
    std::vector<PhysicsTestObject> particles;
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            particles.push_back({.type = ObjectType_Fluid, .pos = {45 + x * 0.5f, 35 + y * 0.5f}});
        }
    }
    addObjects(particles);

    runTimesteps(150);

    auto objects = readObjects();
    ASSERT_EQ(100, objects.size());
    float minX = 100, maxX = 0;
    for (auto const& object : objects) {
        EXPECT_EQ(ObjectType_Fluid, object.type);
        minX = std::min(minX, object.pos.x);
        maxX = std::max(maxX, object.pos.x);
    }
    EXPECT_GT(maxX - minX, 4.5f * 1.5f);
}

TEST_F(MotionTests, fluidParticleFarFromEverythingKeepsItsState)
{
    addObjects({{.type = ObjectType_Fluid, .pos = {30.5f, 30.5f}}});

    runTimesteps(2);

    auto particle = readObjects().at(0);
    auto smoothingLength = 2 * _parameters.smoothingLength.baseValue;
    EXPECT_FLOAT_EQ(0.1f * 0.47746482f * (2.0f / 3) / (smoothingLength * smoothingLength), particle.density);
    EXPECT_FLOAT_EQ(30.5f, particle.pos.x);
    EXPECT_FLOAT_EQ(0, particle.vel.x);
}

// A fluid particle flying at a static wall of two connected solids is turned back.
TEST_F(MotionTests, fluidParticleIsReflectedOffStaticWall)
{
    addObjects({
        {.pos = {30, 29}, .flags = ObjectFlags_Static},
        {.pos = {30, 30}, .flags = ObjectFlags_Static},
        {.pos = {30, 31}, .flags = ObjectFlags_Static},
        {.type = ObjectType_Fluid, .pos = {28, 30.3f}, .vel = {0.2f, 0}},
    });
    connect({{0, 1}, {1, 2}});

    for (int step = 0; step < 10; ++step) {
        runTimesteps(1);
        ASSERT_LT(readObjects().at(3).pos.x, 30);
    }
    EXPECT_LT(readObjects().at(3).vel.x, 0);
}

// At the maximum velocity every kind of object would pass between two wall solids within one step; the
// trace of the step makes it bounce off the wall instead.
TEST_F(MotionTests, fastObjectsOfEveryKindBounceOffStaticWallInsteadOfPassing)
{
    addStaticWall({30, 18}, {0, 1}, 25);
    auto const speed = _parameters.maxVelocity.baseValue;
    uint32_t const types[] = {ObjectType_Fluid, ObjectType_Solid, ObjectType_FreeCell, ObjectType_Cell};
    std::vector<PhysicsTestObject> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back({.type = types[i], .pos = {28.9f, 21.5f + 5 * i}, .vel = {speed, 0}, .energy = 100});
    }
    auto const firstMoving = addObjects(objects);

    for (int step = 0; step < 5; ++step) {
        runTimesteps(1);
        auto const read = readObjects();
        for (int i = 0; i < 4; ++i) {
            ASSERT_LT(read.at(firstMoving + i).pos.x, 30) << "object type " << types[i] << " at time step " << step + 1;
        }
    }
    auto const read = readObjects();
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(read.at(firstMoving + i).vel.x, 0) << "object type " << types[i];
    }
}
