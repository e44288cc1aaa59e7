/*
 * Tests recording GPU operations on a stream and replaying them as a graph. Most tests pass a
 * lambda to the fixture's captureAndInstantiate, which turns what the lambda issued on _stream
 * into an executable graph; the test then launches that graph and compares device buffers with
 * values worked out by hand. Other tests drive beginCapture and endCapture directly to pin down
 * which calls are refused or spoil a capture. Whoever receives a GpuGraphExec has to destroy it.
 */
#include <functional>

#include "GpuRuntime/CpuBackendHints.h"
#include "GpuRuntimeTestSupport.h"

namespace
{
    // Larger than registers, so a capture that kept a reference instead of a copy would show.
    struct Increments
    {
        int values[64];
    };

    __global__ void cudaAddIncrements(Increments increments, int factor, int* data)
    {
        // With 2 blocks of 32 threads, block 1, thread 3 gets index 35. Each of the 64 entries
        // belongs to exactly one thread, so the plain += needs no atomic.
        auto const index = blockIdx.x * blockDim.x + threadIdx.x;
        data[index] += increments.values[index] * factor;
    }

    // The CPU backend hands every thread a reference to the launch's one copy.
    __global__ void cudaAddSharedIncrements(SharedKernelArgument<Increments> increments, int factor, int* data)
    {
        auto const index = blockIdx.x * blockDim.x + threadIdx.x;
        data[index] += increments.values[index] * factor;
    }

    __global__ void cudaTrap()
    {
        __trap();
    }

    // Has to match both the length of Increments::values and the 2 * 32 threads of the launches,
    // since the kernels index without a bounds check.
    constexpr int NumValues = 64;

    Increments makeIncrements(int base)
    {
        Increments result;
        for (int index = 0; index < NumValues; ++index) {
            result.values[index] = base + index;
        }
        return result;
    }
}

class GraphTest : public GpuRuntimeTest
{
protected:
    void SetUp() override
    {
        GpuRuntimeTest::SetUp();
        // Created after the base class has reset the device, and destroyed in TearDown before the
        // base class resets it again.
        ASSERT_EQ(GpuSuccess, GpuRuntime::createStream(&_stream));
    }

    void TearDown() override
    {
        EXPECT_EQ(GpuSuccess, GpuRuntime::destroyStream(_stream));
        GpuRuntimeTest::TearDown();
    }

    // The callback has to issue its work on _stream, because work sent to another stream is not
    // recorded. The caller owns the returned graph.
    GpuGraphExec captureAndInstantiate(auto record)
    {
        EXPECT_EQ(GpuSuccess, GpuRuntime::beginCapture(_stream, GpuCaptureMode::Global));
        record();
        GpuGraph graph = nullptr;
        EXPECT_EQ(GpuSuccess, GpuRuntime::endCapture(_stream, &graph));
        GpuGraphExec graphExec = nullptr;
        EXPECT_EQ(GpuSuccess, GpuRuntime::instantiateGraph(&graphExec, graph));
        // The recorded graph goes away before the first replay, so the executable one must be able
        // to run without it.
        EXPECT_EQ(GpuSuccess, GpuRuntime::destroyGraph(graph));
        return graphExec;
    }

    GpuStream _stream = nullptr;
};

