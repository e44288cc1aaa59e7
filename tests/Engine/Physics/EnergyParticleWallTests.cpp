#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Data/Description/ValueBounds.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "GpuRuntime/GpuRuntime.h"

// A closed wall of connected static solids holds every energy particle inside it: crowded particles that merge
// while they bounce, particles at every speed a particle may have, and particles released right beside the wall.
// The race cases run on several worker threads, whose order differs from run to run.
namespace
{
    constexpr int WorldSize = 64;
    constexpr float BoxMin = 12;
    constexpr float BoxMax = 52;

    bool isInsideBox(RealVector2D const& pos)
    {
        return pos.x > BoxMin && pos.x < BoxMax && pos.y > BoxMin && pos.y < BoxMax;
    }

    ContentDesc createBox()
    {
        ContentDesc result;
        result.add(
            DescCreationService::get().createLine(
                {._material = CreationMaterial_Solid, ._isStatic = true},
                {{BoxMin, BoxMin}, {BoxMin, BoxMax}, {BoxMax, BoxMax}, {BoxMax, BoxMin}, {BoxMin, BoxMin}},
                1.0f),
            true);
        return result;
    }

    // Sets the worker threads for the simulations it opens and gives back the previous count when it ends.
    class WorkerThreads
    {
    public:
        explicit WorkerThreads(int count)
        {
            if (auto const previous = std::getenv("KIVO_GPU_THREADS")) {
                _previous = previous;
            }
            setenv("KIVO_GPU_THREADS", std::to_string(count).c_str(), 1);
            GpuRuntime::resetDevice();
        }
        ~WorkerThreads()
        {
            if (_previous) {
                setenv("KIVO_GPU_THREADS", _previous->c_str(), 1);
            } else {
                unsetenv("KIVO_GPU_THREADS");
            }
            GpuRuntime::resetDevice();
        }

    private:
        std::optional<std::string> _previous;
    };

    struct WorldEnd
    {
        int numParticles = 0;
        int numParticlesOutside = 0;
        int numMovingObjectsOutside = 0;
    };

    WorldEnd run(SimulationParameters const& parameters, ContentDesc const& start, int numTimesteps)
    {
        auto facade = std::make_shared<_SimulationFacadeImpl>();
        facade->newSimulation(0, {WorldSize, WorldSize}, parameters);
        facade->setSimulationData(start);
        facade->calcTimesteps(numTimesteps);
        auto const end = facade->getSimulationData();
        facade->closeSimulation();

        WorldEnd result;
        result.numParticles = static_cast<int>(end._energies.size());
        for (auto const& particle : end._energies) {
            result.numParticlesOutside += isInsideBox(particle._pos) ? 0 : 1;
        }
        for (auto const& object : end._objects) {
            result.numMovingObjectsOutside += !object._isStatic && !isInsideBox(object._pos) ? 1 : 0;
        }
        return result;
    }

    // Without friction and absorption the particles keep their speed and stay in the world.
    SimulationParameters createParameters()
    {
        SimulationParameters result;
        result.friction.baseValue = 0;
        result.radiationAbsorptionFactor.baseValue = SimulationParametersDefaults::allColors(0.0f);
        return result;
    }

    float randomAngle(std::mt19937& random)
    {
        return std::uniform_real_distribution<float>(0, 2 * std::numbers::pi_v<float>)(random);
    }
}

