#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "BlockExecutor.h"
#include "BlockPrefixTable.h"
#include "LaunchDesc.h"

// The worker threads that run the blocks of a launch. The launching thread works as one of them, so with
// one worker everything runs on the caller in block order (deterministic). Idle workers spin briefly for the
// next launch (the engine launches kernels back to back), then yield their core for a while, and then
// sleep on a futex.
//
// A worker claims a chunk of blocks from one claim word (the launch's number beside the next block) into a
// slot of its own and takes the chunk's blocks from its slot, one at a time or, where blocks are cheap, a
// few at once; the size of chunks and batches follows what the kernel's blocks cost at its last launch. A
// worker that finds no chunk left moves the back half of another slot into its own: that evens out the
// end of a launch, and a worker that is preempted holds up only the blocks it took. The launch is over
// when every block is counted as done; a worker adds the blocks it ran whenever its slot runs dry, before
// it looks for more. A worker that was woken but preempted before it took a block holds up nothing: when
// it runs again, the claim word tells it that its launch is over. A worker reads the launch only after it
// took one of its blocks, and the launcher does not change the launch before all blocks are counted.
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
    // The blocks next ... end - 1 of a claimed chunk (next << 32 | end), on a cache line of its own.
    struct alignas(64) ChunkSlot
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
    uint64_t runBlocks(BlockExecutor& executor, uint32_t launchNumber, int slotIndex, uint64_t batchSize);
    bool tryClaimChunk(uint32_t launchNumber, ChunkSlot& slot);
    static bool tryTakeBlocks(ChunkSlot& slot, uint64_t maxCount, BlockRange& blocks);
    bool tryStealBlocks(int slotIndex);
    void runBlock(BlockExecutor& executor, uint64_t block);
    uint32_t waitForNextLaunch(uint32_t seenGeneration);

    static uint64_t makeClaimWord(uint32_t launchNumber, uint64_t nextBlock) { return (static_cast<uint64_t>(launchNumber) << 32) | nextBlock; }

    std::vector<std::thread> _helpers;
    std::unique_ptr<ChunkSlot[]> _slots;  // slot 0 is the launcher's

    // Written by the launcher before the claim word announces the launch; read by a worker only after it
    // took a block of that launch.
    LaunchDesc _launch;
    BlockPrefixTable _blockPrefixes;
    std::mutex _failureMutex;
    std::optional<KernelFailureDesc> _failure;
    uint32_t _launchNumber = 0;  // the launcher's count of launches

    // Read by every worker before it claims: written by the launcher after the claim word.
    std::atomic<uint64_t> _sizeWord = 0;  // launch number << 32 | grid size
    std::atomic<uint64_t> _chunkSize = 1;
    std::atomic<uint64_t> _firstBatchSize = 1;  // read by a helper after the generation announced the launch

    // The counters that every worker writes live on cache lines of their own.
    alignas(64) std::atomic<uint64_t> _claimWord = 0;  // launch number << 32 | next block
    alignas(64) std::atomic<uint64_t> _numDoneBlocks = 0;
    alignas(64) std::atomic<bool> _failed = false;

    alignas(64) std::atomic<uint32_t> _generation = 0;  // the number of the last launch that needs helpers
    std::atomic<bool> _stopping = false;
    std::atomic<int> _sleeping = 0;
};