TEST_F(GraphTest, replayRunsTheRecordedOperationsInOrderWithTheirCapturedArguments)
{
    DeviceBuffer<int> data(NumValues);
    DeviceBuffer<int> snapshot(NumValues);
    DeviceBuffer<int> flags(NumValues);
    auto increments = makeIncrements(10);
    auto factor = 2;

    // An ASSERT inside this lambda leaves only the lambda; the capture is still ended and the test
    // goes on.
    auto graphExec = captureAndInstantiate([&] {
        ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaAddIncrements", cudaAddIncrements, 2, 32, _stream, increments, factor, data.get()));
        ASSERT_EQ(GpuSuccess, GpuRuntime::copyAsync(snapshot.get(), data.get(), sizeof(int) * NumValues, GpuCopyKind::DeviceToDevice, _stream));
        ASSERT_EQ(GpuSuccess, GpuRuntime::setAsync(flags.get(), 0x01, sizeof(int) * NumValues, _stream));
        ASSERT_EQ(GpuSuccess, GpuRuntime::set2DAsync(flags.get(), sizeof(int), 0x02, 1, NumValues, _stream));
    });
    EXPECT_EQ(std::vector<int>(NumValues, 0), data.download()) << "capturing runs nothing";
    EXPECT_EQ(std::vector<int>(NumValues, 0), flags.download());

    // Both captured variables change before the replay. Had the graph kept references, entry 0
    // would end at 2 * 1000 * 5 = 10000 instead of 40.
    increments = makeIncrements(1000);
    factor = 5;
    ASSERT_EQ(GpuSuccess, GpuRuntime::launchGraph(graphExec, _stream));
    ASSERT_EQ(GpuSuccess, GpuRuntime::launchGraph(graphExec, _stream));
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeStream(_stream));

    std::vector<int> expectedData(NumValues);
    std::vector<int> expectedSnapshot(NumValues);
    for (int index = 0; index < NumValues; ++index) {
        // Increment times the captured factor 2, added by two replays: entry 0 is 10 * 2 * 2 = 40,
        // entry 63 is 73 * 2 * 2 = 292. A snapshot taken before the kernel of the second replay
        // would hold only half of that.
        expectedData[index] = 2 * (10 + index) * 2;
        expectedSnapshot[index] = expectedData[index];
    }
    EXPECT_EQ(expectedData, data.download());
    EXPECT_EQ(expectedSnapshot, snapshot.download()) << "the copy sees the kernel before it";
    // The full set makes each int 0x01010101. The 2D set then writes one byte per row of
    // sizeof(int) bytes, the lowest byte on a little-endian machine. In the opposite order the
    // 0x02 would be overwritten.
    EXPECT_EQ(std::vector<int>(NumValues, 0x01010102), flags.download()) << "the strided set follows the full set";
    EXPECT_EQ(GpuSuccess, GpuRuntime::destroyGraphExec(graphExec));
}

// A launch keeps its own copy of a shared argument, in a graph as at once: changing the caller's record
// afterwards changes neither.
TEST_F(GraphTest, sharedArgumentsAreCopiedWithTheLaunch)
{
    DeviceBuffer<int> data(NumValues);
    auto increments = makeIncrements(10);
    auto graphExec = captureAndInstantiate(
        [&] { ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaAddSharedIncrements", cudaAddSharedIncrements, 2, 32, _stream, increments, 2, data.get())); });
    increments = makeIncrements(1000);
    ASSERT_EQ(GpuSuccess, GpuRuntime::launchGraph(graphExec, _stream));
    ASSERT_EQ(GpuSuccess, GpuRuntime::launchGraph(graphExec, _stream));
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch<cudaAddSharedIncrements>("cudaAddSharedIncrements", 2, 32, _stream, increments, 1, data.get()));
    // Changed again before the stream is synchronised, so a direct launch that may still be
    // pending cannot get away with reading the caller's record.
    increments = makeIncrements(0);
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeStream(_stream));

    std::vector<int> expected(NumValues);
    for (int index = 0; index < NumValues; ++index) {
        // Two replays with factor 2 plus one direct launch with factor 1 and the later record:
        // entry 0 is 40 + 1000 = 1040.
        expected[index] = 2 * (10 + index) * 2 + (1000 + index);
    }
    EXPECT_EQ(expected, data.download());
    EXPECT_EQ(GpuSuccess, GpuRuntime::destroyGraphExec(graphExec));
}

