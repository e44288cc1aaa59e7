#include "WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <immintrin.h>

namespace
{
    // Long enough to bridge the host work between the launches of a time step, short enough not to burn
    // cores while the engine is idle.
    constexpr auto SpinBeforeSleep = std::chrono::microseconds(200);

    // Past the gaps between the launches of a time step, a waiting worker lets other threads have its
    // core: on a loaded machine one of them may be a worker preempted in a block that its launch waits for.
    constexpr auto SpinBeforeYield = std::chrono::microseconds(20);

    // A worker takes from its own slot as many blocks at once as run in about a microsecond (counted in
    // time-stamp counter ticks, which tick at 1 to 4 GHz): a block of a few dozen empty threads costs less
    // than the atomic operation that takes it, while a worker preempted in a batch holds up little more
    // than the block it runs. The batch follows the blocks' cost within a launch and starts from what the
    // kernel's blocks cost at its last launch.
    constexpr uint64_t BatchTicks = 2048;
    constexpr uint64_t MaxBatchSize = 256;

    // A chunk is worth about this much work. Each claim is one more atomic operation on the word that all
    // workers contend for, so a launch of cheap blocks is claimed in few chunks (two per worker; on fifteen
    // workers that made an empty world two thirds faster than chunks of an eighth of a worker's share),
    // while dear blocks go out in chunks of an eighth of a worker's even share, which keeps the workers on
    // blocks that lie close together. The chunks do not shrink towards the end of the grid: taking the
    // last blocks from the others' slots evens the workers out.
    constexpr uint64_t ChunkTicks = 32768;
    constexpr uint64_t FewestChunksPerWorker = 2;
    constexpr uint64_t MostChunksPerWorker = 8;

    uint64_t calcBatchSize(uint64_t ticksPerBlock)
    {
        return ticksPerBlock == 0 ? 1 : std::clamp<uint64_t>(BatchTicks / ticksPerBlock, 1, MaxBatchSize);
    }

    uint64_t calcChunkSize(uint64_t gridSize, uint64_t numWorkers, uint64_t ticksPerBlock)
    {
        auto const smallest = std::max<uint64_t>(1, gridSize / (numWorkers * MostChunksPerWorker));
        if (ticksPerBlock == 0) {
            return smallest;
        }
        auto const largest = std::max<uint64_t>(1, gridSize / (numWorkers * FewestChunksPerWorker));
        return std::clamp<uint64_t>(ChunkTicks / ticksPerBlock, smallest, largest);
    }

    // Every fiber switch reloads MXCSR from the context it enters, and loading a changed value stalls the
    // pipeline (it tripled the cost of a barrier). The exception flags in MXCSR are sticky and get set by
    // ordinary float work of the host or of a kernel, so contexts drift apart; a worker therefore runs
    // with every masked flag already set, which no floating-point operation can change. Returns the value
    // before.
    unsigned int setMaskedFloatExceptionFlags()
    {
        auto const previous = _mm_getcsr();
        auto const maskedFlags = (previous >> 7) & 0x3fu;
        _mm_setcsr(previous | maskedFlags);
        return previous;
    }
}

WorkerPool::WorkerPool(int numWorkers)
    : _slots(std::make_unique<ChunkSlot[]>(numWorkers))
{
    for (int index = 1; index < numWorkers; ++index) {
        _helpers.emplace_back([this, index] { runHelper(index); });
    }
}

WorkerPool::~WorkerPool()
{
    _stopping.store(true);
    _generation.fetch_add(1);
    _generation.notify_all();
    for (auto& helper : _helpers) {
        helper.join();
    }
}

