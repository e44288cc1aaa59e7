#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Impl/SimulationFacadeImpl.h"

// A closed wall of connected static solids holds whatever moves inside it, however fast: fluid particles,
// free cells, a block of solids and energy particles that split next to the wall. One GPU thread and a fixed
// seed make the run the same every time.
namespace
{
    // Read once per process, before the first random number or kernel launch.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;
    [[maybe_unused]] bool const fixedSeed = setenv("KIVO_RANDOM_SEED", "49", 1) == 0;

    constexpr int WorldSize = 64;
    constexpr float BoxMin = 12;
    constexpr float BoxMax = 52;
    constexpr int NumTimesteps = 1500;

    bool isInsideBox(RealVector2D const& pos)
    {
        return pos.x > BoxMin && pos.x < BoxMax && pos.y > BoxMin && pos.y < BoxMax;
    }

    ContentDesc createBoxWithFastContent(float maxVelocity)
    {
        auto const& creation = DescCreationService::get();
        ContentDesc result;
        result.add(
            creation.createLine(
                {._material = CreationMaterial_Solid, ._isStatic = true},
                {{BoxMin, BoxMin}, {BoxMin, BoxMax}, {BoxMax, BoxMax}, {BoxMax, BoxMin}, {BoxMin, BoxMin}},
                1.0f),
            true);
        auto const center = (BoxMin + BoxMax) / 2;
        result.add(creation.createDisc({._material = CreationMaterial_Fluid}, {center - 8, center}, 6.0f, 0.0f, 1.0f), true);
        result.add(creation.createRectangle({._material = CreationMaterial_FreeCell}, {center + 8, center + 8}, {5, 5}, 1.0f), true);
        result.add(creation.createRectangle({._material = CreationMaterial_Solid}, {center + 8, center - 8}, {4, 3}, 1.0f), true);

        std::mt19937 random(49);
        std::uniform_real_distribution<float> angle(0, 2 * std::numbers::pi_v<float>);
        auto randomVelocity = [&](float speed) {
            auto a = angle(random);
            return RealVector2D{speed * std::cos(a), speed * std::sin(a)};
        };
        for (auto& object : result._objects) {
            if (!object._isStatic) {
                object._vel = randomVelocity(maxVelocity);
            }
        }
        // Above "Minimum split energy", so that they split near the wall as well.
        std::uniform_real_distribution<float> position(BoxMin + 2, BoxMax - 2);
        for (int i = 0; i < 300; ++i) {
            EnergyDesc particle;
            particle._pos = {position(random), position(random)};
            particle._vel = randomVelocity(1.0f + 2.0f * static_cast<float>(i % 3));
            particle._energy = 200;
            result._energies.emplace_back(particle);
        }
        return result;
    }
}

TEST(WallContainmentTests, closedWallOfStaticSolidsHoldsFastFluidCellsSolidsAndEnergyParticles)
{
    SimulationParameters parameters;
    // Without friction the objects stay fast for the whole run, and without absorption the particles stay.
    parameters.friction.baseValue = 0;
    parameters.radiationAbsorptionFactor.baseValue = SimulationParametersDefaults::allColors(0.0f);
    auto const start = createBoxWithFastContent(parameters.maxVelocity.baseValue);

    auto facade = std::make_shared<_SimulationFacadeImpl>();
    facade->newSimulation(0, {WorldSize, WorldSize}, parameters);
    facade->setSimulationData(start);
    facade->calcTimesteps(NumTimesteps);
    auto const end = facade->getSimulationData();
    facade->closeSimulation();

    auto countStatic = [](ContentDesc const& content) {
        return std::count_if(content._objects.begin(), content._objects.end(), [](ObjectDesc const& object) { return object._isStatic; });
    };
    int numMovingOutside = 0;
    for (auto const& object : end._objects) {
        if (!object._isStatic && !isInsideBox(object._pos)) {
            ++numMovingOutside;
        }
    }
    int numEnergyParticlesOutside = 0;
    for (auto const& particle : end._energies) {
        numEnergyParticlesOutside += isInsideBox(particle._pos) ? 0 : 1;
    }
    EXPECT_EQ(countStatic(start), countStatic(end)) << "the wall itself should stay as it was";
    EXPECT_EQ(0, numMovingOutside) << "objects outside the box after " << NumTimesteps << " time steps";
    EXPECT_EQ(0, numEnergyParticlesOutside) << "energy particles outside the box after " << NumTimesteps << " time steps";
    EXPECT_FALSE(end._energies.empty());
}