TEST_F(GraphTest, launchesOnOtherStreamsRunDuringACapture)
{
    DeviceBuffer<int> data(NumValues);
    auto graphExec = captureAndInstantiate(
        [&] { ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaAddIncrements", cudaAddIncrements, 2, 32, nullptr, makeIncrements(1), 1, data.get())); });
    // The kernel went to the null stream while _stream was capturing, so it has already run once.
    // Had it been recorded as well, the replay below would raise the value to 2.
    EXPECT_EQ(1, data.download()[0]);
    ASSERT_EQ(GpuSuccess, GpuRuntime::launchGraph(graphExec, _stream));
    EXPECT_EQ(1, data.download()[0]) << "the graph is empty";
    EXPECT_EQ(GpuSuccess, GpuRuntime::destroyGraphExec(graphExec));
}

TEST_F(GraphTest, synchronousOperationsInvalidateAGlobalCapture)
{
    struct Forbidden
    {
        char const* name;
        std::function<GpuError()> operation;
    };
    // Allocated before any capture begins, because the buffer's constructor allocates and sets
    // synchronously, which is just what a global capture forbids.
    DeviceBuffer<int> data(NumValues);
    std::vector<int> host(NumValues);
    void* memory = nullptr;
    Forbidden const forbidden[] = {
        {"allocate", [&] { return GpuRuntime::allocate(&memory, 64); }},
        {"copy", [&] { return GpuRuntime::copy(host.data(), data.get(), 4, GpuCopyKind::DeviceToHost); }},
        {"set", [&] { return GpuRuntime::set(data.get(), 0, 4); }},
        {"synchronizeDevice", [&] { return GpuRuntime::synchronizeDevice(); }},
        {"synchronizeStream", [&] { return GpuRuntime::synchronizeStream(_stream); }},
    };
    for (auto const& [name, operation] : forbidden) {
        // Every operation gets a capture of its own. That this succeeds again also shows that an
        // invalidated capture is over once endCapture has reported it.
        ASSERT_EQ(GpuSuccess, GpuRuntime::beginCapture(_stream, GpuCaptureMode::Global));
        EXPECT_EQ(GpuErrorStreamCaptureUnsupported, operation()) << name;
        // A non-null start value, so that the null check below proves endCapture wrote to it.
        GpuGraph graph = reinterpret_cast<GpuGraph>(0x1);
        EXPECT_EQ(GpuErrorStreamCaptureInvalidated, GpuRuntime::endCapture(_stream, &graph)) << name;
        EXPECT_EQ(nullptr, graph) << name;
    }

    // The same allocation is allowed in relaxed mode and leaves the capture valid.
    ASSERT_EQ(GpuSuccess, GpuRuntime::beginCapture(_stream, GpuCaptureMode::Relaxed));
    EXPECT_EQ(GpuSuccess, GpuRuntime::allocate(&memory, 64));
    GpuGraph graph = nullptr;
    EXPECT_EQ(GpuSuccess, GpuRuntime::endCapture(_stream, &graph));
    EXPECT_EQ(GpuSuccess, GpuRuntime::destroyGraph(graph));
    EXPECT_EQ(GpuSuccess, GpuRuntime::free(memory));
    GpuRuntime::getLastError();
}

TEST_F(GraphTest, captureMisuseIsRefused)
{
    EXPECT_EQ(GpuErrorStreamCaptureUnsupported, GpuRuntime::beginCapture(nullptr, GpuCaptureMode::Global));
    GpuGraph graph = nullptr;
    EXPECT_EQ(GpuErrorIllegalState, GpuRuntime::endCapture(_stream, &graph));
    ASSERT_EQ(GpuSuccess, GpuRuntime::beginCapture(_stream, GpuCaptureMode::Global));
    EXPECT_EQ(GpuErrorIllegalState, GpuRuntime::beginCapture(_stream, GpuCaptureMode::Global));
    // The refused second beginCapture must not harm the capture already running, which still ends
    // normally.
    EXPECT_EQ(GpuSuccess, GpuRuntime::endCapture(_stream, &graph));
    EXPECT_EQ(GpuSuccess, GpuRuntime::destroyGraph(graph));
    GpuRuntime::getLastError();
}

TEST_F(GraphTest, failingKernelStopsTheReplay)
{
    DeviceBuffer<int> data(NumValues);
    auto graphExec = captureAndInstantiate([&] {
        ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaTrap", cudaTrap, 1, 1, _stream));
        ASSERT_EQ(GpuSuccess, GpuRuntime::setAsync(data.get(), 0x7f, sizeof(int) * NumValues, _stream));
    });
    testing::internal::CaptureStderr();
    // The replay itself returns the kernel's failure, and synchronising the stream afterwards
    // reports it once more.
    EXPECT_EQ(GpuErrorLaunchFailure, GpuRuntime::launchGraph(graphExec, _stream));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("GPU kernel 'cudaTrap' failed in block 0, thread 0: trap"));
    EXPECT_EQ(GpuErrorLaunchFailure, GpuRuntime::synchronizeStream(_stream));
    // Clears the failure, since TearDown expects the device to synchronise without an error. The
    // graph and the stream must survive this reset, as both are destroyed after it with success
    // expected.
    GpuRuntime::resetDevice();
    EXPECT_EQ(GpuSuccess, GpuRuntime::destroyGraphExec(graphExec));
}
