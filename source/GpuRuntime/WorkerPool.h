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
// one worker everything runs on the caller in block order (deterministic). Blocks are claimed in chunks
// that shrink with the blocks left, from one claim word that holds the launch's number beside the next
// block. Idle workers spin briefly for the next launch (the engine launches kernels back to back) and then
// sleep on a futex.
//
// A launch ends when every claimed block has run: the launcher closes the claim word and waits for the
// claimed blocks only. A worker that was woken but was preempted before it claimed anything holds up no
// launch; when it runs again, the claim word tells it that its launch is over. A worker reads the launch
// only after a successful claim, and the launcher does not change the launch before that claim's blocks
// are counted as done.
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
    void runChunks(BlockExecutor& executor, uint32_t launchNumber);
    bool tryClaim(uint32_t launchNumber, uint64_t& first, uint64_t& end, bool singleBlocks);
    uint32_t waitForNextLaunch(uint32_t seenGeneration);

    static uint64_t makeClaimWord(uint32_t launchNumber, uint64_t nextBlock) { return (static_cast<uint64_t>(launchNumber) << 32) | nextBlock; }

    std::vector<std::thread> _helpers;

    // Written by the launcher before the claim word announces the launch; read by a worker only after it
    // claimed blocks of that launch.
    LaunchDesc _launch;
    std::mutex _failureMutex;
    std::optional<KernelFailureDesc> _failure;
    uint32_t _launchNumber = 0;  // the launcher's count of launches

    // Read by every worker before it claims, so written by the launcher before the claim word.
    std::atomic<uint64_t> _gridSize = 0;
    std::atomic<uint64_t> _maxChunkSize = 1;

    // The counters that every worker writes live on cache lines of their own.
    alignas(64) std::atomic<uint64_t> _claimWord = 0;  // launch number << 32 | next block
    alignas(64) std::atomic<uint64_t> _numDoneBlocks = 0;
    alignas(64) std::atomic<bool> _failed = false;

    alignas(64) std::atomic<uint32_t> _generation = 0;  // the number of the last launch that needs helpers
    std::atomic<bool> _stopping = false;
    std::atomic<int> _sleeping = 0;
};
