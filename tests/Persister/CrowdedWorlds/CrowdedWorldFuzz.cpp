#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Data/DescriptionServices/DescCreationService.h"
#include "Data/DescriptionServices/DescMultiplierService.h"
#include "Engine/Impl/SimulationFacadeImpl.h"

#include "CrowdedWorlds.h"
#include "RandomParameters.h"

// Runs random crowded worlds until the given seconds have passed: the demo world resized as resize_world does,
// mostly without scaling its content, turning or mutating at every rate's limit, or blocks of fluid, solids and
// free cells laid densely and copied onto one place, each at a random size from 1 x 1 and with random
// parameters within their bounds. After every
// stretch of steps no field of the world may lie beyond its bound, and its save must need no correction and
// load again without one.
//
//   kivo-fuzz-crowded-worlds SECONDS [SEED]
//
// Every world is printed with its seed, from SEED on (default: a random one). The time is checked before
// every step, so the run ends with its summary once the seconds have passed, also in the middle of a slow
// world, and says how far that world got. With 0 seconds the world of SEED runs alone and to its end; so
// "0 SEED" runs a world that broke a bound again (the GPU threads still decide the order of the steps, so
// KIVO_GPU_THREADS=1 repeats it most closely).
namespace
{
    constexpr uint64_t StepsPerCheck = 100;
    constexpr uint64_t MaxChecksPerWorld = 10;
    constexpr int MaxWorldExtent = 128;
    constexpr int MaxBlockObjects = 4000;
    constexpr float SparsestObjectDistance = 2.0f;
    constexpr float MaxDegreesPerStep = 30.0f;
    // Over thirty years, as good as without end, and far from an overflow of the deadline.
    constexpr uint64_t MaxSeconds = 1'000'000'000;

    struct RandomWorld
    {
        std::string description;
        std::vector<std::string> drawnParameters;
        SimulationDesc simulation;
        uint64_t numChecks;
    };

    int drawExtent(std::mt19937_64& random)
    {
        // Small worlds crowd most, so the extents are drawn evenly on a logarithmic scale.
        auto const exponent = std::uniform_real_distribution<double>(0, std::log(static_cast<double>(MaxWorldExtent)))(random);
        return static_cast<int>(std::floor(std::exp(exponent)));
    }

    SimulationDesc createBlocks(std::mt19937_64& random, IntVector2D const& worldSize, std::ostringstream& description)
    {
        auto const& creation = DescCreationService::get();
        SimulationDesc result;
        result._worldSize = worldSize;
        auto const numBlocks = std::uniform_int_distribution<int>(1, 3)(random);
        ContentDesc content;
        for (int block = 0; block < numBlocks; ++block) {
            DescCreationService::CreationParameters parameters{
                ._material = std::uniform_int_distribution<CreationMaterial>(CreationMaterial_Solid, CreationMaterial_FreeCell)(random),
                ._energy = std::uniform_real_distribution<float>(0, 300)(random),
                ._stiffness = std::uniform_real_distribution<float>(0, 1)(random),
                ._sticky = std::bernoulli_distribution(0.3)(random)};
            auto const distance = std::uniform_real_distribution<float>(CrowdedWorlds::DensestObjectDistance, SparsestObjectDistance)(random);
            auto const side = std::uniform_int_distribution<int>(1, static_cast<int>(std::sqrt(MaxBlockObjects / numBlocks)))(random);
            RealVector2D const center{
                std::uniform_real_distribution<float>(0, static_cast<float>(worldSize.x))(random),
                std::uniform_real_distribution<float>(0, static_cast<float>(worldSize.y))(random)};
            content.add(creation.createRectangle(parameters, center, {side, side}, distance), true);
            description << " material " << parameters._material << ", " << side << " x " << side << " at distance " << distance << ";";
        }
        auto const numCopies = std::uniform_int_distribution<int>(1, 3)(random);
        DescMultiplierService::GridMultiplyParameters onOnePlace{._horizontalNumber = numCopies, ._verticalNumber = 1};
        result._content = DescMultiplierService::get().createGridCopies(content, onOnePlace);
        description << " " << numCopies << " copies on one place";
        return result;
    }

    RandomWorld createRandomWorld(uint64_t seed, SimulationDesc const& demo)
    {
        std::mt19937_64 random(seed);
        IntVector2D const worldSize{drawExtent(random), drawExtent(random)};
        RandomWorld result;
        std::ostringstream description;
        auto const kind = std::uniform_int_distribution<int>(0, 3)(random);
        if (kind == 0) {
            // A resize takes the world from the running engine, most often at the start.
            auto const stepsBefore = std::uniform_int_distribution<uint64_t>(0, 1)(random);
            auto const scaleContent = std::bernoulli_distribution(0.25)(random);
            result.simulation = CrowdedWorlds::resizedAsTheToolDoes(demo, worldSize, stepsBefore, scaleContent);
            description << "the demo world after " << stepsBefore << " steps resized to " << worldSize.x << " x " << worldSize.y
                        << (scaleContent ? " with its content scaled" : "");
        } else if (kind == 1) {
            description << "blocks in a world of " << worldSize.x << " x " << worldSize.y << ":";
            result.simulation = createBlocks(random, worldSize, description);
        } else if (kind == 2) {
            // Up to the largest turn that keeps the demo's velocities within their bound.
            auto const degreesPerStep = std::uniform_real_distribution<float>(-MaxDegreesPerStep, MaxDegreesPerStep)(random);
            result.simulation = CrowdedWorlds::turnedAsTheToolDoes(demo, degreesPerStep);
            description << "the demo world turning at " << degreesPerStep << " degrees per step";
        } else {
            result.simulation = CrowdedWorlds::withExtremeMutations(demo);
            description << "the demo world with every mutation at its limit";
        }
        result.description = description.str();
        result.drawnParameters = drawRandomParameters(random, result.simulation._worldSize, result.simulation._parameters);
        result.numChecks = std::uniform_int_distribution<uint64_t>(1, MaxChecksPerWorld)(random);
        return result;
    }

