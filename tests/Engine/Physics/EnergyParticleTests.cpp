/*
 * Runs energy particles through a small world and checks their flight, bouncing off walls,
 * merging, splitting and absorption by objects. The fixture turns off friction, so speeds change
 * only through the effect under test, and sets the minimum cell energy to zero. Tests place
 * particles and objects at chosen distances, run a fixed number of steps and compare positions,
 * velocities or energy sums. Where absorption is tested, totalEnergy is taken before and after to
 * show that energy moves from particle to object without loss.
 */
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include "PhysicsTestWorld.h"

namespace
{
    class EnergyParticleTests : public PhysicsTestWorld
    {
    protected:
        void SetUp() override
        {
            PhysicsTestWorld::SetUp();
            _parameters.friction.baseValue = 0;
            _parameters.minCellEnergy.baseValue = SimulationParametersDefaults::allColors(0.0f);
            uploadParameters();
        }

        // Adds up the energy that absorption can move: the particles' own, a free cell's energy
        // and a cell's raw energy. A cell's usable energy is left out, so the result is meant for
        // comparing two moments, not as the full energy of the world.
        double totalEnergy() const
        {
            double result = 0;
            for (auto const& particle : readEnergies()) {
                result += particle.energy;
            }
            for (auto const& object : readObjects()) {
                result += object.type == ObjectType_FreeCell ? object.typeData.freeCell.energy : object.getCell().rawEnergy;
            }
            return result;
        }
    };

    struct AbsorptionCase
    {
        uint32_t type;
        uint32_t cellType;
        uint8_t flags;
        float particleEnergy;
        float absorptionFactor;
        float expectedAbsorbed;
    };
}

TEST_F(EnergyParticleTests, particleFliesStraightAndWrapsAround)
{
    addEnergy({10, 10}, {0.5f, 0.25f}, 5);
    // Crosses both borders of the 100 by 80 world: 99.8 + 4 * 0.5 = 101.8 becomes 1.8, and 79.9 +
    // 2 = 81.9 becomes 1.9.
    addEnergy({99.8f, 79.9f}, {0.5f, 0.5f}, 5);

    runTimesteps(4);

    auto particles = readEnergies();
    ASSERT_EQ(2, particles.size());
    EXPECT_NEAR(12, particles[0].pos.x, 1e-5f);
    EXPECT_NEAR(11, particles[0].pos.y, 1e-5f);
    EXPECT_NEAR(1.8f, particles[1].pos.x, 1e-4f);
    EXPECT_NEAR(1.9f, particles[1].pos.y, 1e-4f);
}

// The wall segment lies at x = 20; the particle reaches it exactly at the end of its second step.
TEST_F(EnergyParticleTests, particleBouncesOffConnectedSolids)
{
    addObjects({{.pos = {20, 9}, .flags = ObjectFlags_Static}, {.pos = {20, 11}, .flags = ObjectFlags_Static}});
    connect({{0, 1}});
    addEnergy({18, 10}, {1, 0}, 5);

    runTimesteps(2);
    auto particle = readEnergies().at(0);
    // The bounce leaves the particle 0.01 in front of the wall at x = 20, not on it, so the next
    // step starts clearly on its own side.
    EXPECT_NEAR(19.99f, particle.pos.x, 1e-5f);
    EXPECT_FLOAT_EQ(-1, particle.vel.x);

    runTimesteps(1);
    EXPECT_NEAR(18.99f, readEnergies().at(0).pos.x, 1e-5f);
}

