/*
 * Drives SimulationRunner with the real engine and checks how it sizes batches, where it stops and
 * what it leaves behind. The two calculations, next batch size and target time step, are checked
 * by tables without a world. The loops run through a fixture whose facade notes the steps asked
 * for in each batch, so a test can set the steps asked for against the steps computed. The last
 * test also reads the console output and compares the live panel with the world that the facade
 * still holds.
 */
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <numeric>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Apps/Kivo-cli/SimulationRunner.h"
#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "DeviceThatCannotGrow.h"
#include "Engine/Facade/GrowingSeeds.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "GpuRuntime/GpuRuntime.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "McpTools/Interface/McpToolsFacade.h"

namespace
{
    // The real engine, with every batch (the steps asked for) recorded and an optional hook after each one.
    class RecordingFacade : public _SimulationFacadeImpl
    {
    public:
        // Records the steps asked for, not the steps computed: a stop request makes the second
        // number smaller, and a test relies on that difference. A batch that throws is not
        // recorded.
        uint64_t calcTimestepsUntil(uint64_t count, std::function<bool()> const& isStopRequested) override
        {
            auto computed = _SimulationFacadeImpl::calcTimestepsUntil(count, isStopRequested);
            batches.push_back(count);
            // The hook runs before the runner gets control back, and gets the number of batches so
            // far, this one included.
            if (afterBatch) {
                afterBatch(batches.size());
            }
            return computed;
        }

        std::vector<uint64_t> batches;
        std::function<void(size_t numBatches)> afterBatch;
    };

    bool neverStop()
    {
        return false;
    }

    class SimulationRunnerTests : public testing::Test
    {
    protected:
        SimulationRunnerTests()
        {
            ConsoleStyle::init(true);
            _facade.newSimulation(StartTimestep, {40, 40}, SimulationParameters());
        }
        ~SimulationRunnerTests() override { _facade.closeSimulation(); }

        // The start value is a uint64_t because accumulate sums in the type of its start value; a
        // plain 0 would sum in int.
        uint64_t sumOfBatches() const { return std::accumulate(_facade.batches.begin(), _facade.batches.end(), uint64_t{0}); }

        // Not zero, so that a runner that mixes up the current time step with the number of steps
        // computed fails.
        static constexpr uint64_t StartTimestep = 7;
        RecordingFacade _facade;
        ConsoleStatusPanel _panel;
    };
}

