/*
 * Checks that simulation parameters uploaded from the host arrive in the constant memory that
 * kernels read. A small kernel copies four selected values into device memory, from where the test
 * reads them back.
 */
#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "KernelTestSupport.h"

namespace
{
    struct ReadParameters
    {
        float timestepSize;
        int32_t numLayers;
        float layerPositionY;
        float backflow;
    };

    __global__ void cudaReadParameters(ReadParameters* result)
    {
        result->timestepSize = cudaSimulationParameters.timestepSize.baseValue;
        result->numLayers = cudaSimulationParameters.numLayers;
        result->layerPositionY = cudaSimulationParameters.layerPosition.layerValues[19].y;
        result->backflow = cudaSimulationParameters.externalEnergyBackflow.baseValue.values[9];
    }
}

class ConstantMemoryTest : public EngineTest
{};

TEST_F(ConstantMemoryTest, uploadedParametersReachTheKernels)
{
    SimulationParameters parameters;
    parameters.timestepSize.baseValue = 0.25f;
    parameters.numLayers = 3;
    // High array positions are used because they would expose a layout that differs between host
    // and kernel. Only y is read back, so 77 rather than 1 must arrive.
    parameters.layerPosition.layerValues[19] = {1, 77};
    parameters.externalEnergyBackflow.baseValue.values[9] = 0.5f;
    uploadSimulationParameters(parameters);

    DeviceValue<ReadParameters> result;
    launchAndWait(cudaReadParameters, 1, 1, result.get());
    auto read = result.read();
    EXPECT_FLOAT_EQ(0.25f, read.timestepSize);
    EXPECT_EQ(3, read.numLayers);
    EXPECT_FLOAT_EQ(77.0f, read.layerPositionY);
    EXPECT_FLOAT_EQ(0.5f, read.backflow);

    // A second upload must replace the first completely: the time step goes from 0.25 back to 1
    // and the layer count from 3 to 0.
    uploadSimulationParameters(SimulationParameters());
    launchAndWait(cudaReadParameters, 1, 1, result.get());
    EXPECT_FLOAT_EQ(1.0f, result.read().timestepSize);
    EXPECT_EQ(0, result.read().numLayers);
}
