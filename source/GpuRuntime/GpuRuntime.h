#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "GpuRuntime/GpuError.h"
#include "GpuRuntime/KernelCall.h"

// The GPU runtime of kivo: the only way host code reaches the device. Every operation returns a GpuError
// (0 on success) for the engine's error check. The CPU backend executes work at the moment it is enqueued,
// so streams are in order trivially; a kernel that fails leaves a sticky error which every following call
// returns until resetDevice, just as a faulted GPU context does.
//
// Use from one host thread at a time (the thread that owns the GPU); the runtime serialises calls anyway.

struct GpuStreamObject;
struct GpuGraphObject;
struct GpuGraphExecObject;
struct GpuExternalMemoryObject;

using GpuStream = GpuStreamObject*;  // nullptr is the default stream
using GpuGraph = GpuGraphObject*;
using GpuGraphExec = GpuGraphExecObject*;
using GpuExternalMemory = GpuExternalMemoryObject*;

enum class GpuCopyKind
{
    HostToHost,
    HostToDevice,
    DeviceToHost,
    DeviceToDevice,
};

// Global and thread-local capture forbid synchronous memory operations while a stream captures (they fail
// and invalidate the capture); relaxed capture allows them.
enum class GpuCaptureMode
{
    Global,
    ThreadLocal,
    Relaxed,
};

struct GpuDeviceDesc
{
    std::string _name;
    std::array<uint8_t, 16> _uuid = {};
    int _computeCapabilityMajor = 0;
    int _computeCapabilityMinor = 0;
    int _multiprocessorCount = 0;
    int _warpSize = 0;
    int _maxThreadsPerBlock = 0;
    int _maxThreadsPerMultiprocessor = 0;
    uint64_t _totalMemoryBytes = 0;
};

// A host-visible, host-coherent allocation of another API (Vulkan), given by its mapped address.
struct GpuExternalMemoryDesc
{
    void* _mappedPointer = nullptr;
    uint64_t _sizeBytes = 0;
    bool _dedicated = false;
};

namespace GpuRuntime
{
    // Errors and device state
    GpuError getLastError();  // returns and clears the last error (a sticky error stays)
    GpuError peekAtLastError();
    GpuError resetDevice();  // frees all device memory, clears errors and captures, re-reads KIVO_GPU_THREADS

    // Device
    GpuError getDeviceCount(int* count);
    GpuError setDevice(int device);
    GpuError getDeviceDesc(GpuDeviceDesc* desc, int device);
    GpuError getMemoryInfo(uint64_t* freeBytes, uint64_t* totalBytes);
    // Lets tests meet a device that is full without filling the host: the device memory becomes the given
    // size (its real size again with 0).
    void testOnly_setMemoryCapacity(uint64_t capacityBytes);
    int getNumWorkerThreads();
    // Launches from the next one on use at most this many worker threads (at least one), however idle the host.
    GpuError setWorkerLimit(int numWorkers);
    int getWorkerLimit();

    // Memory. Device memory is 256-byte aligned and not cleared.
    GpuError allocate(void** pointer, size_t sizeBytes);
    GpuError free(void* pointer);  // device allocations and mapped external buffers
    GpuError copy(void* destination, void const* source, size_t sizeBytes, GpuCopyKind kind);
    GpuError copyAsync(void* destination, void const* source, size_t sizeBytes, GpuCopyKind kind, GpuStream stream);
    GpuError set(void* destination, int value, size_t sizeBytes);
    GpuError setAsync(void* destination, int value, size_t sizeBytes, GpuStream stream);
    // Sets widthBytes bytes in each of height rows that start pitchBytes apart.
    GpuError set2D(void* destination, size_t pitchBytes, int value, size_t widthBytes, size_t height);
    GpuError set2DAsync(void* destination, size_t pitchBytes, int value, size_t widthBytes, size_t height, GpuStream stream);

    template <typename T>
    GpuError allocate(T** pointer, size_t sizeBytes)
    {
        return allocate(reinterpret_cast<void**>(pointer), sizeBytes);
    }

