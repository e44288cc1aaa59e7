/*
 * Stands in for a device on the host: memory comes from the C heap and is tracked by address, and
 * an operation given to enqueue is either appended to a capturing stream or run before the call
 * returns. Launches go to a worker pool that is made on first need and kept until reset. Errors
 * take two paths: fail notes a last error that takeLastError clears, while a failed kernel leaves
 * a sticky error that stops further execution until reset. Nothing here locks, so the caller holds
 * getMutex() around its calls.
 */
#include "RuntimeState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace
{
    constexpr size_t AllocationAlignment = 256;
    constexpr size_t HugePageSize = size_t{2} << 20;
    constexpr int MaxWorkers = 1024;

    // Buffers of a huge page and more sit on huge pages where the system allows it: the kernels read the
    // large entity and grid buffers scattered, and every small page costs a TLB miss there.
    void* allocateHostMemory(size_t sizeBytes)
    {
        // aligned_alloc wants a size that is a multiple of the alignment; allocate has already
        // rounded it up to 256, so the small path passes it on unchanged.
        if (sizeBytes < HugePageSize) {
            return std::aligned_alloc(AllocationAlignment, sizeBytes);
        }
        auto const hugeSize = (sizeBytes + HugePageSize - 1) / HugePageSize * HugePageSize;
        auto memory = std::aligned_alloc(HugePageSize, hugeSize);
        if (memory) {
            // Only advice to the kernel: if it is refused, the memory is still usable on small
            // pages, so the result is ignored.
            madvise(memory, hugeSize, MADV_HUGEPAGE);
        }
        return memory;
    }

    // KIVO_GPU_THREADS=N overrides the worker count (1 gives a deterministic block order); 0 means invalid.
    int readNumWorkers()
    {
        auto const text = std::getenv("KIVO_GPU_THREADS");
        if (!text || *text == '\0') {
            // hardware_concurrency may return 0 when the count is unknown, and 0 would read as
            // invalid to the caller.
            return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        }
        char* end = nullptr;
        auto const value = std::strtol(text, &end, 10);
        // The end check refuses trailing text such as "8x" and text without digits; a number too
        // large for long is clamped by strtol and then fails the upper limit.
        if (*end != '\0' || value < 1 || value > MaxWorkers) {
            std::fprintf(stderr, "GPU runtime: KIVO_GPU_THREADS must be a number from 1 to %d, got '%s'\n", MaxWorkers, text);
            return 0;
        }
        return static_cast<int>(value);
    }
}

RuntimeState& RuntimeState::get()
{
    static RuntimeState instance;
    return instance;
}

RuntimeState::RuntimeState()
{
    setCapacityBytes(0);
}

void RuntimeState::setCapacityBytes(uint64_t capacityBytes)
{
    // 0 selects the physical memory of the host. A capacity below what is already allocated frees
    // nothing, it only makes later allocations fail.
    _capacityBytes = capacityBytes != 0 ? capacityBytes : static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGE_SIZE));
}

GpuError RuntimeState::fail(GpuError error)
{
    _lastError = error;
    return error;
}

GpuError RuntimeState::takeLastError()
{
    auto const result = peekLastError();
    // Clears the last error only. A sticky error hides it in peekLastError and is returned again
    // on each call until reset.
    _lastError = GpuSuccess;
    return result;
}

GpuError RuntimeState::peekLastError() const
{
    return _stickyError != GpuSuccess ? _stickyError : _lastError;
}

bool RuntimeState::forbidsSynchronousOperations()
{
    auto forbidden = false;
    // No early exit: each capturing stream that is not in relaxed mode has to be marked, so that
    // its own endCapture reports the invalidation.
    for (auto stream : _streams) {
        if (stream->_capturing && stream->_captureMode != GpuCaptureMode::Relaxed) {
            stream->_captureInvalidated = true;
            forbidden = true;
        }
    }
    return forbidden;
}

void RuntimeState::startCapture(GpuStream stream, GpuCaptureMode mode)
{
    stream->_capturing = true;
    stream->_captureInvalidated = false;
    stream->_captureMode = mode;
    stream->_recorded.clear();
}

