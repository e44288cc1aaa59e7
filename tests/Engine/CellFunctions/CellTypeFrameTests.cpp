/*
 * Checks the rules that surround the individual cell types: which cells are processed at all, how
 * event marks age, what radiating costs, and how angle and distance signals are encoded. Some
 * tests run full cycles of the test world, others call a single engine function through a small
 * kernel, and the distance signals are tested on the host without a world. Results are read back
 * from the device and compared with tables or fixed values.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CellFunctionTestWorld.h"
#include "Engine/Impl/Kernels/CellTypes/DistanceSignal.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"

namespace
{
    __global__ void cudaRadiate(SimulationData data, Object* object, float amount)
    {
        EnergyProcessor::radiate(data, object, amount);
    }

    // The host fills in signal, and the kernel writes direction and roundTrip into the same
    // element, so one buffer serves both ways.
    struct DirectionQuery
    {
        float signal;
        float2 direction;
        float roundTrip;
    };

    __global__ void cudaConvertDirections(SimulationData data, Object* object, DirectionQuery* queries, int numQueries)
    {
        for (int i = 0; i < numQueries; ++i) {
            queries[i].direction = ObjectConnectionProcessor::convertAngleSignalToAbsoluteDirection(data, object, queries[i].signal);
            queries[i].roundTrip = ObjectConnectionProcessor::convertAbsoluteDirectionToAngleSignal(data, object, queries[i].direction);
        }
    }
}

class CellTypeFrameTests : public CellFunctionTestWorld
{};

// A generator writes channel #0 whenever it is processed, which makes it a probe for the operation lists.
TEST_F(CellTypeFrameTests, onlyReadyCellsAreProcessed)
{
    struct Case
    {
        CellState state;
        uint32_t activationTime;
        bool processed;
    };
    // Dying cells still work, while cells under construction or being activated do not. A ready
    // cell is also skipped as long as its activation time is not 0.
    std::vector<Case> const cases = {
        {CellState_Ready, 0, true},
        {CellState_Dying, 0, true},
        {CellState_InstantDying, 0, true},
        {CellState_UnderConstruction, 0, false},
        {CellState_BeingActivated, 0, false},
        {CellState_Ready, 3, false},
    };
    auto creature = addCreature();
    std::vector<int> indices;
    for (size_t i = 0; i < cases.size(); ++i) {
        auto index = addCell(CellType_Generator, {5.0f + 6 * i, 5}, creature);
        modifyObject(index, [&](Object& object) {
            auto& cell = object.getCell();
            cell.cellState = cases[i].state;
            cell.activationTime = cases[i].activationTime;
            cell.cellTypeData.generator = Generator{false, 0, 1, 0, GeneratorMode_SquareSignal, 12, 0};
            // A start value of -0.5 shows that a skipped cell was really left alone: processing
            // gives 1, and a mere reset would give 0.
            cell.neuralActivity[0] = -0.5f;
        });
        indices.push_back(index);
    }
    runCycle();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(getChannel(indices[i], 0), cases[i].processed ? 1.0f : -0.5f) << "case " << i;
    }
}

TEST_F(CellTypeFrameTests, eventCountersAgeOncePerCycleAndAttackedMarksFollowTheCell)
{
    auto index = addCell(CellType_Base, {10, 10}, addCreature());
    modifyObject(index, [](Object& object) {
        object.vel = {0.5f, 0};
        auto& cell = object.getCell();
        cell.event = CellEvent_Attacked;
        // The counter goes 2, 1, 0 and must then stay at 0 in the third cycle. The event itself
        // remains set.
        cell.eventCounter = 2;
        cell.eventPos = {10, 10};
    });
    runCycles(3);
    auto cell = readObject(index).getCell();
    EXPECT_EQ(cell.eventCounter, 0);
    EXPECT_EQ(cell.event, CellEvent_Attacked);
    // The mark moves with the cell's velocity for six time steps per cycle, but only in the two
    // cycles in which the counter was still running: 10 + 2 * 0.5 * 6 = 16.
    EXPECT_FLOAT_EQ(cell.eventPos.x, 10 + 2 * 0.5f * 6);
}

TEST_F(CellTypeFrameTests, radiatePaysFromUsableEnergyOfAtLeastOne)
{
    struct Case
    {
        float usableEnergy;
        float amount;
        float remaining;
        float released;
    };
    // Below 1 nothing is paid, even if some energy is left. Otherwise the amount is capped by what
    // the cell has: 3 of the requested 5 are released and the cell ends at 0.
    std::vector<Case> const cases = {{0.5f, 1, 0.5f, 0}, {3, 5, 0, 3}, {10, 4, 6, 4}};
    for (auto const& testCase : cases) {
        auto index = addCell(CellType_Base, {20, 20}, addCreature(), testCase.usableEnergy);
        // Particles of earlier cases stay in the world, so the count is compared with the one
        // before the launch and the newest particle is taken from the end.
        auto numEnergiesBefore = readEnergies().size();
        launchAndWait(cudaRadiate, 1, 1, _data, readObjectPointers().at(index), testCase.amount);
        EXPECT_FLOAT_EQ(readObject(index).getCell().usableEnergy, testCase.remaining);
        auto energies = readEnergies();
        if (testCase.released > 0) {
            // Stops here if no particle was added, because back() needs a non-empty vector.
            ASSERT_EQ(energies.size(), numEnergiesBefore + 1);
            EXPECT_FLOAT_EQ(energies.back().energy, testCase.released);
        } else {
            EXPECT_EQ(energies.size(), numEnergiesBefore);
        }
    }
}

TEST_F(CellTypeFrameTests, angleSignalsAreRelativeToTheFrontDirection)
{
    auto index = addCell(CellType_Base, {20, 20}, addCreature());
    std::vector<DirectionQuery> queries;
    // A signal of 1 means half a turn, so 0.5 is 90 degrees clockwise. The order must match the
    // two tables of expected values below.
    for (auto signal : {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f}) {
        queries.push_back({signal, {0, 0}, 0});
    }
    DirectionQuery* deviceQueries = nullptr;
    CudaMemoryManager::getInstance().acquireMemory(queries.size(), deviceQueries);
    copyHostToDevice(deviceQueries, queries.data(), queries.size() * sizeof(DirectionQuery));
    launchAndWait(cudaConvertDirections, 1, 1, _data, readObjectPointers().at(index), deviceQueries, static_cast<int>(queries.size()));
    copyDeviceToHost(queries.data(), deviceQueries, queries.size() * sizeof(DirectionQuery));
    // The results are already on the host, so the buffer is released before the checks.
    CudaMemoryManager::getInstance().freeMemory(deviceQueries);

    // Without connections the front points up (y grows downwards), and angles grow clockwise.
    std::vector<float2> const expected = {{0, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, 1}, {std::sqrt(0.5f), -std::sqrt(0.5f)}};
    // 1 and -1 both point straight down, and the way back yields -1 for either.
    std::vector<float> const expectedRoundTrip = {0, 0.5f, -0.5f, -1, -1, 0.25f};
    for (size_t i = 0; i < queries.size(); ++i) {
        EXPECT_NEAR(queries[i].direction.x, expected[i].x, 1e-5f) << "signal " << queries[i].signal;
        EXPECT_NEAR(queries[i].direction.y, expected[i].y, 1e-5f) << "signal " << queries[i].signal;
        EXPECT_NEAR(queries[i].roundTrip, expectedRoundTrip[i], 1e-4f) << "signal " << queries[i].signal;
    }
}

TEST(DistanceSignalTests, encodesDistancesTowardsZeroForFarAway)
{
    EXPECT_FLOAT_EQ(DistanceSignal::encode(0), 1);
    EXPECT_FLOAT_EQ(DistanceSignal::encode(128), 0.5f);
    EXPECT_FLOAT_EQ(DistanceSignal::decode(1), 0);
    EXPECT_FLOAT_EQ(DistanceSignal::decode(0.5f), 128);
    // Signals above 1 are treated as distance 0, so decoding never gives a negative distance here.
    EXPECT_FLOAT_EQ(DistanceSignal::decode(2), 0);
    EXPECT_TRUE(DistanceSignal::isInfinite(0));
    EXPECT_TRUE(DistanceSignal::isInfinite(-0.3f));
    EXPECT_FALSE(DistanceSignal::isInfinite(0.01f));

    // A larger signal means closer, and equal signals count as close enough. 0 stands for
    // infinitely far, which is as close as another 0 but not as close as 0.1.
    EXPECT_TRUE(DistanceSignal::isAtLeastAsClose(0.5f, 0.5f));
    EXPECT_TRUE(DistanceSignal::isAtLeastAsClose(0.6f, 0.5f));
    EXPECT_FALSE(DistanceSignal::isAtLeastAsClose(0.4f, 0.5f));
    EXPECT_TRUE(DistanceSignal::isAtLeastAsClose(0, 0));
    EXPECT_TRUE(DistanceSignal::isAtLeastAsClose(0.1f, 0));
    EXPECT_FALSE(DistanceSignal::isAtLeastAsClose(0, 0.1f));
}