std::optional<KernelFailureDesc> WorkerPool::run(LaunchDesc const& launch)
{
    thread_local BlockExecutor launcherExecutor;
    auto const callerFloatControl = setMaskedFloatExceptionFlags();

    auto const launchNumber = ++_launchNumber;
    _launch = launch;
    _launch._blockPrefixes = &_blockPrefixes;
    auto const ticksPerBlock = launch._kernel->_ticksPerBlock.load(std::memory_order_relaxed);
    auto const batchSize = calcBatchSize(ticksPerBlock);
    _chunkSize.store(calcChunkSize(launch._gridSize, getNumWorkers(), ticksPerBlock), std::memory_order_relaxed);
    _firstBatchSize.store(batchSize, std::memory_order_relaxed);
    _numDoneBlocks.store(0, std::memory_order_relaxed);
    _failed.store(false, std::memory_order_relaxed);
    _failure.reset();
    // The claim word changes before the size word publishes the launch: a worker late for the last launch
    // that could read the new grid size under the old launch number would claim a block of the new grid
    // for the old launch, which then runs twice.
    _claimWord.store(makeClaimWord(launchNumber, 0), std::memory_order_relaxed);
    _sizeWord.store(makeClaimWord(launchNumber, launch._gridSize), std::memory_order_release);

    if (_helpers.empty() || launch._gridSize <= 1) {
        // Alone the launcher needs no claims; the helpers do not look at this launch.
        for (uint64_t block = 0; block < launch._gridSize; ++block) {
            runBlock(launcherExecutor, block);
        }
    } else {
        // Sequentially consistent, so that the read of the sleeping count cannot move ahead of the store: a
        // worker about to sleep either sees this launch or is counted and woken.
        _generation.store(launchNumber);
        if (_sleeping.load() > 0) {
            _generation.notify_all();
        }
        if (auto const measured = runBlocks(launcherExecutor, launchNumber, 0, batchSize)) {
            launch._kernel->_ticksPerBlock.store(measured, std::memory_order_relaxed);
        }
        while (_numDoneBlocks.load(std::memory_order_acquire) < launch._gridSize) {
            _mm_pause();
        }
    }
    _blockPrefixes.clearAfterLaunch();
    _mm_setcsr(callerFloatControl);
    return std::move(_failure);
}

bool WorkerPool::tryClaimChunk(uint32_t launchNumber, ChunkSlot& slot)
{
    // The size word of another launch: this one is over, or not yet published.
    auto const sizeWord = _sizeWord.load(std::memory_order_acquire);
    if (sizeWord >> 32 != launchNumber) {
        return false;
    }
    auto const gridSize = sizeWord & 0xffffffffu;
    auto claim = _claimWord.load(std::memory_order_acquire);
    for (;;) {
        if (claim >> 32 != launchNumber) {
            return false;
        }
        auto const first = claim & 0xffffffffu;
        if (first >= gridSize) {
            return false;
        }
        auto const chunkSize = std::min(_chunkSize.load(std::memory_order_relaxed), gridSize - first);
        auto const end = first + chunkSize;
        if (_claimWord.compare_exchange_weak(claim, makeClaimWord(launchNumber, end), std::memory_order_acq_rel, std::memory_order_acquire)) {
            slot.range.store(ChunkSlot::makeRange(first, end), std::memory_order_release);
            return true;
        }
    }
}

bool WorkerPool::tryTakeBlocks(ChunkSlot& slot, uint64_t maxCount, BlockRange& blocks)
{
    auto range = slot.range.load(std::memory_order_acquire);
    for (;;) {
        auto const next = ChunkSlot::getNext(range);
        auto const end = ChunkSlot::getEnd(range);
        if (next >= end) {
            return false;
        }
        auto const count = std::min(maxCount, end - next);
        if (slot.range.compare_exchange_weak(range, ChunkSlot::makeRange(next + count, end), std::memory_order_acq_rel, std::memory_order_acquire)) {
            blocks = {next, count};
            return true;
        }
    }
}

// Takes the back half of the first other slot with blocks left into the worker's own slot, where others
// can take from it in turn: a worker that comes late to a launch of cheap blocks takes a share with one
// atomic operation instead of one per block.
bool WorkerPool::tryStealBlocks(int slotIndex)
{
    auto const numWorkers = getNumWorkers();
    for (int offset = 1; offset < numWorkers; ++offset) {
        auto& victim = _slots[(slotIndex + offset) % numWorkers];
        auto range = victim.range.load(std::memory_order_acquire);
        for (;;) {
            auto const next = ChunkSlot::getNext(range);
            auto const end = ChunkSlot::getEnd(range);
            if (next >= end) {
                break;
            }
            auto const newEnd = end - (end - next + 1) / 2;
            if (victim.range.compare_exchange_weak(range, ChunkSlot::makeRange(next, newEnd), std::memory_order_acq_rel, std::memory_order_acquire)) {
                _slots[slotIndex].range.store(ChunkSlot::makeRange(newEnd, end), std::memory_order_release);
                return true;
            }
        }
    }
    return false;
}