void RuntimeState::stopCapture(GpuStream stream)
{
    stream->_capturing = false;
    stream->_recorded.clear();
}

bool RuntimeState::isValidStream(GpuStream stream) const
{
    // The null handle is the default stream and has no object behind it. Other handles are looked
    // up by pointer value and not dereferenced, so a destroyed stream can be asked about.
    return stream == nullptr || _streams.contains(stream);
}

GpuError RuntimeState::allocate(void** pointer, size_t sizeBytes)
{
    *pointer = nullptr;
    if (sizeBytes == 0) {
        return GpuSuccess;
    }
    // Rounds up to whole units of 256 bytes: 300 becomes (300 + 255) / 256 * 256 = 512. A size
    // near the top of size_t wraps to a small number, which the next check detects.
    auto const alignedSize = (sizeBytes + AllocationAlignment - 1) / AllocationAlignment * AllocationAlignment;
    if (alignedSize < sizeBytes || _allocatedBytes + alignedSize > _capacityBytes) {
        return fail(GpuErrorMemoryAllocation);
    }
    auto memory = allocateHostMemory(alignedSize);
    if (!memory) {
        return fail(GpuErrorMemoryAllocation);
    }
    // The map keeps the requested size, so range checks end at the requested byte and not at the
    // rounded one; free repeats the rounding to subtract the same amount that is added here.
    _allocations[reinterpret_cast<uintptr_t>(memory)] = Allocation{sizeBytes, true};
    _allocatedBytes += alignedSize;
    *pointer = memory;
    return GpuSuccess;
}

GpuError RuntimeState::free(void* pointer)
{
    if (!pointer) {
        return GpuSuccess;
    }
    // Only the start address of an entry matches; a pointer into the middle of an allocation is an
    // invalid value.
    auto const found = _allocations.find(reinterpret_cast<uintptr_t>(pointer));
    if (found == _allocations.end()) {
        return fail(GpuErrorInvalidValue);
    }
    if (found->second._owned) {
        _allocatedBytes -= (found->second._sizeBytes + AllocationAlignment - 1) / AllocationAlignment * AllocationAlignment;
        std::free(pointer);
    }
    _allocations.erase(found);
    return GpuSuccess;
}

void RuntimeState::addMapping(void* pointer, size_t sizeBytes)
{
    // Entered as not owned: the range passes isDeviceRange, but free and reset only forget it, and
    // it does not count towards the allocated bytes.
    _allocations[reinterpret_cast<uintptr_t>(pointer)] = Allocation{sizeBytes, false};
}

bool RuntimeState::isDeviceRange(void const* pointer, size_t sizeBytes) const
{
    if (sizeBytes == 0) {
        return true;
    }
    auto const address = reinterpret_cast<uintptr_t>(pointer);
    // upper_bound finds the first allocation that starts after the address, so the one before it
    // is the only candidate. With 1000 bytes at 4096, address 4600 with 400 bytes ends at 5000,
    // within 5096, and is accepted; with 500 bytes it ends at 5100 and is refused.
    auto found = _allocations.upper_bound(address);
    if (found == _allocations.begin()) {
        return false;
    }
    --found;
    auto const end = found->first + found->second._sizeBytes;
    // The second comparison refuses a size so large that the end of the range wraps around.
    return address + sizeBytes <= end && address + sizeBytes > address;
}

KernelRecord* RuntimeState::provideKernelRecord(void const* kernelAddress, char const* kernelName)
{
    // The map holds pointers, so a returned record stays where it is when the table grows. The
    // name is taken from the first call for an address; later names are ignored.
    auto& record = _kernels[kernelAddress];
    if (!record) {
        record = std::make_unique<KernelRecord>();
        record->_name = kernelName ? kernelName : "";
    }
    return record.get();
}

GpuError RuntimeState::provideWorkerPool(WorkerPool*& pool)
{
    // After a failure the pool stays null, so the next call reads the setting and tries again.
    if (!_workerPool) {
        auto const numWorkers = readNumWorkers();
        if (numWorkers == 0) {
            return fail(GpuErrorInitialization);
        }
        // A pool that cannot be made refuses the launch before anything ran, as memory that is not there.
        try {
            _workerPool = std::make_unique<WorkerPool>(numWorkers);
        } catch (std::exception const&) {
            return fail(GpuErrorMemoryAllocation);
        }
    }
    pool = _workerPool.get();
    return GpuSuccess;
}

