#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "BlockExecutor.h"
#include "LaunchDesc.h"

// The worker threads that run the blocks of a launch. The launching thread works as one of them, so with
// one worker everything runs on the caller in block order (deterministic). Blocks are claimed in shrinking
// chunks from one counter. Idle workers spin briefly for the next launch (the engine launches kernels back to
// back) and then sleep on a futex.
//
// One launch at a time; the runtime's lock serialises launches.
class WorkerPool
{
public:
    explicit WorkerPool(int numWorkers);
    ~WorkerPool();
    WorkerPool(WorkerPool const&) = delete;
    WorkerPool& operator=(WorkerPool const&) = delete;

    int getNumWorkers() const { return static_cast<int>(_helpers.size()) + 1; }

    // Runs every block; after a failure the remaining blocks are skipped and the first failure returned.
    std::optional<KernelFailureDesc> run(LaunchDesc const& launch);

private:
    void runHelper();
    void runChunks(BlockExecutor& executor);
    uint32_t waitForNextLaunch(uint32_t seenGeneration);

    std::vector<std::thread> _helpers;

    // Written by the launcher before a launch is published, then only read. The counters that every
    // worker writes live on cache lines of their own, so claiming blocks does not slow down reading these.
    LaunchDesc _launch;
    uint64_t _maxChunkSize = 1;
    std::mutex _failureMutex;
    std::optional<KernelFailureDesc> _failure;

    alignas(64) std::atomic<uint64_t> _nextBlock = 0;
    alignas(64) std::atomic<bool> _failed = false;

    // A helper registers in _busy before it looks at a launch and checks _open afterwards; the launcher
    // closes the launch and then waits for _busy to drop to zero, so no helper touches a finished launch.
    alignas(64) std::atomic<uint32_t> _generation = 0;
    std::atomic<bool> _open = false;
    std::atomic<bool> _stopping = false;
    alignas(64) std::atomic<int> _busy = 0;
    std::atomic<int> _sleeping = 0;
};