TEST(SimulationRunnerBatchSizeTests, growsAtMostFourfoldAndKeepsBatchesNearOneTenthOfASecond)
{
    struct Case
    {
        uint64_t batch;
        int64_t durationNs;
        uint64_t expected;
    };
    // With d the duration in whole microseconds, s = floor(batch * 100000 / d), held between 1 and
    // 4 * batch. For 100 steps in 0.5 s, s = 100 * 100000 / 500000 = 20. For one step in 10 s, s
    // is 0 and is raised to 1. 999 ns floor to d = 0, by which nothing can be divided, so the
    // fourfold bound decides.
    std::vector<Case> const cases = {
        {1, 0, 4},  // too fast to measure
        {1, 999, 4},
        {4, 1'000, 16},          // fast: only the fourfold bound applies
        {10, 25'000'000, 40},    // 4 x 10 steps take exactly 0.1 s: s = 40 is not above 40
        {10, 30'000'000, 33},    // s = floor(10 * 100000 / 30000)
        {10, 100'000'000, 10},   // already 0.1 s
        {100, 500'000'000, 20},  // a slow batch shrinks to what takes 0.1 s
        {1, 10'000'000'000, 1},  // never below one step
        {3, 1'999, 4 * 3},       // the microseconds are floored: 1 us
    };
    for (auto const& testCase : cases) {
        EXPECT_EQ(testCase.expected, SimulationRunner::calcNextBatchSize(testCase.batch, testCase.durationNs))
            << "batch " << testCase.batch << ", " << testCase.durationNs << " ns";
    }
}

TEST_F(SimulationRunnerTests, zeroStepsComputeNothing)
{
    EXPECT_EQ(0u, SimulationRunner::run(_facade, 0, _panel, nullptr, neverStop));
    EXPECT_TRUE(_facade.batches.empty());
    EXPECT_EQ(StartTimestep, _facade.getCurrentTimestep());
}

TEST_F(SimulationRunnerTests, runsGrowingBatchesUpToTheStepLimit)
{
    EXPECT_EQ(100u, SimulationRunner::run(_facade, 100, _panel, nullptr, neverStop));

    EXPECT_EQ(StartTimestep + 100, _facade.getCurrentTimestep());
    EXPECT_EQ(100u, sumOfBatches());
    // At full growth the batches are 1, 4, 16 and 64, together 85, and then the remaining 15. The
    // real sizes depend on how fast the machine is, so only the first size, the growth and the sum
    // are checked.
    ASSERT_GE(_facade.batches.size(), 2u);
    EXPECT_EQ(1u, _facade.batches.front());
    for (size_t index = 1; index < _facade.batches.size(); ++index) {
        EXPECT_LE(_facade.batches[index], 4 * _facade.batches[index - 1]) << "batch " << index;
    }
}

// A stop request is asked for before every time step, so the batch in progress ends at the next one.
TEST_F(SimulationRunnerTests, aStopRequestEndsTheRunAtTheNextTimeStep)
{
    struct Case
    {
        std::string name;
        std::optional<uint64_t> timesteps;
        uint64_t stepsBeforeTheRequest;
    };
    std::vector<Case> const cases = {
        {"before the run", 1000, 0},
        {"inside a batch of a run with a limit", 1'000'000, 30},
        {"inside a batch of a run without a limit", std::nullopt, 30},
    };
    for (auto const& testCase : cases) {
        // Read anew for each case, since the cases continue the same world: the second starts at
        // 7, the third at 37.
        auto const start = _facade.getCurrentTimestep();
        auto const isStopRequested = [&] { return _facade.getCurrentTimestep() >= start + testCase.stepsBeforeTheRequest; };

        auto computed = SimulationRunner::run(_facade, testCase.timesteps, _panel, nullptr, isStopRequested);

        EXPECT_EQ(testCase.stepsBeforeTheRequest, computed) << testCase.name;
        EXPECT_EQ(start + computed, _facade.getCurrentTimestep()) << testCase.name;
        // At full growth 1 + 4 + 16 = 21 steps are done when a batch of 64 begins; the request
        // ends it after 9 more, so 85 steps were asked for and 30 computed. A request before the
        // run has no such batch to cut.
        if (testCase.stepsBeforeTheRequest > 0) {
            EXPECT_GT(sumOfBatches(), computed) << testCase.name << ": the last batch was cut short";
        }
        _facade.batches.clear();
    }
}

TEST_F(SimulationRunnerTests, theMcpLoopEndsOnAStopRequestAndPausesTheWorld)
{
    McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
    // The world has to be running before the loop, or the check that it is paused afterwards would
    // prove nothing.
    _facade.runSimulation();
    auto passes = 0;

    // The condition counts its own calls: it is false at 1 and 2 and true at 3, so passes also
    // shows that the loop asks no more after the first yes.
    SimulationRunner::runMcpLoop(_facade, _panel, nullptr, [&] { return ++passes > 2; });

    EXPECT_EQ(3, passes);
    EXPECT_FALSE(_facade.isSimulationRunning());
    McpToolsFacade::setInstance(nullptr);
}

TEST(SimulationRunnerTargetTests, aTargetPastTheLargestTimeStepIsRefused)
{
    auto const largest = std::numeric_limits<uint64_t>::max();
    struct Case
    {
        uint64_t start;
        uint64_t timesteps;
        std::optional<uint64_t> target;
    };
    // The sum may reach the largest value but not pass it: 3000 + (largest - 3000) is accepted,
    // while one step more would wrap around to 0.
    std::vector<Case> const cases = {
        {7, 5, 12},
        {0, largest, largest},
        {3000, largest - 3000, largest},
        {3000, largest - 2999, std::nullopt},
        {3000, largest, std::nullopt},
        {largest, 0, largest},
        {largest, 1, std::nullopt},
    };
    for (auto const& testCase : cases) {
        // Stays empty when the calculation throws, so one comparison below covers both outcomes,
        // and an unexpected refusal fails too.
        std::optional<uint64_t> target;
        try {
            target = SimulationRunner::calcTargetTimestep(testCase.start, testCase.timesteps);
        } catch (KivoException const& exception) {
            EXPECT_NE(std::string::npos, std::string(exception.what()).find("would pass the largest time step, 18,446,744,073,709,551,615."))
                << exception.what();
        }
        EXPECT_EQ(testCase.target, target) << testCase.start << " + " << testCase.timesteps;
    }
}

TEST_F(SimulationRunnerTests, realTimeAdvancesFromItsValueAtTheStart)
{
    _facade.setRealTime(std::chrono::milliseconds(5'000));
    // Each batch adds at least 20 ms, so the expected value is a lower bound: with batches of 1
    // and 4 steps the real time is at least 5,040 ms. Computing time comes on top.
    _facade.afterBatch = [](size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };

    SimulationRunner::run(_facade, 5, _panel, nullptr, neverStop);

    EXPECT_GE(_facade.getRealTime().count(), 5'000 + 20 * static_cast<int64_t>(_facade.batches.size()));
}

namespace
{
    // The figure that the last drawing of the live panel shows beside the label.
    std::string lastFigureOf(std::string const& output, std::string const& label)
    {
        auto const text = ConsoleStyle::withoutSequences(output);
        // The panel is drawn repeatedly and the capture holds each drawing, so the search goes
        // from the end. From "cells   1,234 " the function returns "1,234".
        auto const labelStart = text.rfind(label + " ");
        if (labelStart == std::string::npos) {
            return "no " + label;
        }
        auto const figureStart = text.find_first_not_of(' ', labelStart + label.size());
        return text.substr(figureStart, text.find(' ', figureStart) - figureStart);
    }
}

// Growing seeds on a device without room for the growth of their arrays: the run stops in a batch. The live panel,
// which the terminal keeps after the run, ends with the world kept: its time step, with the steps of that batch made
// before the stop, and its cells.
TEST_F(SimulationRunnerTests, theLivePanelOfARunThatStoppedForMemoryShowsTheWorldKept)
{
    _facade.newSimulation(0, {100, 80}, SimulationParameters());
    _facade.setSimulationData(createGrowingSeeds(300, 20, 4.5f));
    // The captured output is no terminal; the variable asks for styled output all the same, and
    // has to be set before the style is initialised.
    setenv("CLICOLOR_FORCE", "1", 1);
    ConsoleStyle::init(false);
    // The limit comes after the seeds are in place, so that it is their growth during the run that
    // fails and not the setup.
    limitDeviceMemoryToWhatIsHeld();

    testing::internal::CaptureStdout();
    EXPECT_THROW(SimulationRunner::run(_facade, 1000, _panel, nullptr, neverStop), CudaMemoryAllocationException);
    std::cout.flush();
    auto const output = testing::internal::GetCapturedStdout();
    // Capacity, environment variable and style belong to the process and would reach the tests
    // after this one, so they are put back before the results are compared.
    GpuRuntime::testOnly_setMemoryCapacity(0);
    unsetenv("CLICOLOR_FORCE");
    ConsoleStyle::init(true);

    auto const world = _facade.getSimulationData();
    EXPECT_EQ(StringHelper::formatInteger(_facade.getCurrentTimestep(), ','), lastFigureOf(output, "time step"));
    EXPECT_EQ(StringHelper::formatInteger(countCells(world), ','), lastFigureOf(output, "cells"));
}
