/*
 * Checks the buffers that carry the geometry to the renderer, first their bookkeeping on the host
 * and then their use by the device. ensureCapacity comes first throughout: it turns the counts of
 * a frame into capacities and generations. The device side then either imports those buffers or
 * provides memory of its own in the same sizes. HostGeometryBuffers stands in for the renderer's
 * buffers: the tests that import pass true as its first argument, and false as the second makes
 * the import fail.
 */
#include <gtest/gtest.h>

#include "Engine/Impl/CudaMemoryManager.h"
#include "GeometryTestWorld.h"

namespace
{
    // Indexed by buffer type, so the order has to follow the type numbers. A type added without a
    // value here would silently get 0 as its expected capacity.
    constexpr uint64_t InitialCapacities[GeometryBufferType_Count] = {100000, 100000, 1000, 10000, 100000, 100000, 100000, 10000, 10000, 10000};
}

TEST(GeometryBuffersTests, firstEnsureCapacityCreatesEveryBufferWithItsInitialCapacity)
{
    HostGeometryBuffers buffers(false);
    buffers.ensureCapacity({}, {});
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        EXPECT_EQ(InitialCapacities[type], buffers.getCapacity(type)) << "type " << type;
        // The creation counts as generation 1; growing raises it, as the next test shows with 2.
        EXPECT_EQ(1u, buffers.getGeneration(type)) << "type " << type;
    }
}

TEST(GeometryBuffersTests, countReachingCapacityDoublesOnlyThatBuffer)
{
    HostGeometryBuffers buffers(false);
    buffers.ensureCapacity({}, {});
    // The new capacity is twice the count and not twice the old capacity: 150000 objects exceed
    // 100000 and give 300000. 9999 selected objects stay below 10000 and change nothing.
    buffers.ensureCapacity({.objects = 150000, .selectedObjects = 9999}, {});
    EXPECT_EQ(300000u, buffers.getCapacity(GeometryBufferType_Objects));
    EXPECT_EQ(2u, buffers.getGeneration(GeometryBufferType_Objects));
    EXPECT_EQ(10000u, buffers.getCapacity(GeometryBufferType_SelectedObjects));

    // A count equal to the capacity is enough to grow: 10000 gives 20000. The object count is back
    // at 0 here, yet its buffer keeps 300000.
    buffers.ensureCapacity({.selectedObjects = 10000}, {});
    EXPECT_EQ(20000u, buffers.getCapacity(GeometryBufferType_SelectedObjects));
    EXPECT_EQ(300000u, buffers.getCapacity(GeometryBufferType_Objects));
}

TEST(GeometryBuffersTests, shadowGridCountComesFromTheDescription)
{
    HostGeometryBuffers buffers(false);
    // The 7 passed in is replaced by 200 x 100 = 20000 nodes from the description, which exceeds
    // the initial 10000 and gives a capacity of 40000.
    buffers.ensureCapacity({.shadowGridNodes = 7}, {{0, 0}, 1, 200, 100});
    EXPECT_EQ(20000u, buffers.getNumRenderObjects().shadowGridNodes);
    EXPECT_EQ(40000u, buffers.getCapacity(GeometryBufferType_ShadowGrid));

    // A negative width gives no nodes; the bare product of -300 would become a huge number as an
    // unsigned count.
    buffers.ensureCapacity({}, {{0, 0}, 1, -3, 100});
    EXPECT_EQ(0u, buffers.getNumRenderObjects().shadowGridNodes);
}

TEST(GeometryBuffersTests, invalidTypeIsRejected)
{
    HostGeometryBuffers buffers(false);
    try {
        // GeometryBufferType_Count is one past the last type and so the smallest invalid value.
        getNumElements({}, GeometryBufferType_Count);
        FAIL() << "no exception";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("Invalid geometry buffer type.", error.what());
    }
    EXPECT_THROW(buffers.getCapacity(10), std::runtime_error);
}

TEST(GeometryBuffersTests, noDetonationsGiveAnEmptyList)
{
    HostGeometryBuffers buffers(false);
    buffers.ensureCapacity({}, {});
    EXPECT_TRUE(buffers.downloadDetonationEvents().empty());
}

