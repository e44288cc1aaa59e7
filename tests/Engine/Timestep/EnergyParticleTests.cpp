/*
 * Runs single steps of the energy processing on a small world and checks the particles, the
 * objects and the external energy pool that they leave. A test changes the parameters on the host,
 * uploads them and only then launches a kernel, since the kernels work on the uploaded values. The
 * pool and the active sources are set on the device before energy is emitted. Tests with several
 * cases rebuild the world for each one, so that no particle or source carries over.
 */
#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectProcessor.cuh"
#include "TimestepTestWorld.h"

namespace
{
    // Meant for a launch with a single thread: the pool is written without synchronization, and
    // each thread would create a particle of its own.
    __global__ void cudaCreateEnergyParticle(SimulationData data, float2 pos, float2 vel, int color, float energy, double pool)
    {
        *data.externalEnergy = pool;
        EnergyProcessor::calcActiveSources(data);
        EnergyProcessor::createEnergyParticle(data, pos, vel, color, energy);
    }

    // A launch of its own, so that the pool and the active sources are complete before the many
    // threads of the emitting kernel read them.
    __global__ void cudaSetPoolAndActiveSources(SimulationData data, double pool)
    {
        *data.externalEnergy = pool;
        EnergyProcessor::calcActiveSources(data);
    }

    __global__ void cudaProvideExternalEnergyForSources(SimulationData data)
    {
        EnergyProcessor::provideExternalEnergyForSources(data);
    }

    __global__ void cudaSaveNumEntries(SimulationData data)
    {
        data.entities.saveNumEntries();
    }

    __global__ void cudaTransformIntoFreeCells(SimulationData data)
    {
        EnergyProcessor::transformIntoFreeCells(data);
    }

    __global__ void cudaRadiation(SimulationData data)
    {
        ObjectProcessor::radiation(data);
    }

    // Appends a source of shape 0, the circle, at the next free index. The change stays on the
    // host until uploadParameters is called.
    void addCircularSource(SimulationParameters& parameters, RealVector2D pos, float radius, float relativeStrength)
    {
        auto source = parameters.numSources++;
        parameters.sourceShape.sourceValues[source] = 0;
        parameters.sourcePosition.sourceValues[source] = pos;
        parameters.sourceRadius.sourceValues[source] = radius;
        parameters.sourceRelativeStrength.sourceValues[source].value = relativeStrength;
    }
}

class EnergyParticleTests : public TimestepTestWorld
{
protected:
    float sumEnergies()
    {
        float result = 0;
        for (auto const& particle : readEnergies()) {
            result += particle.energy;
        }
        return result;
    }
};

TEST_F(EnergyParticleTests, releasedEnergyGoesToParticleAndBackflow)
{
    struct Case
    {
        std::string name;
        float backflow;
        float backflowLimit;
        float sourceStrength;  // < 0: no source
        double expectedPool;
        float expectedParticleEnergy;  // 0: no particle
        bool expectedInSource;
    };
    // Each case releases 10 units into an empty pool. A backflow of 0.5 moves 5 of them to the
    // pool and leaves 5 for the particle. With a limit of 3 those 5 would be too many, so the pool
    // stays at 0 and the particle keeps all 10.
    std::vector<Case> const cases = {
        {"no source", 0, FLT_MAX, -1, 0, 10, false},
        {"source of relative strength 0", 0, FLT_MAX, 0, 0, 10, false},
        {"source of relative strength 1", 0, FLT_MAX, 1, 0, 10, true},
        {"backflow below limit", 0.5f, FLT_MAX, -1, 5, 5, false},
        {"backflow beyond limit is taken back", 0.5f, 3, -1, 0, 10, false},
        {"all energy flows back", 1.0f, FLT_MAX, -1, 10, 0, false},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TearDown();
        SetUp();
        // Index 3 is the color that the kernel gets below; the backflow is looked up by color.
        _parameters.externalEnergyBackflow.baseValue.values[3] = testCase.backflow;
        _parameters.externalEnergyBackflowLimit.baseValue = testCase.backflowLimit;
        if (testCase.sourceStrength >= 0) {
            addCircularSource(_parameters, {30, 30}, 3, testCase.sourceStrength);
        }
        uploadParameters();

        // The position lies outside the world on both axes and has to be wrapped: 70.5 becomes 6.5
        // and -1.5 becomes 46.5, which fits a world of 64 x 48.
        launchAndWait(cudaCreateEnergyParticle, 1, 1, _data, float2{70.5f, -1.5f}, float2{0.25f, 0}, 3, 10.0f, 0.0);

        EXPECT_DOUBLE_EQ(testCase.expectedPool, readExternalEnergy());
        auto particles = readEnergies();
        ASSERT_EQ(testCase.expectedParticleEnergy > 0 ? 1u : 0u, particles.size());
        if (particles.empty()) {
            continue;
        }
        auto const& particle = particles.front();
        EXPECT_FLOAT_EQ(testCase.expectedParticleEnergy, particle.energy);
        EXPECT_EQ(3, particle.color);
        // An active source replaces the given position by one inside its circle, so the wrapped
        // position is expected only without one.
        if (testCase.expectedInSource) {
            EXPECT_LE(std::hypot(particle.pos.x - 30, particle.pos.y - 30), 3.0f);
        } else {
            EXPECT_FLOAT_EQ(6.5f, particle.pos.x);
            EXPECT_FLOAT_EQ(46.5f, particle.pos.y);
            EXPECT_FLOAT_EQ(0.25f, particle.vel.x);
        }
    }
}

