/*
 * Checks how edited simulation parameters are merged into the running ones and how the running
 * ones change after a time step. The merge takes the current and the updated set and must not
 * throw moving layers and sources back to outdated positions. The step after a time step works in
 * place on the settings: it moves and wraps positions, fetches the external energy from the
 * device, and returns whether parameters have to be uploaded again.
 */
#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/SimulationParametersUpdateService.h"
#include "KernelTestSupport.h"

class SimulationParametersUpdateServiceTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The external energy is the only device memory these tests set up. The rest of _data
        // stays zero-initialized, since its init is not called, and so the tear-down frees this
        // one value alone.
        CudaMemoryManager::getInstance().acquireMemory(1, _data.externalEnergy);
        writeDeviceValue(_data.externalEnergy, 0.0);
        _settings.worldSize = {1000, 500};
    }

    void TearDown() override
    {
        CudaMemoryManager::getInstance().freeMemory(_data.externalEnergy);
        EngineTest::TearDown();
    }

    SimulationParametersUpdateService& _service = SimulationParametersUpdateService::get();
    SimulationData _data{};
    SimulationSettings _settings;
};

// The choice is made for each axis: one with a velocity keeps its current position, a resting one
// takes the edited value. Layer 1 moves in x only, so it becomes {30, 41}, and the source moves in
// y only, so it becomes {51, 60}.
TEST_F(SimulationParametersUpdateServiceTest, integrateChangesKeepsPositionsOfMovingAxesOnly)
{
    SimulationParameters current;
    current.numLayers = 2;
    current.numSources = 1;
    current.layerPosition.layerValues[0] = {10, 20};
    current.layerVelocity.layerValues[0] = {0, 0};
    current.layerPosition.layerValues[1] = {30, 40};
    current.layerVelocity.layerValues[1] = {0.5f, 0};
    current.sourcePosition.sourceValues[0] = {50, 60};
    current.sourceVelocity.sourceValues[0] = {0, -1};

    auto updated = current;
    updated.layerPosition.layerValues[0] = {11, 21};
    updated.layerPosition.layerValues[1] = {31, 41};
    updated.sourcePosition.sourceValues[0] = {51, 61};
    updated.timestepSize.baseValue = 2.0f;

    auto result = _service.integrateChanges(current, updated, SimulationParametersUpdateConfig_AllExceptChangingPositions);
    EXPECT_EQ((RealVector2D{11, 21}), result.layerPosition.layerValues[0]);
    EXPECT_EQ((RealVector2D{30, 41}), result.layerPosition.layerValues[1]);
    EXPECT_EQ((RealVector2D{51, 60}), result.sourcePosition.sourceValues[0]);
    EXPECT_FLOAT_EQ(2.0f, result.timestepSize.baseValue);

    // With this configuration even moving axes take the edited positions.
    EXPECT_EQ(updated, _service.integrateChanges(current, updated, SimulationParametersUpdateConfig_All));
}

TEST_F(SimulationParametersUpdateServiceTest, integrateChangesMergesOnlyTheCommonLayers)
{
    SimulationParameters current;
    current.numLayers = 2;
    current.layerPosition.layerValues[1] = {30, 40};
    current.layerVelocity.layerValues[1] = {1, 1};

    auto updated = current;
    updated.numLayers = 1;
    updated.layerPosition.layerValues[1] = {99, 99};

    // Layer 1 moves in the current set but lies beyond the single layer of the updated one, so its
    // position is not preserved and the updated entry stands.
    auto result = _service.integrateChanges(current, updated, SimulationParametersUpdateConfig_AllExceptChangingPositions);
    EXPECT_EQ((RealVector2D{99, 99}), result.layerPosition.layerValues[1]);
}

TEST_F(SimulationParametersUpdateServiceTest, movingLocationsAdvanceAndWrapIntoTheWorld)
{
    auto& parameters = _settings.simulationParameters;
    parameters.numLayers = 1;
    parameters.numSources = 1;
    parameters.timestepSize.baseValue = 0.5f;
    parameters.sourcePosition.sourceValues[0] = {999.5f, 100};
    parameters.sourceVelocity.sourceValues[0] = {2, 0};
    parameters.layerPosition.layerValues[0] = {10, 20};
    parameters.layerVelocity.layerValues[0] = {1e-4f, -4};

    // The source goes to 999.5 + 2 * 0.5 = 1000.5 and wraps at the width of 1000 to 0.5; the layer
    // goes to 20 - 4 * 0.5 = 18 in y.
    EXPECT_TRUE(_service.updateAfterTimestep(_settings, _data, false));
    EXPECT_EQ((RealVector2D{0.5f, 100}), parameters.sourcePosition.sourceValues[0]) << "past the right edge it reappears at the left";
    EXPECT_EQ((RealVector2D{10, 18}), parameters.layerPosition.layerValues[0]) << "a component of exactly 1e-4 does not move";
}

TEST_F(SimulationParametersUpdateServiceTest, restingLocationsAreOnlyWrapped)
{
    auto& parameters = _settings.simulationParameters;
    parameters.numLayers = 1;
    parameters.layerPosition.layerValues[0] = {1200, -10};
    // Both components lie exactly on the threshold, one of each sign, and count as resting. The
    // position is still wrapped into the 1000 x 500 world: 1200 becomes 200 and -10 becomes 490.
    parameters.layerVelocity.layerValues[0] = {1e-4f, -1e-4f};
    parameters.numSources = 1;
    parameters.sourcePosition.sourceValues[0] = {5, 5};
    auto expected = parameters;
    expected.layerPosition.layerValues[0] = {200, 490};

    EXPECT_FALSE(_service.updateAfterTimestep(_settings, _data, false)) << "nothing moved, so nothing must be uploaded";
    EXPECT_EQ(expected, parameters);
}

TEST_F(SimulationParametersUpdateServiceTest, externalEnergyIsPulledBackWhenItCanHaveChanged)
{
    struct Case
    {
        bool worldHasSpawningPoints;
        float externalEnergyAmount;
        float backflow;
        bool pulled;
    };
    // Any one of the three conditions is enough for the value to be fetched. The backflow is set
    // at index 3 alone, so looking at the first entry would not do.
    Case const cases[] = {{false, 0, 0, false}, {true, 0, 0, true}, {false, 10, 0, true}, {false, 0, 0.5f, true}};

    for (auto const& c : cases) {
        auto& parameters = _settings.simulationParameters;
        // updateAfterTimestep writes the fetched amount into the parameters, so without this reset
        // the 123.5 of one case would trigger the fetch in the next.
        parameters = SimulationParameters();
        parameters.externalEnergyAmount.baseValue = c.externalEnergyAmount;
        parameters.externalEnergyBackflow.baseValue.values[3] = c.backflow;
        writeDeviceValue(_data.externalEnergy, 123.5);

        EXPECT_EQ(c.pulled, _service.updateAfterTimestep(_settings, _data, c.worldHasSpawningPoints));
        EXPECT_FLOAT_EQ(c.pulled ? 123.5f : c.externalEnergyAmount, parameters.externalEnergyAmount.baseValue);
    }
}
