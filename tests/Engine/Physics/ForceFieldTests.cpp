/*
 * Checks how the force fields of parameter layers change velocities over whole time steps. The
 * fixture places two layers on the same spot and gives the first a linear field; each test adjusts
 * the parameters, uploads them, adds objects, runs steps and reads the velocities back. Friction
 * is zero, so a velocity is the plain sum of the field's contributions. Changes to the parameters
 * must be uploaded before the steps run.
 */
#include <gtest/gtest.h>

#include "PhysicsTestWorld.h"

namespace
{
    constexpr int FieldType_Radial = 1;
    constexpr int FieldType_Linear = 3;
    constexpr int FieldType_PerlinNoise = 4;

    class ForceFieldTests : public PhysicsTestWorld
    {
    protected:
        // The base set-up comes first, because the settings below adjust the parameters of the
        // world it prepares.
        void SetUp() override
        {
            PhysicsTestWorld::SetUp();
            _parameters.friction.baseValue = 0;
            _parameters.numLayers = 2;
            // Both layers cover the same circle: full effect up to 10 units from (30, 40), fading
            // out over the next 5, so nothing acts beyond 15.
            for (int layer = 0; layer < 2; ++layer) {
                _parameters.layerPosition.layerValues[layer] = {30, 40};
                _parameters.layerCoreRadius.layerValues[layer] = 10;
                _parameters.layerFadeoutRadius.layerValues[layer] = 5;
                _parameters.layerOpacity.layerValues[layer] = 1;
            }
            setLinearField(0, 90, 0.01f);
            uploadParameters();
        }

        // Angle 90 pushes along +x and angle 0 along -y, as the expected velocities below show.
        // The caller has to upload the parameters afterwards.
        void setLinearField(int layer, float angle, float strength)
        {
            _parameters.forceFieldType.layerValues[layer] = {FieldType_Linear, true};
            _parameters.linearForceFieldAngle.layerValues[layer] = angle;
            _parameters.linearForceFieldStrength.layerValues[layer] = strength;
        }
    };
}

// Inside the core of the layer (opacity 1) the linear field adds its strength to the velocity each step;
// beyond the fade-out zone it does nothing; static objects are never moved, energy particles are.
TEST_F(ForceFieldTests, linearFieldAcceleratesEverythingInItsLayer)
{
    addObjects({
        {.type = ObjectType_FreeCell, .pos = {30, 40}, .energy = 100},
        {.type = ObjectType_Solid, .pos = {80, 40}},
        {.type = ObjectType_Solid, .pos = {30, 45}, .flags = ObjectFlags_Static},
    });
    addEnergy({25, 40}, {0, 0}, 1);

    // Three steps of 0.01 give the expected 0.03. The second object is 50 units from the centre,
    // well outside the layer, while the static one lies in the core, so only its flag holds it
    // still.
    runTimesteps(3);

    auto objects = readObjects();
    EXPECT_NEAR(0.03f, objects[0].vel.x, 1e-6f);
    EXPECT_NEAR(0, objects[0].vel.y, 1e-6f);
    EXPECT_FLOAT_EQ(0, objects[1].vel.x);
    EXPECT_FLOAT_EQ(0, objects[2].vel.x);
    EXPECT_NEAR(0.03f, readEnergies().at(0).vel.x, 1e-6f);
}

TEST_F(ForceFieldTests, laterLayerReplacesEarlierFieldAndDisabledLayersChangeNothing)
{
    struct Case
    {
        int secondType;
        bool secondEnabled;
        float expectedX;
        float expectedY;
    };
    // If the fields added up, the first case would give (0.01, -0.02); replacement gives (0,
    // -0.02). A disabled second layer, or one of type 0, leaves the first layer's (0.01, 0).
    for (auto const& testCase : {Case{FieldType_Linear, true, 0, -0.02f}, Case{FieldType_Linear, false, 0.01f, 0}, Case{0, true, 0.01f, 0}}) {
        SCOPED_TRACE(testing::Message() << testCase.secondType << " " << testCase.secondEnabled);
        // Each case starts from a fresh world and the fixture's parameters; the last world is left
        // to the fixture's own tear-down.
        TearDown();
        SetUp();
        setLinearField(1, 0, 0.02f);
        // Overwrites only the type and its enabled flag; angle and strength stay set.
        _parameters.forceFieldType.layerValues[1] = {testCase.secondType, testCase.secondEnabled};
        uploadParameters();
        addObjects({{.type = ObjectType_FreeCell, .pos = {30, 40}, .energy = 100}});

        runTimesteps(1);

        auto object = readObjects().at(0);
        EXPECT_NEAR(testCase.expectedX, object.vel.x, 1e-6f);
        EXPECT_NEAR(testCase.expectedY, object.vel.y, 1e-6f);
    }
}

// The curl-noise acceleration is divided by the receiver's mass: 0.1 for fluid, 1 for cells, 2 for solids.
TEST_F(ForceFieldTests, perlinFieldScalesWithInverseMass)
{
    // Every type is measured at the same position in a fresh world, so the velocities differ only
    // through the receiver.
    auto velocityChangeOf = [&](uint32_t type) {
        TearDown();
        SetUp();
        _parameters.numLayers = 1;
        _parameters.forceFieldType.layerValues[0] = {FieldType_PerlinNoise, true};
        _parameters.perlinForceFieldSpatialStructureSize.layerValues[0] = 7.3f;
        _parameters.perlinForceFieldStrength.layerValues[0] = 0.01f;
        uploadParameters();
        addObjects({{.type = type, .pos = {33.3f, 41.7f}, .energy = 100}});
        runTimesteps(1);
        return readObjects().at(0).vel;
    };
    auto cell = velocityChangeOf(ObjectType_FreeCell);
    auto fluid = velocityChangeOf(ObjectType_Fluid);
    auto solid = velocityChangeOf(ObjectType_Solid);

    // Without a noticeable push the ratios below would hold trivially, as zero equals ten times
    // zero.
    ASSERT_GT(std::abs(cell.x) + std::abs(cell.y), 1e-6f);
    EXPECT_NEAR(10 * cell.x, fluid.x, 1e-5f);
    EXPECT_NEAR(10 * cell.y, fluid.y, 1e-5f);
    EXPECT_NEAR(cell.x / 2, solid.x, 1e-6f);
}

// With drift angle 0 the vortex is tangential: it does not change the distance to the centre.
TEST_F(ForceFieldTests, radialFieldCirclesAroundTheCentre)
{
    _parameters.numLayers = 1;
    _parameters.forceFieldType.layerValues[0] = {FieldType_Radial, true};
    _parameters.radialForceFieldStrength.layerValues[0] = 0.05f;
    uploadParameters();
    // The object sits 5 units to the right of the centre, so x is the radial direction and y the
    // tangential one. The sense of rotation is left open.
    addObjects({{.type = ObjectType_FreeCell, .pos = {35, 40}, .energy = 100}});

    runTimesteps(1);

    auto vel = readObjects().at(0).vel;
    EXPECT_GT(std::abs(vel.y), 5 * std::abs(vel.x));
}
