/*
 * Checks how GpuRuntime hands out, bounds and accounts for device memory, and how it treats
 * constants and memory imported from another API. The tests call the runtime directly and compare
 * error codes, free bytes and contents, with two small kernels to show what a kernel sees. Calls
 * that are meant to fail leave a last error behind, so tests that provoke one read it before they
 * end.
 */
#include <cstring>

#include "Base/KivoException.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntimeTestSupport.h"

namespace
{
    // The count comes first and the floats follow it directly, so values[2] lies at byte 4 + 2 * 4
    // = 12.
    struct Parameters
    {
        int numLayers;
        float values[15];
    };

    __constant__ Parameters cudaParameters;

    // Each thread handles the value at its index in the block, so a block must not have more than
    // 15 threads.
    __global__ void cudaReadParameters(float* result)
    {
        result[threadIdx.x] = cudaParameters.values[threadIdx.x] * static_cast<float>(cudaParameters.numLayers);
    }

    __global__ void cudaWriteIndices(int* buffer)
    {
        buffer[threadIdx.x] = static_cast<int>(threadIdx.x);
    }

    // Returns 0 and records a test failure if the query fails.
    uint64_t getFreeBytes()
    {
        uint64_t freeBytes = 0;
        uint64_t totalBytes = 0;
        EXPECT_EQ(GpuSuccess, GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
        return freeBytes;
    }
}

using MemoryTest = GpuRuntimeTest;

TEST_F(MemoryTest, allocationsAreAlignedAndAccounted)
{
    auto const freeBefore = getFreeBytes();
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(GpuSuccess, GpuRuntime::allocate(&first, 1000));
    ASSERT_EQ(GpuSuccess, GpuRuntime::allocate(&second, 1));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % 256);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(second) % 256);
    // Sizes are rounded up to multiples of 256: 1000 bytes take 1024 and 1 byte takes 256, so 1280
    // bytes go in all.
    EXPECT_EQ(freeBefore - 1024 - 256, getFreeBytes());

    EXPECT_EQ(GpuSuccess, GpuRuntime::free(first));
    EXPECT_EQ(GpuErrorInvalidValue, GpuRuntime::free(first)) << "freed twice";
    EXPECT_EQ(GpuSuccess, GpuRuntime::free(second));
    // The refused second free must not have given its bytes back twice.
    EXPECT_EQ(freeBefore, getFreeBytes());
    EXPECT_EQ(GpuSuccess, GpuRuntime::free(nullptr));

    // Any value but null will do: it shows that an allocation of zero bytes succeeds and sets the
    // pointer to null.
    void* none = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(GpuSuccess, GpuRuntime::allocate(&none, 0));
    EXPECT_EQ(nullptr, none);
    GpuRuntime::getLastError();
}

TEST_F(MemoryTest, allocationBeyondTheDeviceMemoryFailsWithTheAllocationException)
{
    DeviceBuffer<int> held(16);
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    ASSERT_EQ(GpuSuccess, GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
    void* memory = reinterpret_cast<void*>(0x1);
    // One byte more than the whole device has cannot fit, however much is free.
    auto const result = GpuRuntime::allocate(&memory, totalBytes + 1);
    EXPECT_EQ(GpuErrorMemoryAllocation, result);
    EXPECT_EQ(nullptr, memory);
    EXPECT_EQ(freeBytes, getFreeBytes());
    EXPECT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice()) << "an allocation failure does not fault the device";

    try {
        checkForCudaError(result);
        FAIL() << "no exception";
    } catch (CudaMemoryAllocationException const& exception) {
        EXPECT_STREQ(
            "A CUDA error occurred while allocating memory. A possible reason could be that there is not enough memory available. "
            "Error code: 2",
            exception.what());
    }
    std::vector<int> host(16, 3);
    EXPECT_EQ(GpuSuccess, GpuRuntime::copy(held.get(), host.data(), 16 * sizeof(int), GpuCopyKind::HostToDevice)) << "memory held before stays valid";
    // The check has thrown for the failed allocation and also cleared the last error.
    EXPECT_EQ(GpuSuccess, GpuRuntime::getLastError());
}

TEST_F(MemoryTest, copiesAndSetsStayWithinDeviceAllocations)
{
    DeviceBuffer<int> buffer(16);
    std::vector<int> host(32, 7);
    struct Access
    {
        char const* name;
        GpuError expected;
        GpuError actual;
    };
    auto const device = buffer.get();
    // The calls run from top to bottom as the list is built, and the loop below then reports each
    // by name. The buffer has 64 bytes: 64 bytes from device + 1 would end at 68, and the fifth
    // slot of the strided set would start at 64. The last set would end within the buffer, but its
    // slots of 8 bytes do not fit a pitch of 4.
    Access const accesses[] = {
        {"whole buffer to device", GpuSuccess, GpuRuntime::copy(device, host.data(), 64, GpuCopyKind::HostToDevice)},
        {"past the end to device", GpuErrorInvalidValue, GpuRuntime::copy(device + 1, host.data(), 64, GpuCopyKind::HostToDevice)},
        {"host pointer as device source", GpuErrorInvalidValue, GpuRuntime::copy(host.data(), host.data() + 16, 4, GpuCopyKind::DeviceToHost)},
        {"device to device", GpuSuccess, GpuRuntime::copy(device + 8, device, 32, GpuCopyKind::DeviceToDevice)},
        {"host to host", GpuSuccess, GpuRuntime::copy(host.data(), host.data() + 16, 4, GpuCopyKind::HostToHost)},
        {"null source", GpuErrorInvalidValue, GpuRuntime::copy(device, nullptr, 4, GpuCopyKind::HostToDevice)},
        {"set past the end", GpuErrorInvalidValue, GpuRuntime::set(device, 0, 65)},
        {"set within", GpuSuccess, GpuRuntime::set(device + 15, 0, 4)},
        {"strided set past the end", GpuErrorInvalidValue, GpuRuntime::set2D(device, 16, 0, 4, 5)},
        {"strided set wider than its pitch", GpuErrorInvalidValue, GpuRuntime::set2D(device, 4, 0, 8, 2)},
    };
    for (auto const& [name, expected, actual] : accesses) {
        EXPECT_EQ(expected, actual) << name;
    }
    GpuRuntime::getLastError();
}