TEST_F(EnergyParticleTests, sourcesEmitTheirInflowInParticlesOfAboutTenUnits)
{
    struct Case
    {
        float inflow;
        double pool;
        size_t expectedNumParticles;
        float expectedParticleEnergy;
        double expectedPool;
    };
    // An inflow of 25 gives 25 / 10 = 2 particles of 12.5 units. 20000 would give 2000 particles,
    // but the number is capped at 1000, so each carries 20. A pool of 5 limits the inflow to 5,
    // which still makes one particle. A pool of FLT_MAX reads the same afterwards; a double of
    // that size would not change by subtracting 25 anyway.
    for (auto const& testCase : {
             Case{25, FLT_MAX, 2, 12.5f, FLT_MAX},
             Case{20000, FLT_MAX, 1000, 20, FLT_MAX},
             Case{25, 30, 2, 12.5f, 5},
             Case{25, 5, 1, 5, 0},
             Case{25, 0, 0, 0, 0},
         }) {
        SCOPED_TRACE(testing::Message() << testCase.inflow << " from a pool of " << testCase.pool);
        TearDown();
        SetUp();
        // Clears the inflow of all colors first, so that the particles can come from color 4
        // alone.
        _parameters.externalEnergyInflowForSources.baseValue = {};
        _parameters.externalEnergyInflowForSources.baseValue.values[4] = testCase.inflow;
        addCircularSource(_parameters, {30, 30}, 5, 1);
        uploadParameters();

        launchAndWait(cudaSetPoolAndActiveSources, 1, 1, _data, testCase.pool);
        launchAndWait(cudaProvideExternalEnergyForSources, 2, 8, _data);

        auto particles = readEnergies();
        ASSERT_EQ(testCase.expectedNumParticles, particles.size());
        for (auto const& particle : particles) {
            EXPECT_FLOAT_EQ(testCase.expectedParticleEnergy, particle.energy);
            EXPECT_EQ(4, particle.color);
            EXPECT_LE(std::hypot(particle.pos.x - 30, particle.pos.y - 30), 5.0f + 1e-4f);
        }
        EXPECT_DOUBLE_EQ(testCase.expectedPool, readExternalEnergy());
    }
}

TEST_F(EnergyParticleTests, sourceParticlesStartInsideAndMoveOutwardOrAlongTheRadiationAngle)
{
    struct Case
    {
        int shape;
        bool angleEnabled;
    };
    for (auto const& testCase : {Case{0, false}, Case{0, true}, Case{1, false}, Case{1, true}}) {
        SCOPED_TRACE(testing::Message() << "shape " << testCase.shape << ", angle " << testCase.angleEnabled);
        TearDown();
        SetUp();
        _parameters.externalEnergyInflowForSources.baseValue = {};
        // 2000 units make 200 particles of 10, which stays below the cap of 1000.
        _parameters.externalEnergyInflowForSources.baseValue.values[0] = 2000;
        addCircularSource(_parameters, {30, 30}, 6, 1);
        // Overrides the circle where the case asks for shape 1, a rectangle. Radius and size are
        // set in all cases, but each shape is checked against its own: 6 around the center, or
        // half of 20 x 10, hence the offsets of 10 and 5.
        _parameters.sourceShape.sourceValues[0] = testCase.shape;
        _parameters.sourceSize.sourceValues[0] = {20, 10};
        _parameters.sourceRadiationAngle.sourceValues[0] = {90, testCase.angleEnabled};
        uploadParameters();

        launchAndWait(cudaSetPoolAndActiveSources, 1, 1, _data, static_cast<double>(FLT_MAX));
        launchAndWait(cudaProvideExternalEnergyForSources, 1, 1, _data);

        auto particles = readEnergies();
        ASSERT_EQ(200u, particles.size());
        for (auto const& particle : particles) {
            auto offsetX = particle.pos.x - 30;
            auto offsetY = particle.pos.y - 30;
            if (testCase.shape == 0) {
                EXPECT_LE(std::hypot(offsetX, offsetY), 6.0f + 1e-4f);
            } else {
                EXPECT_LE(std::abs(offsetX), 10.0f + 1e-4f);
                EXPECT_LE(std::abs(offsetY), 5.0f + 1e-4f);
            }
            if (testCase.angleEnabled) {
                // An angle of 90 points along the positive x axis, so the whole velocity is in x.
                EXPECT_GE(particle.vel.x, 0.5f - 1e-4f);
                EXPECT_NEAR(0.0f, particle.vel.y, 1e-4f);
            } else {
                // The dot product of offset and velocity is negative when a particle heads back
                // towards the center. The small tolerance covers rounding.
                EXPECT_GE(offsetX * particle.vel.x + offsetY * particle.vel.y, -1e-4f) << "points away from the source";
            }
            // The bound for the rectangle is just above the square root of 2, the length of a
            // vector with two components of 1.
            EXPECT_LE(std::hypot(particle.vel.x, particle.vel.y), (testCase.shape == 0 ? 1.0f : 1.4143f) + 1e-4f);
        }
    }
}