// Returns the ticks per block of the blocks it ran, 0 if none.
uint64_t WorkerPool::runBlocks(BlockExecutor& executor, uint32_t launchNumber, int slotIndex, uint64_t batchSize)
{
    auto& ownSlot = _slots[slotIndex];
    uint64_t numDone = 0;
    uint64_t numRun = 0;
    uint64_t ticksRunning = 0;
    BlockRange blocks;
    for (;;) {
        if (!tryTakeBlocks(ownSlot, batchSize, blocks)) {
            // The blocks run so far count before the worker looks for more: preempted from here on, it
            // holds up nothing.
            if (numDone > 0) {
                _numDoneBlocks.fetch_add(numDone, std::memory_order_release);
                numDone = 0;
            }
            auto found = tryClaimChunk(launchNumber, ownSlot) && tryTakeBlocks(ownSlot, batchSize, blocks);
            // Others may take what was stolen before this worker does.
            while (!found && tryStealBlocks(slotIndex)) {
                found = tryTakeBlocks(ownSlot, batchSize, blocks);
            }
            if (!found) {
                return numRun == 0 ? 0 : std::max<uint64_t>(1, ticksRunning / numRun);
            }
        }
        auto const start = __rdtsc();
        for (auto block = blocks.first; block < blocks.first + blocks.count; ++block) {
            runBlock(executor, block);
        }
        auto const ticks = __rdtsc() - start;
        numDone += blocks.count;
        numRun += blocks.count;
        ticksRunning += ticks;
        if (ticks < BatchTicks / 2) {
            batchSize = std::min(2 * batchSize, MaxBatchSize);
        } else if (ticks > BatchTicks) {
            batchSize = std::max<uint64_t>(1, blocks.count / 2);
        }
    }
}

// After a failure the blocks are still taken, and counted as done, but not run.
void WorkerPool::runBlock(BlockExecutor& executor, uint64_t block)
{
    if (_failed.load(std::memory_order_relaxed)) {
        return;
    }
    auto const launch = _launch;
    if (!executor.runBlock(launch, static_cast<unsigned int>(block))) {
        std::lock_guard lock(_failureMutex);
        if (!_failure) {
            _failure = executor.takeFailure();
        }
        _failed.store(true);
    }
}

void WorkerPool::runHelper(int slotIndex)
{
    setMaskedFloatExceptionFlags();
    BlockExecutor executor;
    // The generation the pool was created with: a launch or the stop that came before this thread got
    // here is still seen as new.
    uint32_t seenGeneration = 0;
    for (;;) {
        seenGeneration = waitForNextLaunch(seenGeneration);
        if (_stopping.load()) {
            return;
        }
        runBlocks(executor, seenGeneration, slotIndex, _firstBatchSize.load(std::memory_order_relaxed));
    }
}

uint32_t WorkerPool::waitForNextLaunch(uint32_t seenGeneration)
{
    auto const start = std::chrono::steady_clock::now();
    auto yielding = false;
    for (int round = 0;; ++round) {
        auto const generation = _generation.load(std::memory_order_acquire);
        if (generation != seenGeneration) {
            return generation;
        }
        if (yielding || round % 64 == 63) {
            auto const waited = std::chrono::steady_clock::now() - start;
            if (waited > SpinBeforeSleep) {
                break;
            }
            yielding = waited > SpinBeforeYield;
        }
        if (yielding) {
            std::this_thread::yield();
        } else {
            _mm_pause();
        }
    }
    _sleeping.fetch_add(1);
    _generation.wait(seenGeneration);
    _sleeping.fetch_sub(1);
    return _generation.load();
}