int RuntimeState::getNumWorkers()
{
    WorkerPool* pool = nullptr;
    return provideWorkerPool(pool) == GpuSuccess ? pool->getNumWorkers() : 0;
}

GpuError RuntimeState::enqueue(RecordedOperation const& operation, GpuStream stream)
{
    if (stream && stream->_capturing) {
        try {
            // A launch is rebuilt through RecordedOperation::launch to get its own copy of the
            // arguments, as the replay may come long after the caller's are gone. Copies and sets
            // keep just their addresses, so they act on whatever the memory holds at replay.
            stream->_recorded.push_back(operation._kind == RecordedOperation::Kind::Launch ? RecordedOperation::launch(operation._launch) : operation);
        } catch (std::bad_alloc const&) {
            // A graph without this operation would do something else.
            stream->_captureInvalidated = true;
            return fail(GpuErrorMemoryAllocation);
        }
        return GpuSuccess;
    }
    return execute(operation);
}

GpuError RuntimeState::execute(RecordedOperation const& operation)
{
    if (_stickyError != GpuSuccess) {
        return _stickyError;
    }
    switch (operation._kind) {
    case RecordedOperation::Kind::Launch:
        return executeLaunch(operation._launch);
    case RecordedOperation::Kind::Copy:
        // memmove, so source and destination may overlap.
        std::memmove(operation._destination, operation._source, operation._sizeBytes);
        return GpuSuccess;
    case RecordedOperation::Kind::Set:
        std::memset(operation._destination, operation._value, operation._sizeBytes);
        return GpuSuccess;
    case RecordedOperation::Kind::Set2D: {
        auto row = static_cast<char*>(operation._destination);
        // The size is the width of one row and the pitch the distance between row starts: width
        // 10, pitch 16 and height 3 set 10 bytes at offsets 0, 16 and 32 and leave the gaps alone.
        for (size_t index = 0; index < operation._height; ++index, row += operation._pitchBytes) {
            std::memset(row, operation._value, operation._sizeBytes);
        }
        return GpuSuccess;
    }
    }
    return GpuSuccess;
}

GpuError RuntimeState::provideLaunchResources(unsigned int gridSize, unsigned int blockSize, WorkerPool*& pool)
{
    if (auto error = provideWorkerPool(pool)) {
        return error;
    }
    return pool->tryProvideLaunchResources(gridSize, blockSize) ? GpuSuccess : fail(GpuErrorMemoryAllocation);
}

GpuError RuntimeState::executeLaunch(LaunchDesc const& launch)
{
    WorkerPool* pool = nullptr;
    if (auto error = provideLaunchResources(launch._gridSize, launch._blockSize, pool)) {
        return error;
    }
    if (auto failure = pool->run(launch)) {
        std::fprintf(
            stderr,
            "GPU kernel '%s' failed in block %u, thread %u: %s\n",
            failure->_kernelName.c_str(),
            failure->_block,
            failure->_thread,
            failure->_reason.c_str());
        // The launch itself still returns success, as on a device that reports a kernel failure
        // later: the next execute, getStickyError or peekLastError shows it.
        _stickyError = failure->_memoryRanOut ? GpuErrorLaunchOutOfResources : GpuErrorLaunchFailure;
    }
    return GpuSuccess;
}

void RuntimeState::reset()
{
    // Mapped ranges are skipped because their memory belongs to whoever mapped them. Streams stay
    // registered but lose their captures; kernel records and the capacity are kept.
    for (auto const& [address, allocation] : _allocations) {
        if (allocation._owned) {
            std::free(reinterpret_cast<void*>(address));
        }
    }
    _allocations.clear();
    _allocatedBytes = 0;
    for (auto stream : _streams) {
        stream->_capturing = false;
        stream->_captureInvalidated = false;
        stream->_recorded.clear();
    }
    _stickyError = GpuSuccess;
    _lastError = GpuSuccess;
    // Ends the worker threads; the next launch makes a new pool and reads the thread setting
    // again.
    _workerPool.reset();
}