// Fast particles aimed at a closed pocket of walls bounce back and forth but never leave it.
TEST_F(EnergyParticleTests, fastParticlesNeverPassBetweenConnectedSolids)
{
    std::vector<PhysicsTestObject> wall;
    // The two walls are filled alternately: even indices lie at x = 40, odd ones at x = 44.
    // Neighbours within a wall are therefore two indices apart, and nine solids per wall give
    // eight segments.
    for (int i = 0; i <= 8; ++i) {
        wall.push_back({.pos = {40, 36.0f + i}, .flags = ObjectFlags_Static});
        wall.push_back({.pos = {44, 36.0f + i}, .flags = ObjectFlags_Static});
    }
    addObjects(wall);
    std::vector<DeviceTestConnection> connections;
    for (int i = 0; i < 8; ++i) {
        connections.push_back({2 * i, 2 * i + 2});
        connections.push_back({2 * i + 1, 2 * i + 3});
    }
    connect(connections);
    for (int i = 0; i < 5; ++i) {
        addEnergy({42, 38.0f + i}, {1.7f - i * 0.3f, 0.05f * i}, 1);
    }

    for (int step = 0; step < 20; ++step) {
        runTimesteps(1);
        for (auto const& particle : readEnergies()) {
            // The walls span only y = 36 to 44, and particles with a vertical speed can drift past
            // their ends, where x is no longer bounded.
            if (particle.pos.y > 36 && particle.pos.y < 44) {
                ASSERT_GT(particle.pos.x, 40);
                ASSERT_LT(particle.pos.x, 44);
            }
        }
    }
}

// A particle that rounding left on a wall segment, or a hair behind it, still comes from its side: it bounces
// instead of slipping through.
TEST_F(EnergyParticleTests, particleOnOrAHairBehindAWallSegmentBouncesOffIt)
{
    addStaticWall({20, 10}, {0, 1}, 11);
    // On the wall, 0.00005 behind it and 0.0001 in front of it. All three fly towards positive x,
    // so each must come back with its velocity reversed.
    float const startsX[] = {20.0f, 20.00005f, 19.9999f};
    for (int i = 0; i < 3; ++i) {
        addEnergy({startsX[i], 11.5f + 3 * i}, {1, 0}, 5);
    }

    runTimesteps(1);
    for (auto const& particle : readEnergies()) {
        EXPECT_LT(particle.pos.x, 20) << "started at y = " << particle.pos.y;
        EXPECT_FLOAT_EQ(-1, particle.vel.x);
    }
}

// A particle close in front of a wall that moves away from it, as one that bounced off the neighbouring
// segment at a joint does, is not taken for one a hair behind the wall and bounced through it.
TEST_F(EnergyParticleTests, particleCloseInFrontOfAWallMovingAwayStaysInFront)
{
    addStaticWall({20, 10}, {0, 1}, 11);
    // Between 0.001 and 0.0048 in front of the wall. The unchanged velocity below shows that no
    // bounce took place.
    float const startsX[] = {19.999f, 19.997f, 19.9952f};
    for (int i = 0; i < 3; ++i) {
        addEnergy({startsX[i], 11.5f + 3 * i}, {-0.5f, 0.1f}, 5);
    }

    runTimesteps(1);
    for (auto const& particle : readEnergies()) {
        EXPECT_LT(particle.pos.x, 20) << "started at y = " << particle.pos.y;
        EXPECT_FLOAT_EQ(-0.5f, particle.vel.x);
    }
}

// A split puts its two halves a fifth of a unit apart; next to a wall neither is put behind it.
TEST_F(EnergyParticleTests, splitNextToAWallKeepsBothHalvesInFrontOfIt)
{
    _parameters.minimumSplitEnergy.baseValue = SimulationParametersDefaults::allColors(1.0f);
    uploadParameters();
    addStaticWall({20, 20}, {0, 1}, 41);
    for (int i = 0; i < 10; ++i) {
        // Only 0.05 from the wall, so halves placed evenly about this point across the wall would
        // put one at 20.05, behind it.
        addEnergy({19.95f, 30.0f + 2 * i}, {0, 0}, 1000);
    }

    runTimesteps(300);
    auto const particles = readEnergies();
    // Without this check the test would also pass if no particle had ever split.
    EXPECT_GT(particles.size(), 10);
    for (auto const& particle : particles) {
        EXPECT_LT(particle.pos.x, 20);
    }
}

TEST_F(EnergyParticleTests, closeParticlesMergeWithEnergyWeightedVelocity)
{
    addEnergy({30.2f, 30.2f}, {0.1f, 0}, 1);
    addEnergy({30.6f, 30.6f}, {0, 0}, 3);

    runTimesteps(1);

    auto particles = readEnergies();
    ASSERT_EQ(1, particles.size());
    EXPECT_FLOAT_EQ(4, particles[0].energy);
    // Weighted by energy: (1 * 0.1 + 3 * 0) / 4 = 0.025.
    EXPECT_FLOAT_EQ(0.025f, particles[0].vel.x);
}