    void report(uint64_t seed, RandomWorld const& world, uint64_t timestep, std::vector<std::string> const& problems)
    {
        std::printf(
            "Seed %llu, %s, time step %llu: %zu problems\n",
            static_cast<unsigned long long>(seed),
            world.description.c_str(),
            static_cast<unsigned long long>(timestep),
            problems.size());
        for (size_t index = 0; index < problems.size() && index < 20; ++index) {
            std::printf("  %s\n", problems[index].c_str());
        }
        std::printf("Drawn parameters:\n");
        for (auto const& line : world.drawnParameters) {
            std::printf("  %s\n", line.c_str());
        }
    }

    using Clock = std::chrono::steady_clock;

    std::optional<uint64_t> parseWholeNumber(std::string_view text)
    {
        uint64_t result = 0;
        auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
            return std::nullopt;
        }
        return result;
    }

    struct WorldRun
    {
        uint64_t numSteps = 0;
        bool brokeBound = false;
        bool ranOutOfTime = false;
    };

    // Stops before the step that would begin after the deadline; no deadline runs every step.
    WorldRun runAndCheck(uint64_t seed, RandomWorld const& world, std::optional<Clock::time_point> const& deadline)
    {
        auto facade = std::make_shared<_SimulationFacadeImpl>();
        auto const& simulation = world.simulation;
        facade->newSimulation(simulation._timestep, simulation._worldSize, simulation._parameters);
        facade->setSimulationData(simulation._content);
        auto const isPastDeadline = [&] { return deadline && Clock::now() >= *deadline; };
        WorldRun result;
        for (uint64_t check = 0; check < world.numChecks && !result.ranOutOfTime; ++check) {
            auto const numSteps = facade->calcTimestepsUntil(StepsPerCheck, isPastDeadline);
            result.numSteps += numSteps;
            result.ranOutOfTime = numSteps < StepsPerCheck;
            if (numSteps == 0) {
                break;
            }
            // A fault that the engine makes in one stretch may be gone by the last: every stretch is saved,
            // the one that the deadline cut short too.
            auto grown = simulation;
            grown._timestep = facade->getCurrentTimestep();
            grown._parameters = facade->getSimulationParameters();
            grown._content = facade->getSimulationData();
            auto problems = CrowdedWorlds::findValuesOutOfBounds(grown._content);
            if (problems.empty()) {
                problems = CrowdedWorlds::findProblemsOfSaving(grown);
            }
            if (!problems.empty()) {
                report(seed, world, grown._timestep, problems);
                result.brokeBound = true;
                break;
            }
        }
        facade->closeSimulation();
        return result;
    }

    int runFor(std::chrono::seconds duration, uint64_t firstSeed)
    {
        auto const demo = CrowdedWorlds::loadDemoWorld(KIVO_DEMO_WORLD);
        auto const start = Clock::now();
        auto const deadline = duration.count() > 0 ? std::optional(start + duration) : std::nullopt;
        uint64_t numWorlds = 0;
        uint64_t numSteps = 0;
        std::string unfinishedWorld;
        for (auto seed = firstSeed;; ++seed) {
            auto const world = createRandomWorld(seed, demo);
            auto const numPlannedSteps = world.numChecks * StepsPerCheck;
            std::printf(
                "Seed %llu: %s, %llu steps\n",
                static_cast<unsigned long long>(seed),
                world.description.c_str(),
                static_cast<unsigned long long>(numPlannedSteps));
            std::fflush(stdout);
            auto const run = runAndCheck(seed, world, deadline);
            if (run.brokeBound) {
                return 1;
            }
            numSteps += run.numSteps;
            if (run.ranOutOfTime) {
                std::ostringstream line;
                line << " The time ran out in the world of seed " << seed << " after " << run.numSteps << " of its " << numPlannedSteps << " steps.";
                unfinishedWorld = line.str();
                break;
            }
            ++numWorlds;
            if (!deadline || Clock::now() >= *deadline) {
                break;
            }
        }
        auto const seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
        std::printf(
            "%llu worlds, %llu steps in %lld s: every field within its bound, every save without a correction.%s\n",
            static_cast<unsigned long long>(numWorlds),
            static_cast<unsigned long long>(numSteps),
            static_cast<long long>(seconds),
            unfinishedWorld.c_str());
        return 0;
    }
}

int main(int argc, char** argv)
{
    std::optional<uint64_t> seconds;
    std::optional<uint64_t> seed = std::random_device()();
    if (argc >= 2 && argc <= 3) {
        seconds = parseWholeNumber(argv[1]);
        seed = argc == 3 ? parseWholeNumber(argv[2]) : seed;
    }
    if (!seconds || !seed) {
        std::fprintf(stderr, "Usage: %s SECONDS [SEED], both whole numbers of 0 or more\n", argv[0]);
        return 2;
    }
    try {
        return runFor(std::chrono::seconds(std::min(*seconds, MaxSeconds)), *seed);
    } catch (std::exception const& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return 2;
    }
}
