#include <string>

#include "AddressSpaceCap.h"
#include "GpuRuntimeTestSupport.h"

// The threads of a block that meet at a barrier run on fibers, whose stacks are memory. A launch gets that memory
// before any of its threads runs, or it is refused as an allocation that found none, with the device unharmed.
namespace
{
    // Blocks of this size need 72 MiB of fiber stacks per worker: far above the headroom of the caps below.
    constexpr int LargeBlockSize = 1024;
    constexpr rlim_t Headroom = 8 << 20;

    __global__ void cudaCountThreadsPastBarrier(int* passed)
    {
        __syncthreads();
        atomicAdd(passed, 1);
    }

    __global__ void cudaCountThreads(int* counted)
    {
        atomicAdd(counted, 1);
    }

    struct RefusedLaunchCase
    {
        std::string name;
        bool inGraph;
    };

    void PrintTo(RefusedLaunchCase const& refusedCase, std::ostream* stream)
    {
        *stream << refusedCase.name;
    }
}

class LaunchMemoryTest : public GpuRuntimeTest
{
protected:
    // The pool's threads start outside the caps.
    void startWorkers()
    {
        int counted = 0;
        ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaCountThreads", cudaCountThreads, 1, 1, nullptr, &counted));
        ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
    }
};

class RefusedLaunchTest
    : public LaunchMemoryTest
    , public ::testing::WithParamInterface<RefusedLaunchCase>
{};

TEST_P(RefusedLaunchTest, aLaunchWithoutMemoryForItsThreadsIsRefusedBeforeAnyThreadRuns)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process where its own bookkeeping of a thread finds no memory under the cap";
#endif
    withWorkerThreads("2", [&] {
        startWorkers();
        GpuStream stream = nullptr;
        ASSERT_EQ(GpuSuccess, GpuRuntime::createStream(&stream));
        int countedBefore = 0;
        int passed = 0;
        GpuGraphExec graphExec = nullptr;
        auto const launchAll = [&](GpuStream target) {
            auto const first = GpuRuntime::launch("cudaCountThreads", cudaCountThreads, 4, 8, target, &countedBefore);
            return first != GpuSuccess ? first
                                       : GpuRuntime::launch("cudaCountThreadsPastBarrier", cudaCountThreadsPastBarrier, 3, LargeBlockSize, target, &passed);
        };
        if (GetParam().inGraph) {
            ASSERT_EQ(GpuSuccess, GpuRuntime::beginCapture(stream, GpuCaptureMode::Global));
            ASSERT_EQ(GpuSuccess, launchAll(stream));
            GpuGraph graph = nullptr;
            ASSERT_EQ(GpuSuccess, GpuRuntime::endCapture(stream, &graph));
            ASSERT_EQ(GpuSuccess, GpuRuntime::instantiateGraph(&graphExec, graph));
            ASSERT_EQ(GpuSuccess, GpuRuntime::destroyGraph(graph));
        }
        auto const run = [&] { return GetParam().inGraph ? GpuRuntime::launchGraph(graphExec, stream) : launchAll(nullptr); };

        {
            AddressSpaceCap cap(Headroom);
            EXPECT_EQ(GpuErrorMemoryAllocation, run());
            EXPECT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice()) << "the device is not faulted";
            EXPECT_EQ(0, passed) << "no thread of the refused launch ran";
            EXPECT_EQ(GetParam().inGraph ? 0 : 32, countedBefore) << "a graph is refused before its first launch";
        }
        countedBefore = 0;
        EXPECT_EQ(GpuSuccess, run()) << "with the memory back, the same launch runs";
        EXPECT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
        EXPECT_EQ(3 * LargeBlockSize, passed);
        EXPECT_EQ(32, countedBefore);
        if (graphExec) {
            EXPECT_EQ(GpuSuccess, GpuRuntime::destroyGraphExec(graphExec));
        }
        EXPECT_EQ(GpuSuccess, GpuRuntime::destroyStream(stream));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Launches,
    RefusedLaunchTest,
    ::testing::Values(RefusedLaunchCase{"direct", false}, RefusedLaunchCase{"graph", true}),
    [](auto const& info) { return info.param.name; });

// What the first launch of a block size needed stays: a later kernel whose threads first meet at a barrier when the
// machine is full finds its fibers, and no launch of that size or smaller asks for memory again.
TEST_F(LaunchMemoryTest, theMemoryOfALaunchsThreadsIsKeptForTheLaunchesAfterIt)
{
    withWorkerThreads("2", [&] {
        int counted = 0;
        ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaCountThreads", cudaCountThreads, 4, LargeBlockSize, nullptr, &counted));
        ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());

        int passed = 0;
        {
            AddressSpaceCap cap(Headroom);
            for (auto const blockSize : {LargeBlockSize, 64, LargeBlockSize - 1}) {
                EXPECT_EQ(GpuSuccess, GpuRuntime::launch("cudaCountThreadsPastBarrier", cudaCountThreadsPastBarrier, 5, blockSize, nullptr, &passed));
                EXPECT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice()) << blockSize;
            }
        }
        EXPECT_EQ(5 * (2 * LargeBlockSize + 64 - 1), passed);
    });
}