class CudaGeometryBuffersTests : public EngineTest
{
protected:
    // The device side lets go of its buffers before the base class takes down what they were made
    // in.
    void TearDown() override
    {
        _cudaBuffers.release();
        EngineTest::TearDown();
    }

    CudaGeometryBuffers _cudaBuffers;
};

TEST_F(CudaGeometryBuffersTests, importsAllBuffersOnceAndReimportsOnlyResizedOnes)
{
    auto buffers = std::make_shared<HostGeometryBuffers>(true);
    buffers->ensureCapacity({}, {});
    ASSERT_EQ(0, _cudaBuffers.importBuffers(buffers));
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        // The host buffers count how often their handle is asked for, so 1 means that the type was
        // imported once.
        EXPECT_EQ(1, buffers->numHandleRequests[type]);
        EXPECT_NE(nullptr, _cudaBuffers.getBuffer(type));
    }

    buffers->ensureCapacity({.objects = 150000}, {});
    ASSERT_EQ(0, _cudaBuffers.importBuffers(buffers));
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        // The objects have grown to a new buffer and need a second import; the other types keep
        // their first one.
        EXPECT_EQ(type == GeometryBufferType_Objects ? 2 : 1, buffers->numHandleRequests[type]) << "type " << type;
    }
}

TEST_F(CudaGeometryBuffersTests, failedImportLeavesNoImportBehind)
{
    auto buffers = std::make_shared<HostGeometryBuffers>(true, false);
    buffers->ensureCapacity({}, {});
    EXPECT_NE(0, _cudaBuffers.importBuffers(buffers));
    // Takes the error of the failed import from the runtime, so that it is not met by a later
    // call.
    GpuRuntime::getLastError();
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        EXPECT_EQ(nullptr, _cudaBuffers.getBuffer(type));
    }
}

TEST_F(CudaGeometryBuffersTests, deviceBuffersGrowWithTheCapacitiesAndNeverShrink)
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    // The memory manager is shared, so the test compares differences and not absolute sizes.
    auto before = memoryManager.getSizeOfAcquiredMemory();
    auto buffers = std::make_shared<HostGeometryBuffers>(false);
    buffers->ensureCapacity({.objects = 150000}, {});
    _cudaBuffers.provideDeviceBuffers(buffers);
    auto grown = memoryManager.getSizeOfAcquiredMemory() - before;
    uint64_t expected = 300000 * sizeof(ObjectVertexData);
    // Starts at 1 because type 0, the objects, is already counted with its grown capacity of 2 x
    // 150000.
    for (GeometryBufferType type = 1; type < GeometryBufferType_Count; ++type) {
        expected += InitialCapacities[type] * getElementSize(type);
    }
    EXPECT_EQ(expected, grown);

    auto smaller = std::make_shared<HostGeometryBuffers>(false);
    smaller->ensureCapacity({}, {});
    // This set asks for 100000 objects where 300000 are provided; the larger memory stays in use.
    _cudaBuffers.provideDeviceBuffers(smaller);
    EXPECT_EQ(expected, memoryManager.getSizeOfAcquiredMemory() - before);

    _cudaBuffers.release();
    EXPECT_EQ(before, memoryManager.getSizeOfAcquiredMemory());
}

TEST_F(CudaGeometryBuffersTests, interopCheckAnswersWhetherTheBuffersCanBeWrittenDirectly)
{
    GeometryKernelsService::get().init();
    auto importable = std::make_shared<HostGeometryBuffers>(true);
    importable->ensureCapacity({}, {});
    EXPECT_TRUE(GeometryKernelsService::get().checkInterop(importable));

    auto notImportable = std::make_shared<HostGeometryBuffers>(true, false);
    notImportable->ensureCapacity({}, {});
    EXPECT_FALSE(GeometryKernelsService::get().checkInterop(notImportable));
    // The refused check has to clean up its own runtime error, which peeking would still show.
    EXPECT_EQ(GpuSuccess, GpuRuntime::peekAtLastError());
    GeometryKernelsService::get().shutdown();
}
