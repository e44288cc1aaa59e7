#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Base/WorkerThread.h"

#include "ActiveWorkerPolicy.h"
#include "BlockExecutor.h"
#include "BlockPrefixTable.h"
#include "HostLoad.h"
#include "LaunchDesc.h"

// The worker threads that run the blocks of a launch. The launching thread works as one of them, so with
// one worker everything runs on the caller in block order (deterministic). Idle workers spin briefly for the
// next launch (the engine launches kernels back to back), then yield their core for a while, and then
// sleep on a futex.
//
// The launcher hands every worker an even, contiguous share of the grid in a slot of its own, before it
// announces the launch. A worker takes the blocks of its slot from the front, one at a time or, where
// blocks are cheap, a few at once; the batch size follows what the kernel's blocks cost at its last
// launch. A worker whose slot is empty takes blocks from the back of another slot: that evens out the end
// of a launch, and the share of a worker that is late or preempted is run by the others; a preempted
// worker holds up only the blocks it took. The launch is over when every block is counted as done; a
// worker adds the blocks it ran whenever its slot runs dry, before it looks for more. A worker reads the
// launch only after it took one of its blocks, and the launcher does not change the launch or the slots
// before all blocks are counted.
//
// On a loaded host the launcher hands shares to fewer workers (ActiveWorkerPolicy.h); the others sleep
// until the host has cores for them again.
//
// One launch at a time; the runtime's lock serialises launches.
class WorkerPool
{
public:
    using HostLoadReader = std::optional<HostLoadDesc> (*)();

    explicit WorkerPool(int numWorkers, HostLoadReader readLoad = readHostLoad);
    ~WorkerPool();
    WorkerPool(WorkerPool const&) = delete;
    WorkerPool& operator=(WorkerPool const&) = delete;

    int getNumWorkers() const { return static_cast<int>(_helpers.size()) + 1; }
    int getNumActiveWorkers() const { return static_cast<int>(_numActiveWorkers.load()); }

    // Makes what the launches of up to gridSize blocks of up to blockSize threads need while they run: the fibers
    // of every worker and the table of block prefixes. Kept for all later launches, so that a launch after it
    // allocates nothing; false, with nothing run, when the memory is not there.
    bool tryProvideLaunchResources(unsigned int gridSize, unsigned int blockSize);

    // Runs every block; after a failure the remaining blocks are skipped and the first failure returned. The
    // launch's resources must have been provided.
    std::optional<KernelFailureDesc> run(LaunchDesc const& launch);

    // From the next launch on (see ActiveWorkerPolicy::setLimit); called between launches.
    void setWorkerLimit(int numWorkers);
    int getWorkerLimit() const { return _activeWorkerPolicy.getLimit(); }

private:
    void stopHelpers();

    // The blocks next ... end - 1 left of a worker's share (next << 32 | end), on a cache line of its own.
    struct alignas(64) ShareSlot
    {
        std::atomic<uint64_t> range = 0;

        static uint64_t makeRange(uint64_t next, uint64_t end) { return (next << 32) | end; }
        static uint64_t getNext(uint64_t range) { return range >> 32; }
        static uint64_t getEnd(uint64_t range) { return range & 0xffffffffu; }
    };

    struct BlockRange
    {
        uint64_t first = 0;
        uint64_t count = 0;
    };

    void runHelper(int slotIndex);
    unsigned int updateNumActiveWorkers();
    void waitWhileInactive(int slotIndex);
    uint64_t runBlocks(BlockExecutor& executor, int slotIndex, uint64_t batchSize);
    enum class SlotEnd
    {
        Front,
        Back,
    };

    static bool tryTakeBlocks(ShareSlot& slot, uint64_t maxCount, SlotEnd slotEnd, BlockRange& blocks);
    bool tryStealBlocks(int slotIndex, uint64_t maxCount, BlockRange& blocks);
    void runBatch(BlockExecutor& executor, BlockRange blocks);
    uint32_t waitForNextLaunch(uint32_t seenGeneration);

    std::vector<WorkerThread> _helpers;
    std::unique_ptr<ShareSlot[]> _slots;  // slot 0 is the launcher's
    // One per worker, the launcher's first, whichever thread launches: the pool makes their fibers between launches.
    std::vector<std::unique_ptr<BlockExecutor>> _executors;
    unsigned int _providedGridSize = 0;
    unsigned int _providedBlockSize = 0;

    // Written by the launcher before the slots hand out the launch's blocks; read by a worker only after it
    // took a block of that launch.
    LaunchDesc _launch;
    BlockPrefixTable _blockPrefixes;
    std::mutex _failureMutex;
    std::optional<KernelFailureDesc> _failure;
    uint32_t _launchNumber = 0;  // the launcher's count of launches

    HostLoadReader _readLoad;
    ActiveWorkerPolicy _activeWorkerPolicy;
    std::chrono::steady_clock::time_point _nextLoadSample;

    std::atomic<uint64_t> _firstBatchSize = 1;  // read by a helper after the generation announced the launch

    // The counters that every worker writes live on cache lines of their own.
    alignas(64) std::atomic<uint64_t> _numDoneBlocks = 0;
    alignas(64) std::atomic<bool> _failed = false;

    alignas(64) std::atomic<uint32_t> _generation = 0;  // the number of the last launch that needs helpers
    std::atomic<bool> _stopping = false;
    std::atomic<int> _sleeping = 0;  // helpers asleep until the next launch

    alignas(64) std::atomic<unsigned int> _numActiveWorkers;  // workers 0 ... _numActiveWorkers - 1 get shares
    std::atomic<int> _numInactive = 0;                        // helpers asleep until they are active again
};