TEST_F(MemoryTest, stridedSetWritesTheFirstBytesOfEverySlot)
{
    constexpr int SlotBytes = 24;
    constexpr int NumSlots = 10;
    DeviceBuffer<unsigned char> slots(SlotBytes * NumSlots);
    ASSERT_EQ(GpuSuccess, GpuRuntime::set2D(slots.get(), SlotBytes, 0xff, 8, NumSlots));
    auto const bytes = slots.download();
    for (int index = 0; index < SlotBytes * NumSlots; ++index) {
        // Slot 3 begins at byte 72, so bytes 72 to 79 are 0xff and 80 to 95 keep the zeros of the
        // new buffer.
        EXPECT_EQ(index % SlotBytes < 8 ? 0xff : 0, bytes[index]) << "byte " << index;
    }
}

TEST_F(MemoryTest, symbolCopyReplacesTheConstantImageForLaterKernels)
{
    Parameters parameters{3, {}};
    for (int index = 0; index < 15; ++index) {
        parameters.values[index] = static_cast<float>(index);
    }
    ASSERT_EQ(GpuSuccess, GpuRuntime::copyToSymbol(cudaParameters, &parameters, sizeof(Parameters)));
    float const changed = 100.0f;
    // Overwrites values[2] alone and leaves the rest of the image as the first copy set it.
    ASSERT_EQ(GpuSuccess, GpuRuntime::copyToSymbol(cudaParameters, &changed, sizeof(float), offsetof(Parameters, values) + sizeof(float) * 2));

    DeviceBuffer<float> result(15);
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaReadParameters", cudaReadParameters, 1, 15, nullptr, result.get()));
    auto const values = result.download();
    // Thread 2 reads 100 * 3 and thread 14 reads 14 * 3, which shows the partial copy next to an
    // untouched value.
    EXPECT_EQ(300.0f, values[2]);
    EXPECT_EQ(42.0f, values[14]);

    // A copy of full size that starts at byte 1 would end one byte past the symbol.
    EXPECT_EQ(GpuErrorInvalidValue, GpuRuntime::copyToSymbol(cudaParameters, &parameters, sizeof(Parameters), 1));
    GpuRuntime::getLastError();
}

TEST_F(MemoryTest, mappedExternalMemoryIsDeviceMemoryOfItsOwner)
{
    std::vector<int> hostVisible(128, -1);
    GpuExternalMemory externalMemory = nullptr;
    ASSERT_EQ(GpuSuccess, GpuRuntime::importExternalMemory(&externalMemory, GpuExternalMemoryDesc{hostVisible.data(), sizeof(int) * hostVisible.size(), true}));
    auto const freeBefore = getFreeBytes();

    void* mapped = nullptr;
    // The import has 128 * 4 = 512 bytes, so 257 bytes from offset 256 are one too many.
    EXPECT_EQ(GpuErrorInvalidValue, GpuRuntime::getMappedBuffer(&mapped, externalMemory, 256, 257));
    ASSERT_EQ(GpuSuccess, GpuRuntime::getMappedBuffer(&mapped, externalMemory, 256, 256));
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaWriteIndices", cudaWriteIndices, 1, 64, nullptr, static_cast<int*>(mapped)));
    // The mapping starts at element 64: the element before it keeps its -1, and the kernel fills
    // 64 to 127 with 0 to 63.
    EXPECT_EQ(-1, hostVisible[63]);
    EXPECT_EQ(0, hostVisible[64]);
    EXPECT_EQ(63, hostVisible[127]);
    EXPECT_EQ(GpuSuccess, GpuRuntime::set(mapped, 0, 256));
    EXPECT_EQ(GpuErrorInvalidValue, GpuRuntime::set(mapped, 0, 257));
    EXPECT_EQ(freeBefore, getFreeBytes()) << "the memory belongs to the other API";

    // The mapping is given back before the import it came from. The vector still owns the memory,
    // so it can be read afterwards.
    EXPECT_EQ(GpuSuccess, GpuRuntime::free(mapped));
    EXPECT_EQ(GpuSuccess, GpuRuntime::destroyExternalMemory(externalMemory));
    EXPECT_EQ(0, hostVisible[127]);
    GpuRuntime::getLastError();
}
