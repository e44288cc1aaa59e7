/*
 * Drives geometry extraction through the simulation facade, with host memory in place of a
 * renderer's buffers. The tests compare the interop path with the upload path, probe whether given
 * buffers can be imported, and watch how requested frames change the worker limit of a running
 * simulation. Each update() call requests one frame of the whole world into new buffers, so no
 * test sees contents left by an earlier frame.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "../Facade/FacadeTestWorld.h"
#include "GpuRuntime/GpuRuntime.h"
#include "HostGeometryBuffers.h"

class GeometryThroughFacadeTests : public FacadeTestWorld
{
protected:
    std::shared_ptr<HostGeometryBuffers> update(bool interop)
    {
        auto result = std::make_shared<HostGeometryBuffers>(interop);
        _facade->tryUpdateGeometryBuffers(result, {{0, 0}, {static_cast<float>(WorldSize.x), static_cast<float>(WorldSize.y)}, {}});
        return result;
    }
};

TEST_F(GeometryThroughFacadeTests, updateFillsTheRenderersBuffersThroughEitherPath)
{
    _facade->setSimulationData(createSmallWorld());

    for (auto interop : {false, true}) {
        auto buffers = update(interop);
        EXPECT_EQ((NumRenderObjects{.objects = 10, .fluidParticles = 6, .energyParticles = 1}), buffers->getNumRenderObjects()) << "interop " << interop;
        // Collected in a set because the check is about which positions occur, not about the order
        // of the vertices.
        std::set<std::pair<float, float>> positions;
        for (auto const& vertex : buffers->read<ObjectVertexData>(GeometryBufferType_Objects)) {
            positions.insert({vertex.pos[0], vertex.pos[1]});
        }
        EXPECT_TRUE(positions.contains({20, 40}) && positions.contains({60, 60})) << "interop " << interop;
    }
    // Byte equality also covers the vertex fields and the element order that the position check
    // leaves out.
    EXPECT_EQ(update(false)->readBytes(GeometryBufferType_Objects), update(true)->readBytes(GeometryBufferType_Objects));
}

// The renderer asks at start-up, before any world exists: the answer depends on the buffers, not on a world.
TEST_F(GeometryThroughFacadeTests, interopTestAnswersForTheGivenBuffersWithAndWithoutAWorld)
{
    // newSimulation is not called on this facade, so it has no world to draw.
    auto withoutWorld = std::make_shared<_SimulationFacadeImpl>();
    for (auto const& facade : {_facade, withoutWorld}) {
        SCOPED_TRACE(facade == _facade ? "with a world" : "without a world");
        auto importable = std::make_shared<HostGeometryBuffers>(true);
        importable->ensureCapacity({}, {});
        EXPECT_TRUE(facade->testGeometryBufferInterop(importable));

        // The second argument makes the buffers hand out a null address, so the import has to fail
        // although interop is enabled.
        auto notImportable = std::make_shared<HostGeometryBuffers>(true, false);
        notImportable->ensureCapacity({}, {});
        EXPECT_FALSE(facade->testGeometryBufferInterop(notImportable));
    }

    // A failed import before this point must not keep later interop frames from working.
    _facade->setSimulationData(createSmallWorld());
    EXPECT_EQ(10u, update(true)->getNumRenderObjects().objects);
}

// The limit is set before each free-running step; three steps after a change every case has taken effect.
TEST_F(GeometryThroughFacadeTests, aFreeRunningEngineLeavesHalfTheWorkersToAWindowOnlyWhileItDrawsTheWorld)
{
    auto const numWorkers = GpuRuntime::getNumWorkerThreads();
    auto const threeStepsLater = [&] {
        // The target is relative to the step reached now, e.g. 103 when called at step 100, so
        // each call waits for new steps.
        auto const until = _facade->getCurrentTimestep() + 3;
        return waitFor([&] { return _facade->getCurrentTimestep() >= until; });
    };
    _facade->setSimulationData(createSmallWorld());
    _facade->runSimulation();
    ASSERT_TRUE(threeStepsLater());
    EXPECT_EQ(numWorkers, GpuRuntime::getWorkerLimit()) << "no window";

    update(false);
    ASSERT_TRUE(threeStepsLater());
    // Rounded up: 8 workers give 4, 7 give 4, and a single worker still leaves 1.
    EXPECT_EQ((numWorkers + 1) / 2, GpuRuntime::getWorkerLimit()) << "a window draws the world";

    // No frame is requested during this pause, which has to be long enough for the engine to
    // regard the window as gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(threeStepsLater());
    EXPECT_EQ(numWorkers, GpuRuntime::getWorkerLimit()) << "the window's frames stopped";

    // Halves the limit again first, so the full limit expected below has to come from sync mode.
    update(false);
    ASSERT_TRUE(threeStepsLater());
    _facade->setSyncSimulationWithRendering(true);
    update(false);
    EXPECT_EQ(numWorkers, GpuRuntime::getWorkerLimit()) << "the frames' own time steps in sync mode";
    _facade->setSyncSimulationWithRendering(false);
    _facade->pauseSimulation();
}
