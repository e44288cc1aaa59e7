/*
 * Compares the shape generator that runs in a kernel with the one on the host, node by node and
 * for each listed shape. The kernel fills an array of results in one run, which is copied back and
 * checked against a host generator stepped through the same nodes. Both generators keep state
 * between calls, so nodes must be visited in ascending order and restarts must fall on the same
 * ones.
 */
#include <vector>

#include <gtest/gtest.h>

#include "../KernelTestSupport.h"
#include "Data/Description/DisplayNames.h"
#include "Data/Description/ShapeGenerator.h"
#include "Engine/Impl/Kernels/Construction/CudaShapeGenerator.cuh"
#include "TestCaseName.h"

namespace
{
    constexpr int NumNodes = 400;
    // Sections restart here, so the counters must return to their start.
    bool isRestartNode(int index)
    {
        // The neighbours 150 and 151 make a section of a single node; the sections are 0 to 149,
        // 150, 151 to 289 and 290 to 399.
        return index == 150 || index == 151 || index == 290;
    }

    // A single thread must run this, since each result depends on the generator state left by the
    // node before.
    __global__ void cudaGenerateShape(uint32_t shape, bool const* restart, int numNodes, CudaShapeGeneratorResult* results)
    {
        CudaShapeGenerator generator;
        generator.init(shape);
        for (int i = 0; i < numNodes; ++i) {
            results[i] = generator.generateNextConstructionData(i, restart[i]);
        }
    }

    std::vector<CudaShapeGeneratorResult> generateOnDevice(uint32_t shape, std::vector<char> const& restart)
    {
        bool* deviceRestart = nullptr;
        CudaShapeGeneratorResult* deviceResults = nullptr;
        auto& manager = CudaMemoryManager::getInstance();
        manager.acquireMemory(restart.size(), deviceRestart);
        manager.acquireMemory(restart.size(), deviceResults);
        for (size_t i = 0; i < restart.size(); ++i) {
            bool value = restart[i] != 0;
            copyHostToDevice(deviceRestart + i, &value, sizeof(bool));
        }
        // Waiting for the kernel is what allows the results to be copied and the memory to be
        // freed right after.
        launchAndWait(cudaGenerateShape, 1, 1, shape, static_cast<bool const*>(deviceRestart), static_cast<int>(restart.size()), deviceResults);
        std::vector<CudaShapeGeneratorResult> result(restart.size());
        copyDeviceToHost(result.data(), deviceResults, sizeof(CudaShapeGeneratorResult) * result.size());
        manager.freeMemory(deviceRestart);
        manager.freeMemory(deviceResults);
        return result;
    }

    class ShapeGeneratorOnDeviceTest
        : public EngineTest
        , public ::testing::WithParamInterface<GeneShape>
    {};
}

// The constructor's shapes must be the ones the genome views and previews show.
TEST_P(ShapeGeneratorOnDeviceTest, producesTheHostGeneratorsResultsAcrossRestartedSections)
{
    auto shape = GetParam();
    std::vector<char> restart(NumNodes);
    for (int i = 0; i < NumNodes; ++i) {
        restart[i] = isRestartNode(i);
    }
    auto deviceResults = generateOnDevice(static_cast<uint32_t>(shape), restart);

    ShapeGenerator hostGenerator;
    for (int i = 0; i < NumNodes; ++i) {
        // The host generator takes no restart flag, so a fresh instance stands in for the restart.
        if (restart[i]) {
            hostGenerator = ShapeGenerator();
        }
        auto expected = hostGenerator.generateNextConstructionData(shape);
        auto const& actual = deviceResults[i];
        SCOPED_TRACE(testing::Message() << "node " << i);
        // The angles must match exactly, without a tolerance.
        ASSERT_EQ(expected.angle, actual.angle);
        ASSERT_EQ(expected.numRequiredAdditionalConnections, actual.numRequiredAdditionalConnections);
        // All three slots are compared, even beyond the number of required connections, so both
        // sides must fill unused slots alike.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(expected.requiredNodeIds[k], actual.requiredNodeIds[k]);
            EXPECT_EQ(expected.requiredAngles1[k], actual.angleOnNewCell[k]);
            EXPECT_EQ(expected.requiredAngles2[k], actual.angleOnReferencedCell[k]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllShapes,
    ShapeGeneratorOnDeviceTest,
    ::testing::Values(
        GeneShape_Segment,
        GeneShape_Triangle,
        GeneShape_Rectangle,
        GeneShape_Hexagon,
        GeneShape_Tube,
        GeneShape_LargeLolli,
        GeneShape_SmallLolli,
        GeneShape_Zigzag),
    [](auto const& info) { return TestCaseName::fromText(GeneShapeNames[info.param]); });
