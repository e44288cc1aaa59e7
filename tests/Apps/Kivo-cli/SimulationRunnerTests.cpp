#include <csignal>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Apps/Kivo-cli/SimulationRunner.h"
#include "ConsoleUi/ConsoleInput.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "Engine/Impl/SimulationFacadeImpl.h"

namespace
{
    // The real engine, with every batch recorded and an optional hook after each one.
    class RecordingFacade : public _SimulationFacadeImpl
    {
    public:
        void calcTimesteps(uint64_t count) override
        {
            _SimulationFacadeImpl::calcTimesteps(count);
            batches.push_back(count);
            if (afterBatch) {
                afterBatch(batches.size());
            }
        }

        std::vector<uint64_t> batches;
        std::function<void(size_t numBatches)> afterBatch;
    };

    class SimulationRunnerTests : public testing::Test
    {
    protected:
        SimulationRunnerTests()
        {
            ConsoleStyle::init(true);
            _facade.newSimulation(StartTimestep, {40, 40}, SimulationParameters());
        }
        ~SimulationRunnerTests() override { _facade.closeSimulation(); }

        uint64_t sumOfBatches() const { return std::accumulate(_facade.batches.begin(), _facade.batches.end(), uint64_t{0}); }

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
    EXPECT_EQ(0u, SimulationRunner::run(_facade, 0, _panel, nullptr));
    EXPECT_TRUE(_facade.batches.empty());
    EXPECT_EQ(StartTimestep, _facade.getCurrentTimestep());
}

TEST_F(SimulationRunnerTests, runsGrowingBatchesUpToTheStepLimit)
{
    EXPECT_EQ(100u, SimulationRunner::run(_facade, 100, _panel, nullptr));

    EXPECT_EQ(StartTimestep + 100, _facade.getCurrentTimestep());
    EXPECT_EQ(100u, sumOfBatches());
    ASSERT_GE(_facade.batches.size(), 2u);
    EXPECT_EQ(1u, _facade.batches.front());
    for (size_t index = 1; index < _facade.batches.size(); ++index) {
        EXPECT_LE(_facade.batches[index], 4 * _facade.batches[index - 1]) << "batch " << index;
    }
}

TEST_F(SimulationRunnerTests, ctrlCEndsARunWithoutLimitAfterTheBatchInProgress)
{
    _facade.afterBatch = [](size_t numBatches) {
        if (numBatches == 3) {
            ConsoleInput::ctrlHandler(SIGINT);
        }
    };

    auto computed = SimulationRunner::run(_facade, std::nullopt, _panel, nullptr);

    EXPECT_EQ(3u, _facade.batches.size());
    EXPECT_EQ(sumOfBatches(), computed);
    EXPECT_EQ(StartTimestep + computed, _facade.getCurrentTimestep());
}

TEST_F(SimulationRunnerTests, stopFlagOfAnEarlierRunDoesNotEndTheNextOne)
{
    ConsoleInput::ctrlHandler(SIGINT);
    ASSERT_TRUE(ConsoleInput::isStopRequested());

    EXPECT_EQ(20u, SimulationRunner::run(_facade, 20, _panel, nullptr));
}

TEST_F(SimulationRunnerTests, realTimeAdvancesFromItsValueAtTheStart)
{
    _facade.setRealTime(std::chrono::milliseconds(5'000));
    _facade.afterBatch = [](size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };

    SimulationRunner::run(_facade, 5, _panel, nullptr);

    EXPECT_GE(_facade.getRealTime().count(), 5'000 + 20 * static_cast<int64_t>(_facade.batches.size()));
}
