/*
 * Checks how Heap, Array and UnmanagedArray hand out room up to their capacity and what happens
 * once it is used up. Small kernels, launched with one block and one thread, make the requests;
 * the host then compares pointers, counts and refusals. The containers go to the kernels by value,
 * yet the host sees the outcome because the counts live behind device pointers. The get calls make
 * the kernel fail when nothing is left, while the try calls report the refusal and let the kernel
 * go on.
 */
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "KernelTestSupport.h"

namespace
{
    __global__ void cudaReserveHeapBytes(Heap heap, uint64_t size, uint8_t** result)
    {
        *result = heap.getRawSubArray(size);
    }

    __global__ void cudaReserveHeapBytesTwice(Heap heap, uint64_t size)
    {
        heap.getRawSubArray(size);
        heap.getRawSubArray(size);
    }

    __global__ void cudaTryReserveHeapBytes(Heap heap, uint64_t size, uint8_t** result)
    {
        *result = heap.tryGetRawSubArray(size);
    }

    __global__ void cudaTryFillArray(Array<int32_t> array, int numEntries, int* numGiven)
    {
        for (int i = 0; i < numEntries; ++i) {
            if (auto entry = array.tryGetNewElement()) {
                *entry = i;
                // A plain increment is enough because a single thread runs this kernel; with more
                // threads it would need atomicAdd.
                ++*numGiven;
            }
        }
    }

    __global__ void cudaFillArray(Array<int32_t> array, int numEntries)
    {
        for (int i = 0; i < numEntries; ++i) {
            array.getNewElement() = i;
        }
    }

    __global__ void cudaAddListEntries(UnmanagedArray<int32_t> list, Heap heap, uint32_t capacity, int numEntries, int* numAdded)
    {
        // The list takes its room from the heap on every launch, so the heap must be initialised
        // and sized before.
        list.setMemory(heap, capacity);
        for (int i = 0; i < numEntries; ++i) {
            if (list.tryAddEntry(i)) {
                atomicAdd(numAdded, 1);
            }
        }
    }

    uint64_t readCountDirectly(uint64_t const* deviceCount)
    {
        // Device memory is host memory on the CPU backend, so a count stays readable after a failed kernel
        // (the runtime refuses copies until the device is reset).
        return *deviceCount;
    }
}

class ArrayAndHeapTest : public EngineTest
{
protected:
    void TearDown() override
    {
        // After a failed kernel the runtime refuses copies, so the containers are left alone. The
        // flag is set once checkForCudaError has seen the failure, which is why the trap tests
        // pass their result through it. A test initialises just the containers it needs, so free()
        // also meets value-initialised ones.
        if (!CudaErrorState::get()) {
            _heap.free();
            _array.free();
        }
        EngineTest::TearDown();
    }

    Heap _heap{};
    Array<int32_t> _array{};
};

TEST_F(ArrayAndHeapTest, heapRequestsTakeTheNextMultipleOf32AboveTheirSize)
{
    struct Case
    {
        uint64_t request;
        uint64_t reserved;
    };
    // A nonzero request reserves (request / 32 + 1) * 32 bytes, so exact multiples grow too: 32
    // gives 64 and 448 gives 480. Zero reserves nothing and yields null.
    Case const cases[] = {{0, 0}, {1, 32}, {31, 32}, {32, 64}, {448, 480}, {1000, 1024}};

    _heap.init();
    _heap.resize(10000);
    for (auto const& [request, reserved] : cases) {
        // Each case starts at offset 64, so the expected pointer is data + 64 whatever the case
        // before reserved.
        _heap.setNumBytes_host(64);
        DeviceValue<uint8_t*> result;
        launchAndWait(cudaReserveHeapBytes, 1, 1, _heap, request, result.get());

        EXPECT_EQ(64 + reserved, _heap.getNumBytes_host()) << "request " << request;
        if (request == 0) {
            EXPECT_EQ(nullptr, result.read());
        } else {
            EXPECT_EQ(readDeviceValue(_heap.data) + 64, result.read()) << "request " << request;
        }
    }
}

TEST_F(ArrayAndHeapTest, exhaustedHeapTrapsAfterTakingTheReservationBack)
{
    uint64_t const capacity = 1024;
    uint64_t const objectSize = 100;  // reserves 128 bytes
    _heap.init();
    _heap.resize(capacity);
    // Leaves room for exactly two reservations: 1024 - 2 * 128 = 768. The first launch fills the
    // heap to the last byte, and the second must fail without moving the count.
    _heap.setNumBytes_host(capacity - 2 * 128);

    checkForCudaError(GpuRuntime::launch("test kernel", cudaReserveHeapBytesTwice, 1, 1, nullptr, _heap, objectSize));
    EXPECT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
    EXPECT_EQ(capacity, _heap.getNumBytes_host());

    checkForCudaError(GpuRuntime::launch("test kernel", cudaReserveHeapBytesTwice, 1, 1, nullptr, _heap, objectSize));
    // The launch itself still succeeds; the failure shows up when the device is synchronised.
    auto result = GpuRuntime::synchronizeDevice();
    EXPECT_NE(GpuSuccess, result);
    EXPECT_EQ(capacity, readCountDirectly(_heap.numBytes));
    EXPECT_THROW(checkForCudaError(result), KivoException);
    EXPECT_TRUE(CudaErrorState::get());
}

