#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CrowdedWorlds/CrowdedWorlds.h"

// Worlds that kivo's own tools make as crowded or as wild as they go: the demo world resized without scaling its
// content, down to a single unit, turning fast or mutating at every rate's limit, and solid and fluid laid at
// the densest spacing, twice over at one place.
// What the engine grows in them keeps every value within its field's bound and is read back as it was saved.
namespace
{
    struct CrowdedWorldCase
    {
        std::string name;
        std::function<SimulationDesc()> create;
        uint64_t numTimesteps;
    };

    void PrintTo(CrowdedWorldCase const& worldCase, std::ostream* stream)
    {
        *stream << worldCase.name << " for " << worldCase.numTimesteps << " steps";
    }

    std::function<SimulationDesc()> demoResizedTo(IntVector2D const& worldSize, uint64_t stepsBefore = 0)
    {
        return [=] { return CrowdedWorlds::resizedAsTheToolDoes(CrowdedWorlds::loadDemoWorld(KIVO_DEMO_WORLD), worldSize, stepsBefore, false); };
    }

    std::function<SimulationDesc()> demoTurnedAt(float degreesPerStep)
    {
        return [=] { return CrowdedWorlds::turnedAsTheToolDoes(CrowdedWorlds::loadDemoWorld(KIVO_DEMO_WORLD), degreesPerStep); };
    }

    std::function<SimulationDesc()> demoWithExtremeMutations()
    {
        return [] { return CrowdedWorlds::withExtremeMutations(CrowdedWorlds::loadDemoWorld(KIVO_DEMO_WORLD)); };
    }

    std::function<SimulationDesc()> denseBlock(float smoothingLength)
    {
        return [=] {
            auto result = CrowdedWorlds::createDenseBlockWorld({50, 50}, {40, 40});
            result._parameters.smoothingLength.baseValue = smoothingLength;
            return result;
        };
    }

    // The first lines are enough to find the record; a crowded world repeats the fault in many.
    std::string describe(std::vector<std::string> const& problems)
    {
        constexpr size_t NumShown = 10;
        std::ostringstream result;
        result << problems.size() << " problems";
        for (size_t index = 0; index < problems.size() && index < NumShown; ++index) {
            result << "\n  " << problems[index];
        }
        return result.str();
    }

    class CrowdedWorldFileTests : public ::testing::TestWithParam<CrowdedWorldCase>
    {};
}

TEST_P(CrowdedWorldFileTests, whatTheEngineGrowsStaysWithinTheFieldBoundsAndLoadsAgain)
{
    auto const& worldCase = GetParam();
    auto const grown = CrowdedWorlds::run(worldCase.create(), worldCase.numTimesteps);

    auto const outOfBounds = CrowdedWorlds::findValuesOutOfBounds(grown._content);
    EXPECT_TRUE(outOfBounds.empty()) << describe(outOfBounds);
    auto const savingProblems = CrowdedWorlds::findProblemsOfSaving(grown);
    EXPECT_TRUE(savingProblems.empty()) << describe(savingProblems);
}

// Without the engine's guards each of these made velocities that are not numbers within its steps; the dense
// block at the lowest smoothing length of its parameter's range. The turning demo's walls threw particles off
// at more than a velocity can hold; its genomes mutating at every rate's limit filled the heap within a step.
INSTANTIATE_TEST_SUITE_P(
    ,
    CrowdedWorldFileTests,
    ::testing::Values(
        CrowdedWorldCase{"demoResizedTo1x1", demoResizedTo({1, 1}), 200},
        CrowdedWorldCase{"demoResizedTo1x1AfterOneStep", demoResizedTo({1, 1}, 1), 200},
        CrowdedWorldCase{"demoResizedTo4x4", demoResizedTo({4, 4}), 200},
        CrowdedWorldCase{"demoResizedTo16x10", demoResizedTo({16, 10}), 200},
        CrowdedWorldCase{"demoResizedTo32x1", demoResizedTo({32, 1}), 200},
        CrowdedWorldCase{"demoResizedTo64x40", demoResizedTo({64, 40}), 2000},
        CrowdedWorldCase{"denseBlockOfFluidAndSolid", denseBlock(SimulationParameters().smoothingLength.baseValue), 200},
        CrowdedWorldCase{"denseBlockAtTheLowestSmoothingLength", denseBlock(0), 200},
        CrowdedWorldCase{"demoTurningAtTwoDegreesPerStep", demoTurnedAt(2), 100},
        CrowdedWorldCase{"demoTurningAtTwentyFiveDegreesPerStep", demoTurnedAt(25), 10},
        CrowdedWorldCase{"demoWithExtremeMutations", demoWithExtremeMutations(), 300}),
    [](auto const& info) { return info.param.name; });
