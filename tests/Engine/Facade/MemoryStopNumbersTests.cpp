#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "DeviceThatCannotGrow.h"
#include "FacadeTestWorld.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GrowingSeeds.h"

// Growing seeds on a device without room for the growth of the world's arrays stop where a growth finds no memory,
// mostly at the check of every tenth step, right after a step that was made. What the engine tells then is of the world
// kept: its statistics count it, and its real time ends with the last step made.
namespace
{
    class MemoryStopNumbersTests : public FacadeTestWorld
    {
    public:
        void stopACalculation(uint64_t count) { EXPECT_THROW(_facade->calcTimesteps(count), CudaMemoryAllocationException); }

        void stopARun()
        {
            _facade->runSimulation();
            ASSERT_TRUE(waitFor([&] { return !_facade->isSimulationRunning(); }, std::chrono::seconds(60))) << "the world never needed to grow";
            ASSERT_TRUE(_facade->getRunStoppedForMemory().has_value());
        }

    protected:
        void SetUp() override
        {
            FacadeTestWorld::SetUp();
            _facade->setSimulationData(createGrowingSeeds(300, 20, 4.5f));
            limitDeviceMemoryToWhatIsHeld();
        }

        void TearDown() override
        {
            GpuRuntime::testOnly_setMemoryCapacity(0);
            FacadeTestWorld::TearDown();
        }
    };

    struct StopCase
    {
        std::string name;
        std::function<void(MemoryStopNumbersTests&)> stop;
    };

    void PrintTo(StopCase const& stopCase, std::ostream* stream)
    {
        *stream << stopCase.name;
    }

    class MemoryStopStatisticsTests
        : public MemoryStopNumbersTests
        , public ::testing::WithParamInterface<StopCase>
    {};
}

TEST_P(MemoryStopStatisticsTests, theStatisticsAtAStopCountTheWorldKept)
{
    GetParam().stop(*this);
    auto const statistics = _facade->getStatisticsRawData();

    GpuRuntime::testOnly_setMemoryCapacity(0);
    auto const world = _facade->getSimulationData();
    uint64_t numCreatures = 0;
    for (auto const& lineage : statistics.lineages) {
        numCreatures += lineage.numCreatures;
    }
    EXPECT_GT(countCells(world), 300u) << "cells were built before the stop";
    EXPECT_EQ(countCells(world), statistics.counters.numCells) << "at time step " << _facade->getCurrentTimestep();
    EXPECT_EQ(world._creatures.size(), numCreatures);
    EXPECT_EQ(world._energies.size(), statistics.counters.numEnergyParticles);
}

// After a first stop the next calculation of ten steps makes all of them: the growth that the check after the last one
// asks for finds no memory.
INSTANTIATE_TEST_SUITE_P(
    Stops,
    MemoryStopStatisticsTests,
    ::testing::Values(
        StopCase{"calculation", [](auto& test) { test.stopACalculation(1000); }},
        StopCase{
            "calculation_after_a_stop",
            [](auto& test) {
                test.stopACalculation(1000);
                auto const stoppedAt = SimulationFacade::get()->getCurrentTimestep();
                test.stopACalculation(10);
                EXPECT_EQ(stoppedAt + 10, SimulationFacade::get()->getCurrentTimestep()) << "the ten steps were made";
            }},
        StopCase{"run", [](auto& test) { test.stopARun(); }},
        StopCase{
            "paused_run",
            [](auto& test) {
                test.stopARun();
                SimulationFacade::get()->pauseSimulation();
            }}),
    [](auto const& info) { return info.param.name; });

// The window and kivo-cli pause a run that stopped only when they notice it: until then, and after, its real time
// stays that of its last step.
TEST_F(MemoryStopNumbersTests, theRealTimeOfARunThatStoppedForMemoryEndsWithItsLastStep)
{
    stopARun();
    auto const atStop = _facade->getRealTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(atStop, _facade->getRealTime()) << "no time step was made since the stop";
    _facade->pauseSimulation();
    EXPECT_EQ(atStop, _facade->getRealTime());

    GpuRuntime::testOnly_setMemoryCapacity(0);
    _facade->runSimulation();
    EXPECT_TRUE(waitFor([&] { return _facade->getRealTime() >= atStop + std::chrono::milliseconds(100); })) << "a new run counts on";
    _facade->pauseSimulation();
}
