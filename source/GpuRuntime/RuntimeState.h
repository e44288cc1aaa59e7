#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "GpuRuntime/GpuRuntime.h"
#include "LaunchDesc.h"
#include "RecordedOperation.h"
#include "WorkerPool.h"

// The state of the CPU device: memory, errors, streams, kernels and the worker pool. One instance; every
// runtime call holds its mutex, so the members below are only touched under it.
class RuntimeState
{
public:
    static RuntimeState& get();

    std::mutex& getMutex() { return _mutex; }

    GpuError fail(GpuError error);
    GpuError getStickyError() const { return _stickyError; }
    GpuError takeLastError();
    GpuError peekLastError() const;

    // A synchronous memory operation during a global or thread-local capture invalidates the capture.
    bool forbidsSynchronousOperations();
    void startCapture(GpuStream stream, GpuCaptureMode mode);
    void stopCapture(GpuStream stream);

    bool isValidStream(GpuStream stream) const;
    void addStream(GpuStream stream) { _streams.insert(stream); }
    void removeStream(GpuStream stream) { _streams.erase(stream); }

    GpuError allocate(void** pointer, size_t sizeBytes);
    GpuError free(void* pointer);
    void addMapping(void* pointer, size_t sizeBytes);
    bool isDeviceRange(void const* pointer, size_t sizeBytes) const;
    uint64_t getAllocatedBytes() const { return _allocatedBytes; }
    uint64_t getCapacityBytes() const { return _capacityBytes; }
    void setCapacityBytes(uint64_t capacityBytes);

    KernelRecord* provideKernelRecord(void const* kernelAddress, char const* kernelName);
    GpuError provideWorkerPool(WorkerPool*& pool);
    // The memory that launches of up to gridSize blocks of blockSize threads need while they run, made before
    // any of their threads runs and kept; GpuErrorMemoryAllocation when it is not there.
    GpuError provideLaunchResources(unsigned int gridSize, unsigned int blockSize, WorkerPool*& pool);
    int getNumWorkers();

    // Executes an operation at once, or records it when the stream captures.
    GpuError enqueue(RecordedOperation const& operation, GpuStream stream);
    GpuError execute(RecordedOperation const& operation);

    void reset();

private:
    RuntimeState();

    GpuError executeLaunch(LaunchDesc const& launch);

    struct Allocation
    {
        size_t _sizeBytes = 0;
        bool _owned = false;
    };

    std::mutex _mutex;
    GpuError _stickyError = GpuSuccess;
    GpuError _lastError = GpuSuccess;

    std::map<uintptr_t, Allocation> _allocations;
    uint64_t _allocatedBytes = 0;
    uint64_t _capacityBytes = 0;

    std::set<GpuStream> _streams;

    std::unordered_map<void const*, std::unique_ptr<KernelRecord>> _kernels;
    std::unique_ptr<WorkerPool> _workerPool;
};