    GpuError copyToSymbolBytes(void* symbol, size_t symbolSizeBytes, void const* source, size_t sizeBytes, size_t offsetBytes);

    // Constant memory: writes sizeBytes from host memory into the __constant__ variable at offsetBytes.
    template <typename T>
    GpuError copyToSymbol(T& symbol, void const* source, size_t sizeBytes, size_t offsetBytes = 0)
    {
        return copyToSymbolBytes(&symbol, sizeof(T), source, sizeBytes, offsetBytes);
    }

    // Streams
    GpuError createStream(GpuStream* stream);
    GpuError destroyStream(GpuStream stream);
    GpuError synchronizeStream(GpuStream stream);
    GpuError synchronizeDevice();

    // Stream capture and graphs. While a stream captures, launches, copies and sets enqueued on it are
    // recorded with their arguments by value instead of running; a graph launch replays them in order.
    GpuError beginCapture(GpuStream stream, GpuCaptureMode mode);
    GpuError endCapture(GpuStream stream, GpuGraph* graph);
    GpuError instantiateGraph(GpuGraphExec* graphExec, GpuGraph graph);
    GpuError launchGraph(GpuGraphExec graphExec, GpuStream stream);
    GpuError destroyGraph(GpuGraph graph);
    GpuError destroyGraphExec(GpuGraphExec graphExec);

    // External memory: the mapped buffer is device-accessible memory at the given range of the import.
    GpuError importExternalMemory(GpuExternalMemory* externalMemory, GpuExternalMemoryDesc const& desc);
    GpuError getMappedBuffer(void** pointer, GpuExternalMemory externalMemory, uint64_t offsetBytes, uint64_t sizeBytes);
    GpuError destroyExternalMemory(GpuExternalMemory externalMemory);

    // Kernels
    GpuError launch(GpuRuntimeLaunch::LaunchRequest const& request, GpuStream stream);
    GpuError occupancyMaxActiveBlocksPerMultiprocessor(int* numBlocks, void const* kernelAddress, int blockSize, size_t dynamicSharedBytes);

    // One-dimensional launch of gridSize blocks of blockSize threads; the arguments are converted to the
    // kernel's parameter types and copied, as a GPU launch does.
    template <typename... Params, typename... Args>
    GpuError launch(char const* kernelName, void (*kernel)(Params...), int gridSize, int blockSize, GpuStream stream, Args&&... args)
    {
        static_assert(sizeof...(Params) == sizeof...(Args), "wrong number of kernel arguments");
        using Call = GpuRuntimeLaunch::KernelCall<Params...>;
        Call call{kernel, typename Call::Arguments(std::forward<Args>(args)...)};
        return launch(GpuRuntimeLaunch::LaunchRequest{kernelName, reinterpret_cast<void const*>(kernel), gridSize, blockSize, &Call::ops, &call}, stream);
    }

    // The same with the kernel as a template argument (launch<cudaKernel>(...)): the kernel is called
    // directly and can be inlined into the runtime's thread loop, which saves the per-thread copy of large
    // by-value arguments such as the world record.
    template <auto Kernel, typename... Args>
    GpuError launch(char const* kernelName, int gridSize, int blockSize, GpuStream stream, Args&&... args)
    {
        using Call = typename GpuRuntimeLaunch::KernelSignature<decltype(Kernel)>::template StaticCall<Kernel>;
        static_assert(std::tuple_size_v<typename Call::Arguments> == sizeof...(Args), "wrong number of kernel arguments");
        Call call{typename Call::Arguments(std::forward<Args>(args)...)};
        return launch(GpuRuntimeLaunch::LaunchRequest{kernelName, reinterpret_cast<void const*>(Kernel), gridSize, blockSize, &Call::ops, &call}, stream);
    }

    template <typename... Params>
    GpuError occupancyMaxActiveBlocksPerMultiprocessor(int* numBlocks, void (*kernel)(Params...), int blockSize, size_t dynamicSharedBytes)
    {
        return occupancyMaxActiveBlocksPerMultiprocessor(numBlocks, reinterpret_cast<void const*>(kernel), blockSize, dynamicSharedBytes);
    }
}