TEST_F(EnergyParticleTests, particlesAreAbsorbedAsSpecifiedAndEnergyIsKept)
{
    // The factor sets the share taken, 2 * 0.25 = 0.5, with two exceptions at the small end: a
    // particle of 0.005 is taken whole, and a share of 0.00002 is not taken at all. A static cell
    // absorbs only as a digestor, and a solid absorbs nothing.
    std::vector<AbsorptionCase> cases = {
        {ObjectType_FreeCell, CellType_Base, 0, 2, 1, 2},
        {ObjectType_FreeCell, CellType_Base, 0, 2, 0.25f, 0.5f},
        {ObjectType_FreeCell, CellType_Base, 0, 0.005f, 0.25f, 0.005f},
        {ObjectType_FreeCell, CellType_Base, 0, 2, 0.00001f, 0},
        {ObjectType_Cell, CellType_Base, 0, 2, 0.5f, 1},
        {ObjectType_Cell, CellType_Base, ObjectFlags_Static, 2, 1, 0},
        {ObjectType_Cell, CellType_Digestor, ObjectFlags_Static, 2, 1, 2},
        {ObjectType_Solid, CellType_Base, 0, 2, 1, 0},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testing::Message() << "type " << testCase.type << ", factor " << testCase.absorptionFactor);
        TearDown();
        SetUp();
        _parameters.radiationAbsorptionFactor.baseValue = SimulationParametersDefaults::allColors(testCase.absorptionFactor);
        uploadParameters();
        addObjects({{.type = testCase.type, .pos = {50.5f, 50.5f}, .energy = 10, .flags = testCase.flags, .cellType = testCase.cellType}});
        // Starts 0.8 from the object and is still 0.3 away after five steps, so a second
        // absorption would have time to show up in the result.
        addEnergy({49.7f, 50.5f}, {0.1f, 0}, testCase.particleEnergy);
        auto before = totalEnergy();

        // Absorbed in the second step; the same object does not absorb again while the particle stays.
        runTimesteps(5);

        auto object = readObjects().at(0);
        // A free cell absorbs into the energy it started with, 10 here, which must be subtracted;
        // a cell collects it separately as raw energy.
        auto absorbed = testCase.type == ObjectType_FreeCell ? object.typeData.freeCell.energy - 10
            : testCase.type == ObjectType_Cell               ? object.getCell().rawEnergy
                                                             : 0.0f;
        EXPECT_NEAR(testCase.expectedAbsorbed, absorbed, 1e-5f);
        if (testCase.type != ObjectType_Solid) {
            EXPECT_NEAR(before, totalEnergy(), 1e-4);
        }
    }
}

TEST_F(EnergyParticleTests, absorbedEnergyCountsAsNonFoodInCell)
{
    addObjects({{.type = ObjectType_Cell, .pos = {50.5f, 50.5f}, .energy = 10}});
    addEnergy({49.7f, 50.5f}, {0.1f, 0}, 2);

    runTimesteps(3);

    // Keeps the objects alive while cell, which may refer into them, is read.
    auto const objects = readObjects();
    auto const& cell = objects.at(0).getCell();
    EXPECT_FLOAT_EQ(2, cell.rawEnergy);
    EXPECT_EQ(0, cell.foodShare);
}

TEST_F(EnergyParticleTests, highEnergyParticlesSplitAndKeepTheirEnergy)
{
    _parameters.minimumSplitEnergy.baseValue = SimulationParametersDefaults::allColors(1.0f);
    uploadParameters();
    for (int i = 0; i < 20; ++i) {
        addEnergy({5.0f + i * 4, 10}, {0, 0}, 64);
    }

    runTimesteps(100);

    auto particles = readEnergies();
    EXPECT_GT(particles.size(), 20);
    // The start value 0.0 makes the sum a double, which keeps rounding over many small particles
    // well below the tolerance.
    auto total = std::accumulate(particles.begin(), particles.end(), 0.0, [](double sum, Energy const& particle) { return sum + particle.energy; });
    EXPECT_NEAR(20 * 64, total, 1e-3);
}