TEST_F(ArrayAndHeapTest, fullArrayTrapsAndKeepsItsCountAtTheCapacity)
{
    _array.init();
    _array.resize(5);

    // Five entries fit and the sixth request fails, so the count must read 5 and not 6.
    checkForCudaError(GpuRuntime::launch("test kernel", cudaFillArray, 1, 1, nullptr, _array, 6));
    auto result = GpuRuntime::synchronizeDevice();
    EXPECT_NE(GpuSuccess, result);
    EXPECT_EQ(5u, readCountDirectly(_array.numEntries));
    EXPECT_THROW(checkForCudaError(result), KivoException);
}

TEST_F(ArrayAndHeapTest, arrayEntriesAreReservedInOrder)
{
    _array.init();
    _array.resize(5);
    launchAndWait(cudaFillArray, 1, 1, _array, 5);

    EXPECT_EQ(5u, _array.getNumEntries_host());
    int32_t values[5];
    copyDeviceToHost(values, readDeviceValue(_array.data), sizeof(values));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(i, values[i]);
    }
}

TEST_F(ArrayAndHeapTest, resizeReplacesTheBufferAndKeepsTheAccounting)
{
    auto& manager = CudaMemoryManager::getInstance();
    auto before = manager.getSizeOfAcquiredMemory();
    _array.init();
    // init() already acquires memory for the cells that hold pointer, count and capacity, so
    // buffer sizes are measured from here.
    auto withCells = manager.getSizeOfAcquiredMemory();
    EXPECT_EQ(0u, _array.getCapacity_host());

    _array.resize(100);
    EXPECT_EQ(100u, _array.getCapacity_host());
    EXPECT_EQ(withCells + 100 * sizeof(int32_t), manager.getSizeOfAcquiredMemory());
    auto buffer = readDeviceValue(_array.data);

    // Asking for the present capacity keeps the buffer, while a smaller one really shrinks it: 400
    // bytes become 160.
    _array.resize(100);
    EXPECT_EQ(buffer, readDeviceValue(_array.data));
    EXPECT_EQ(withCells + 100 * sizeof(int32_t), manager.getSizeOfAcquiredMemory());

    _array.resize(40);
    EXPECT_EQ(40u, _array.getCapacity_host());
    EXPECT_EQ(withCells + 40 * sizeof(int32_t), manager.getSizeOfAcquiredMemory());

    _array.free();
    EXPECT_EQ(before, manager.getSizeOfAcquiredMemory());
    // TearDown frees the array once more, so it gets its cells back first.
    _array.init();
}

TEST_F(ArrayAndHeapTest, fullUnmanagedListDropsEntriesWithoutTrapping)
{
    _heap.init();
    _heap.resize(1024);
    UnmanagedArray<int32_t> list;
    list.init();
    DeviceValue<int> numAdded(0);

    launchAndWait(cudaAddListEntries, 1, 1, list, _heap, 3u, 10, numAdded.get());
    EXPECT_EQ(3, numAdded.read());
    EXPECT_EQ(3u, readDeviceValue(list.numEntries));

    // With capacity 0 the list gets a null buffer and refuses all ten entries, so the counter
    // keeps the 3 of the first launch.
    launchAndWait(cudaAddListEntries, 1, 1, list, _heap, 0u, 10, numAdded.get());
    EXPECT_EQ(3, numAdded.read());
    EXPECT_EQ(nullptr, readDeviceValue(list.data));
    list.free();
}

// The requests of the time step: what does not fit gets null and is counted for the host, and the rest of the
// room stays usable.
TEST_F(ArrayAndHeapTest, requestsOfTheTimestepGetNullWhenFullAndAreCounted)
{
    _heap.init();
    _heap.resize(256);
    DeviceValue<uint8_t*> result;
    launchAndWait(cudaTryReserveHeapBytes, 1, 1, _heap, uint64_t(300), result.get());
    EXPECT_EQ(nullptr, result.read());
    EXPECT_EQ(0u, _heap.getNumBytes_host());
    launchAndWait(cudaTryReserveHeapBytes, 1, 1, _heap, uint64_t(200), result.get());
    EXPECT_NE(nullptr, result.read()) << "the refusal took nothing";
    EXPECT_EQ(224u, _heap.getNumBytes_host());
    // 300 bytes count as 320. Taking the number also clears it, so the second call returns 0.
    EXPECT_EQ(320u, _heap.takeNumRefusedBytes_host()) << "counted as reserved: the next multiple of 32";
    EXPECT_EQ(0u, _heap.takeNumRefusedBytes_host());

    _array.init();
    _array.resize(3);
    DeviceValue<int> numGiven(0);
    launchAndWait(cudaTryFillArray, 1, 1, _array, 5, numGiven.get());
    EXPECT_FALSE(CudaErrorState::get());
    EXPECT_EQ(3, numGiven.read());
    EXPECT_EQ(3u, _array.getNumEntries_host());
    EXPECT_EQ(2u, _array.takeNumRefusedEntries_host());
}