TEST_F(EnergyParticleTests, particlesWithNormalEnergyTurnIntoFreeCellsWhenEnabled)
{
    for (auto enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        TearDown();
        SetUp();
        _parameters.energyToCellFreeTransformation.baseValue = enabled;
        _parameters.normalCellEnergy.baseValue.values[2] = 100;
        uploadParameters();
        // The first particle sits exactly on the normal energy of color 2 and must be transformed;
        // the second lies 0.1 below it and must stay a particle.
        addEnergy({5, 6}, {0.1f, 0}, 100, 2);
        addEnergy({7, 6}, {0, 0}, 99.9f, 2);
        launchAndWait(cudaSaveNumEntries, 1, 1, _data);

        launchAndWait(cudaTransformIntoFreeCells, 2, 8, _data);

        auto objects = readObjects();
        ASSERT_EQ(enabled ? 1u : 0u, objects.size());
        // The transformed particle leaves the energy array, so its energy does not exist twice.
        EXPECT_EQ(enabled ? 1u : 2u, readEnergies().size());
        if (enabled) {
            auto const& freeCell = objects.front();
            EXPECT_EQ(ObjectType_FreeCell, freeCell.type);
            EXPECT_EQ(2, freeCell.color);
            EXPECT_FLOAT_EQ(100, freeCell.typeData.freeCell.energy);
            EXPECT_FLOAT_EQ(5, freeCell.pos.x);
            EXPECT_FLOAT_EQ(0.1f, freeCell.vel.x);
            EXPECT_EQ(0u, freeCell.typeData.freeCell.age);
            EXPECT_FLOAT_EQ(1.0f, freeCell.density);
        }
    }
}

TEST_F(EnergyParticleTests, radiationKeepsOneUnitAndConservesEnergy)
{
    // A strong type II radiation takes everything above 1 unit whenever an object radiates.
    _parameters.radiationType2Strength.baseValue.values[0] = 1000;
    _parameters.radiationType2Threshold.baseValue.values[0] = 0;
    uploadParameters();
    std::vector<TestObject> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back({.type = ObjectType_FreeCell, .pos = {1.0f + i, 5}, .energy = 10});
    }
    // Three special cases follow the 40 free cells, at indices 40 to 42: a cell that may give off
    // raw energy but not usable energy, and a solid and a static free cell that must not radiate
    // at all.
    objects.push_back({.type = ObjectType_Cell, .pos = {5, 20}, .energy = 0.5f, .rawEnergy = 20});
    objects.push_back({.type = ObjectType_Solid, .pos = {9, 20}, .energy = 10});
    objects.push_back({.type = ObjectType_FreeCell, .pos = {9, 30}, .energy = 10, .flags = ObjectFlags_Static});
    addObjects(objects);
    launchAndWait(cudaSaveNumEntries, 1, 1, _data);

    for (int step = 0; step < 300; ++step) {
        launchAndWait(cudaRadiation, 2, 8, _data);
    }

    float objectEnergy = 0;
    auto after = readObjects();
    for (int i = 0; i < 40; ++i) {
        auto energy = after[i].typeData.freeCell.energy;
        // A free cell has either not radiated yet and holds 10, or has given off 9 at once;
        // nothing in between may occur.
        EXPECT_TRUE(energy == 10.0f || energy == 1.0f) << energy;
        objectEnergy += energy;
    }
    EXPECT_FLOAT_EQ(0.5f, after[40].getCell().usableEnergy);
    EXPECT_FLOAT_EQ(1.0f, after[40].getCell().rawEnergy);
    EXPECT_FLOAT_EQ(10.0f, after[41].typeData.solid.energy);
    EXPECT_FLOAT_EQ(10.0f, after[42].typeData.freeCell.energy);
    // Asks for a sum below 300, so at least 12 of the 40 free cells must have radiated: 12 * 9 =
    // 108. Without this the energy balance could hold because nothing happened.
    EXPECT_LT(objectEnergy, 40 * 10.0f - 100);
    objectEnergy += 0.5f + 1.0f;
    // The free cells started with 400 and the cell with 0.5 + 20. The solid and the static free
    // cell are left out on both sides because they keep their energy.
    EXPECT_NEAR(40 * 10.0f + 20.5f, objectEnergy + sumEnergies(), 1e-3f);
}
