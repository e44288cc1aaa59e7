#include "GpuRuntime/GpuRuntime.h"

#include <mutex>
#include <string>

#include "BlockExecutor.h"
#include "RuntimeState.h"

namespace
{
    // The launch-settings rule gives 128 blocks per multiprocessor and at least 1024 blocks, so 8
    // multiprocessors make the minimum grid.
    constexpr int NumMultiprocessors = 8;
    // The limit of compute capability 7.5.
    constexpr int MaxThreadsPerMultiprocessor = 1024;
}

GpuError GpuRuntime::getLastError()
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    return state.takeLastError();
}

GpuError GpuRuntime::peekAtLastError()
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    return state.peekLastError();
}

GpuError GpuRuntime::resetDevice()
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    state.reset();
    return GpuSuccess;
}

GpuError GpuRuntime::getDeviceCount(int* count)
{
    if (!count) {
        return GpuErrorInvalidValue;
    }
    *count = 1;
    return GpuSuccess;
}

GpuError GpuRuntime::setDevice(int device)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    return device == 0 ? GpuSuccess : state.fail(GpuErrorInvalidDevice);
}

GpuError GpuRuntime::getDeviceDesc(GpuDeviceDesc* desc, int device)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!desc) {
        return state.fail(GpuErrorInvalidValue);
    }
    if (device != 0) {
        return state.fail(GpuErrorInvalidDevice);
    }
    auto const numWorkers = state.getNumWorkers();
    if (numWorkers == 0) {
        return state.fail(GpuErrorInitialization);
    }
    desc->_name = "CPU (" + std::to_string(numWorkers) + (numWorkers == 1 ? " thread)" : " threads)");
    desc->_computeCapabilityMajor = 7;
    desc->_computeCapabilityMinor = 5;
    desc->_multiprocessorCount = NumMultiprocessors;
    desc->_warpSize = warpSize;
    desc->_maxThreadsPerBlock = BlockExecutor::MaxThreadsPerBlock;
    desc->_maxThreadsPerMultiprocessor = MaxThreadsPerMultiprocessor;
    desc->_totalMemoryBytes = state.getCapacityBytes();
    return GpuSuccess;
}

GpuError GpuRuntime::getMemoryInfo(uint64_t* freeBytes, uint64_t* totalBytes)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!freeBytes || !totalBytes) {
        return state.fail(GpuErrorInvalidValue);
    }
    *totalBytes = state.getCapacityBytes();
    *freeBytes = state.getCapacityBytes() - state.getAllocatedBytes();
    return GpuSuccess;
}

int GpuRuntime::getNumWorkerThreads()
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    return state.getNumWorkers();
}

// A worker keeps one block in flight, so a multiprocessor holds its share of the workers as blocks, within
// the thread limit of the device.
GpuError GpuRuntime::occupancyMaxActiveBlocksPerMultiprocessor(int* numBlocks, void const* kernelAddress, int blockSize, size_t dynamicSharedBytes)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!numBlocks || !kernelAddress || blockSize <= 0) {
        return state.fail(GpuErrorInvalidValue);
    }
    auto const numWorkers = state.getNumWorkers();
    if (numWorkers == 0) {
        return state.fail(GpuErrorInitialization);
    }
    auto const workersPerMultiprocessor = (numWorkers + NumMultiprocessors - 1) / NumMultiprocessors;
    *numBlocks = blockSize > static_cast<int>(BlockExecutor::MaxThreadsPerBlock)
        ? 0
        : std::min(workersPerMultiprocessor, MaxThreadsPerMultiprocessor / blockSize);
    return GpuSuccess;
}

GpuError GpuRuntime::launch(GpuRuntimeLaunch::LaunchRequest const& request, GpuStream stream)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = state.getStickyError()) {
        return error;
    }
    if (request.gridSize <= 0 || request.blockSize <= 0 || request.blockSize > static_cast<int>(BlockExecutor::MaxThreadsPerBlock)) {
        return state.fail(GpuErrorInvalidConfiguration);
    }
    if (!state.isValidStream(stream)) {
        return state.fail(GpuErrorInvalidResourceHandle);
    }
    RecordedOperation operation;
    operation._kind = RecordedOperation::Kind::Launch;
    operation._launch = LaunchDesc{
        state.provideKernelRecord(request.kernelAddress, request.kernelName),
        request.ops,
        request.call,
        static_cast<unsigned int>(request.gridSize),
        static_cast<unsigned int>(request.blockSize)};
    return state.enqueue(operation, stream);
}
