/*
 * Checks the bookkeeping of the device memory manager against what the GPU runtime itself reports.
 * The manager is one instance shared by the whole process, so most tests note the acquired total
 * first and compare differences. Where a test makes the manager skip or forget a release, it keeps
 * the raw address and frees it through the runtime at the end.
 */
#include <gtest/gtest.h>

#include "Base/KivoException.h"

#include "KernelTestSupport.h"

namespace
{
    // Asks the runtime rather than the manager, so a release that really reached the device shows
    // up as a change here.
    uint64_t getRuntimeFreeBytes()
    {
        uint64_t freeBytes = 0;
        uint64_t totalBytes = 0;
        checkForCudaError(GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
        return freeBytes;
    }
}

class CudaMemoryManagerTest : public EngineTest
{
protected:
    CudaMemoryManager& _manager = CudaMemoryManager::getInstance();
};

TEST_F(CudaMemoryManagerTest, acquireAndFreeKeepTheAccountingOfEachElementType)
{
    auto before = _manager.getSizeOfAcquiredMemory();
    double* doubles = nullptr;
    uint8_t* bytes = nullptr;
    _manager.acquireMemory(10, doubles);
    _manager.acquireMemory(3, bytes);
    EXPECT_NE(nullptr, doubles);
    // 10 doubles of 8 bytes plus 3 single bytes put the total 83 above the starting value.
    EXPECT_EQ(before + 10 * sizeof(double) + 3, _manager.getSizeOfAcquiredMemory());

    _manager.freeMemory(doubles);
    EXPECT_EQ(nullptr, doubles);
    EXPECT_EQ(before + 3, _manager.getSizeOfAcquiredMemory());
    _manager.freeMemory(bytes);
    EXPECT_EQ(before, _manager.getSizeOfAcquiredMemory());
}

TEST_F(CudaMemoryManagerTest, freeingNullOrUnknownAddressesChangesNothingButThePointer)
{
    auto before = _manager.getSizeOfAcquiredMemory();
    int* none = nullptr;
    _manager.freeMemory(none);
    EXPECT_EQ(nullptr, none);

    int* buffer = nullptr;
    _manager.acquireMemory(4, buffer);
    // freeMemory() nulls the pointer it is given, so a copy is needed to offer the same address a
    // second time.
    auto copy = buffer;
    _manager.freeMemory(buffer);
    auto runtimeFreeBytes = getRuntimeFreeBytes();

    _manager.freeMemory(copy);
    EXPECT_EQ(nullptr, copy);
    EXPECT_EQ(before, _manager.getSizeOfAcquiredMemory());
    EXPECT_EQ(runtimeFreeBytes, getRuntimeFreeBytes());
}

// After a device reset older addresses are void: the release must not reach the runtime, but the
// accounting still has to return to zero.
TEST_F(CudaMemoryManagerTest, afterGpuErrorFreeingSkipsTheRuntimeAndLowersTheTotal)
{
    auto before = _manager.getSizeOfAcquiredMemory();
    uint64_t* buffer = nullptr;
    _manager.acquireMemory(1000, buffer);
    auto address = buffer;
    auto runtimeFreeBytes = getRuntimeFreeBytes();

    CudaErrorState::get() = true;
    _manager.freeMemory(buffer);
    CudaErrorState::get() = false;

    EXPECT_EQ(nullptr, buffer);
    EXPECT_EQ(before, _manager.getSizeOfAcquiredMemory());
    EXPECT_EQ(runtimeFreeBytes, getRuntimeFreeBytes());
    checkForCudaError(GpuRuntime::free(address));
}

TEST_F(CudaMemoryManagerTest, resetForgetsAllRecords)
{
    int* buffer = nullptr;
    _manager.acquireMemory(8, buffer);
    auto address = buffer;
    _manager.reset();
    // Zero rather than a difference: reset() also drops whatever was recorded before this test.
    EXPECT_EQ(0u, _manager.getSizeOfAcquiredMemory());

    _manager.freeMemory(buffer);
    EXPECT_EQ(0u, _manager.getSizeOfAcquiredMemory());
    checkForCudaError(GpuRuntime::free(address));
}

TEST_F(CudaMemoryManagerTest, failedAllocationThrowsAndLeavesTheRecordsUnchanged)
{
    auto before = _manager.getSizeOfAcquiredMemory();
    uint8_t* buffer = nullptr;
    // 2^62 elements of one byte keep the byte count within 64 bits, so the request is simply too
    // large and no multiplication wraps.
    EXPECT_THROW(_manager.acquireMemory(uint64_t(1) << 62, buffer), CudaMemoryAllocationException);
    EXPECT_EQ(before, _manager.getSizeOfAcquiredMemory());
}
