/*
 * Implements device queries, error access, worker settings and kernel launches on top of the one
 * shared RuntimeState. Apart from getDeviceCount, each function locks the state's mutex first and
 * holds it until it returns, so calls from several threads take turns. A launch is checked step by
 * step, then packed into a RecordedOperation and handed to the state's queue.
 */
#include "GpuRuntime/GpuRuntime.h"

#include <array>
#include <mutex>
#include <new>

#include "BlockExecutor.h"
#include "RuntimeState.h"
#include "WorkerPool.h"

namespace
{
    // The launch-settings rule gives 128 blocks per multiprocessor and at least 1024 blocks, so 8
    // multiprocessors make the minimum grid.
    constexpr int NumMultiprocessors = 8;
    // The limit of compute capability 7.5.
    constexpr int MaxThreadsPerMultiprocessor = 1024;

    // The same on every machine and for every worker count: the device is always the same kind.
    constexpr char const* DeviceName = "kivo CPU device";
    constexpr std::array<uint8_t, 16> DeviceUuid = {0x6b, 0x6e, 0x4b, 0x8c, 0x90, 0x13, 0x42, 0xf6, 0xb8, 0x45, 0xce, 0x69, 0xb8, 0xe3, 0x2e, 0x86};
}

GpuError GpuRuntime::getLastError()
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    // Taking the error also removes it, so a second call does not report it again; peekAtLastError
    // leaves it in place.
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
        // Returned without touching the shared state, so this error is not recorded there.
        return GpuErrorInvalidValue;
    }
    *count = 1;
    return GpuSuccess;
}

GpuError GpuRuntime::setDevice(int device)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    // Index 0 is the only device, in line with the count of 1 from getDeviceCount.
    return device == 0 ? GpuSuccess : state.fail(GpuErrorInvalidDevice);
}

void GpuRuntime::testOnly_setMemoryCapacity(uint64_t capacityBytes)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    state.setCapacityBytes(capacityBytes);
}

GpuError GpuRuntime::getDeviceDesc(GpuDeviceDesc* desc, int device)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    // Both arguments are checked before the first write, so a failed call leaves the description
    // untouched.
    if (!desc) {
        return state.fail(GpuErrorInvalidValue);
    }
    if (device != 0) {
        return state.fail(GpuErrorInvalidDevice);
    }
    desc->_name = DeviceName;
    desc->_uuid = DeviceUuid;
    desc->_computeCapabilityMajor = 7;
    desc->_computeCapabilityMinor = 5;
    desc->_multiprocessorCount = NumMultiprocessors;
    desc->_warpSize = warpSize;
    // The same constant bounds the block size in launch, so the reported limit is the one
    // enforced.
    desc->_maxThreadsPerBlock = BlockExecutor::MaxThreadsPerBlock;
    desc->_maxThreadsPerMultiprocessor = MaxThreadsPerMultiprocessor;
    desc->_totalMemoryBytes = state.getCapacityBytes();
    return GpuSuccess;
}

GpuError GpuRuntime::getMemoryInfo(uint64_t* freeBytes, uint64_t* totalBytes)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    // Both pointers are required, even from a caller that wants one of the values.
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

GpuError GpuRuntime::setWorkerLimit(int numWorkers)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    WorkerPool* pool = nullptr;
    // The pool pointer is used only after success; otherwise the error goes back to the caller and
    // no limit is set.
    if (auto const error = state.provideWorkerPool(pool); error != GpuSuccess) {
        return error;
    }
    pool->setWorkerLimit(numWorkers);
    return GpuSuccess;
}

int GpuRuntime::getWorkerLimit()
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    WorkerPool* pool = nullptr;
    // 0 tells the caller that no pool could be provided.
    return state.provideWorkerPool(pool) == GpuSuccess ? pool->getWorkerLimit() : 0;
}

// A worker runs the threads of a block one after another, so a larger block buys no parallelism. Only the
// thread limit of a multiprocessor bounds its blocks: every block size then holds the same number of warps,
// and the launch settings take the smallest fluid block (one warp), the cheapest on the CPU.
GpuError GpuRuntime::occupancyMaxActiveBlocksPerMultiprocessor(int* numBlocks, void const* kernelAddress, int blockSize, size_t dynamicSharedBytes)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    // The kernel address is only tested for null, and the dynamic shared memory size does not
    // enter the result. The count is a whole-number division: 32 threads per block give 1024 / 32
    // = 32 blocks, 48 give 21. A block above the thread limit gives 0 blocks, still with
    // GpuSuccess.
    if (!numBlocks || !kernelAddress || blockSize <= 0) {
        return state.fail(GpuErrorInvalidValue);
    }
    *numBlocks = blockSize > static_cast<int>(BlockExecutor::MaxThreadsPerBlock) ? 0 : MaxThreadsPerMultiprocessor / blockSize;
    return GpuSuccess;
}

GpuError GpuRuntime::launch(GpuRuntimeLaunch::LaunchRequest const& request, GpuStream stream)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    // A sticky error comes first: it is returned before the request is looked at, and nothing is
    // enqueued.
    if (auto error = state.getStickyError()) {
        return error;
    }
    // The sizes must be positive before they are cast to unsigned below, where -1 would turn into
    // 4294967295.
    if (request.gridSize <= 0 || request.blockSize <= 0 || request.blockSize > static_cast<int>(BlockExecutor::MaxThreadsPerBlock)) {
        return state.fail(GpuErrorInvalidConfiguration);
    }
    if (!state.isValidStream(stream)) {
        return state.fail(GpuErrorInvalidResourceHandle);
    }
    KernelRecord* kernel = nullptr;
    try {
        // Runs after the size and stream checks, so a rejected request asks for no kernel record.
        // It can run out of memory, which is turned into an error code here instead of leaving as
        // an exception.
        kernel = state.provideKernelRecord(request.kernelAddress, request.kernelName);
    } catch (std::bad_alloc const&) {
        // A capturing stream would miss this launch, so its capture is marked invalid. The null
        // test is needed because a launch may come without a stream.
        if (stream && stream->_capturing) {
            stream->_captureInvalidated = true;
        }
        return state.fail(GpuErrorMemoryAllocation);
    }
    RecordedOperation operation;
    operation._kind = RecordedOperation::Kind::Launch;
    operation._launch = LaunchDesc{
        kernel, request.ops, request.call, static_cast<unsigned int>(request.gridSize), static_cast<unsigned int>(request.blockSize)};
    // Still under the lock, so no other call that takes it can come between the checks and the
    // enqueueing.
    return state.enqueue(operation, stream);
}