// Particles crowded along the wall merge into each other while others bounce off it, and splits make new ones
// there all the time; a merge changes the velocity of a particle that is being traced at that moment.
TEST(EnergyParticleWallTests, crowdedParticlesMergingAtTheWallStayInside)
{
    auto parameters = createParameters();
    parameters.minimumSplitEnergy.baseValue = SimulationParametersDefaults::allColors(1.0f);
    for (int threads : {2, 4, 8}) {
        WorkerThreads workerThreads(threads);
        for (unsigned seed = 0; seed < 4; ++seed) {
            std::mt19937 random(seed);
            std::uniform_real_distribution<float> along(BoxMin + 0.5f, BoxMax - 0.5f);
            std::uniform_real_distribution<float> depth(0.05f, 1.5f);
            std::uniform_real_distribution<float> speed(0.05f, 1.5f);
            auto start = createBox();
            for (int i = 0; i < 4000; ++i) {
                // Along one of the four sides, heading outwards at any angle.
                auto const side = i % 4;
                auto const a = along(random);
                auto const d = depth(random);
                RealVector2D const pos = side == 0 ? RealVector2D{a, BoxMin + d}
                    : side == 1                    ? RealVector2D{a, BoxMax - d}
                    : side == 2                    ? RealVector2D{BoxMin + d, a}
                                                   : RealVector2D{BoxMax - d, a};
                RealVector2D const outwards = side == 0 ? RealVector2D{0, -1}
                    : side == 1                         ? RealVector2D{0, 1}
                    : side == 2                         ? RealVector2D{-1, 0}
                                                        : RealVector2D{1, 0};
                auto const angle = randomAngle(random);
                RealVector2D direction{std::cos(angle), std::sin(angle)};
                if (direction.x * outwards.x + direction.y * outwards.y < 0) {
                    direction = {-direction.x, -direction.y};
                }
                EnergyDesc particle;
                particle._pos = pos;
                particle._vel = direction * speed(random);
                particle._energy = 100;
                start._energies.emplace_back(particle);
            }
            auto const end = run(parameters, start, 300);
            EXPECT_EQ(0, end.numParticlesOutside) << threads << " threads, seed " << seed << ", " << end.numParticles << " particles";
        }
    }
}

// Up to the bound of each velocity component, a step is far longer than the wall is thick and than one scan
// around its middle covers; the particles still bounce off the wall.
TEST(EnergyParticleWallTests, particlesAtEverySpeedStayInside)
{
    auto const parameters = createParameters();
    auto const maxComponent = ValueBounds::VelocityComponent.max;
    float const speeds[] = {0.5f, 2, 7, 15, 40, maxComponent, maxComponent * std::numbers::sqrt2_v<float>};
    WorkerThreads workerThreads(4);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(BoxMin + 1, BoxMax - 1);
    for (auto speed : speeds) {
        auto start = createBox();
        for (int i = 0; i < 200; ++i) {
            auto const angle = randomAngle(random);
            EnergyDesc particle;
            particle._pos = {position(random), position(random)};
            // The fastest particles fly along the diagonals, where both components are at their bound.
            particle._vel = speed > maxComponent ? RealVector2D{i % 2 == 0 ? maxComponent : -maxComponent, i % 4 < 2 ? maxComponent : -maxComponent}
                                                 : RealVector2D{speed * std::cos(angle), speed * std::sin(angle)};
            particle._energy = 1;
            start._energies.emplace_back(particle);
        }
        auto const end = run(parameters, start, 40);
        EXPECT_EQ(0, end.numParticlesOutside) << "speed " << speed << ", " << end.numParticles << " particles";
    }
}

// Free cells pressed against the wall radiate: each particle starts a step and a half from its cell in the
// direction it flies, which beside the wall lies beyond it.
TEST(EnergyParticleWallTests, particlesRadiatedBesideTheWallStayInside)
{
    auto parameters = createParameters();
    parameters.radiationType1Strength.baseValue = SimulationParametersDefaults::allColors(0.02f);
    WorkerThreads workerThreads(4);
    auto const& creation = DescCreationService::get();
    auto start = createBox();
    for (int i = 0; i < 36; ++i) {
        auto const along = BoxMin + 2 + static_cast<float>(i);
        for (auto const& [pos, vel] :
             {std::pair{RealVector2D{along, BoxMin + 0.6f}, RealVector2D{0.3f, -1.5f}},
              std::pair{RealVector2D{along, BoxMax - 0.6f}, RealVector2D{-0.3f, 1.5f}},
              std::pair{RealVector2D{BoxMin + 0.6f, along}, RealVector2D{-1.5f, 0.3f}},
              std::pair{RealVector2D{BoxMax - 0.6f, along}, RealVector2D{1.5f, -0.3f}}}) {
            auto cell = creation.createObject({._material = CreationMaterial_FreeCell, ._energy = 200}, pos);
            cell._objects.front()._vel = vel;
            start.add(cell, true);
        }
    }
    auto const end = run(parameters, start, 200);
    EXPECT_GT(end.numParticles, 100);
    EXPECT_EQ(0, end.numParticlesOutside);
    EXPECT_EQ(0, end.numMovingObjectsOutside);
}
