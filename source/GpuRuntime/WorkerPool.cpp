#include "WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <immintrin.h>
#include <string>
#include <thread>
#include <utility>

#include "Base/LoggingService.h"

namespace
{
    // A helper runs blocks on the fibers' stacks of 64 KiB, or as plain calls of the same kernels on its own
    // stack: far less than the 8 MiB of the system's default, which one helper per core would reserve in vain.
    constexpr size_t HelperStackBytes = 2 * 1024 * 1024;

    // Long enough to bridge the host work between the launches of a time step, short enough not to burn
    // cores while the engine is idle.
    constexpr auto SpinBeforeSleep = std::chrono::microseconds(200);

    // Past the gaps between the launches of a time step, a waiting worker lets other threads have its
    // core: on a loaded machine one of them may be a worker preempted in a block that its launch waits for.
    constexpr auto SpinBeforeYield = std::chrono::microseconds(20);

    // Reading the host's load costs a few microseconds; a time step of the engine takes a few milliseconds.
    constexpr auto LoadSampleInterval = std::chrono::milliseconds(10);

    // A worker takes from a slot as many blocks at once as run in about a microsecond (counted in
    // time-stamp counter ticks, which tick at 1 to 4 GHz): a block of a few dozen empty threads costs less
    // than the atomic operation that takes it, while a worker preempted in a batch holds up little more
    // than the block it runs. The batch follows the blocks' cost within a launch and starts from what the
    // kernel's blocks cost at its last launch.
    constexpr uint64_t BatchTicks = 2048;
    constexpr uint64_t MaxBatchSize = 256;

    uint64_t calcBatchSize(uint64_t ticksPerBlock)
    {
        return ticksPerBlock == 0 ? 1 : std::clamp<uint64_t>(BatchTicks / ticksPerBlock, 1, MaxBatchSize);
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

WorkerPool::WorkerPool(int numWorkers, HostLoadReader readLoad)
    : _slots(std::make_unique<ShareSlot[]>(numWorkers))
    , _readLoad(readLoad)
    , _activeWorkerPolicy(numWorkers)
    , _numActiveWorkers(static_cast<unsigned int>(numWorkers))
{
    // The pool runs with the helpers that the system gave: the launcher alone runs every block if need be. The
    // started helpers must end before a failure leaves, as a running thread may not be destroyed.
    try {
        _helpers.reserve(static_cast<size_t>(numWorkers - 1));
        _executors.reserve(static_cast<size_t>(numWorkers));
        _executors.emplace_back(std::make_unique<BlockExecutor>());
        for (int index = 1; index < numWorkers; ++index) {
            _executors.emplace_back(std::make_unique<BlockExecutor>());
            WorkerThread helper(HelperStackBytes);
            if (!helper.start([this, index] { runHelper(index); })) {
                _executors.pop_back();
                break;
            }
            _helpers.emplace_back(std::move(helper));
        }
        auto const numStarted = getNumWorkers();
        if (numStarted < numWorkers) {
            _activeWorkerPolicy = ActiveWorkerPolicy(numStarted);
            _numActiveWorkers.store(static_cast<unsigned int>(numStarted));
            LoggingService::get()->log(
                LogPriority::Important,
                "GPU runtime: " + std::to_string(numStarted) + " of " + std::to_string(numWorkers)
                    + " worker threads run: " + WorkerThread::describeNoThread("the others"));
        }
    } catch (...) {
        stopHelpers();
        throw;
    }
}

WorkerPool::~WorkerPool()
{
    stopHelpers();
}

void WorkerPool::stopHelpers()
{
    _stopping.store(true);
    _generation.fetch_add(1);
    _generation.notify_all();
    _numActiveWorkers.store(static_cast<unsigned int>(getNumWorkers()));
    _numActiveWorkers.notify_all();
    _helpers.clear();
}

bool WorkerPool::tryProvideLaunchResources(unsigned int gridSize, unsigned int blockSize)
{
    if (gridSize <= _providedGridSize && blockSize <= _providedBlockSize) {
        return true;
    }
    blockSize = std::max(blockSize, _providedBlockSize);
    if (!_blockPrefixes.tryProvideEntries(gridSize)) {
        return false;
    }
    _providedGridSize = std::max(gridSize, _providedGridSize);
    for (auto const& executor : _executors) {
        if (!executor->tryProvideFibers(blockSize)) {
            // What the launch cannot use is given back: it may be the memory that a save needs next.
            for (auto const& each : _executors) {
                each->dropFibersBeyond(_providedBlockSize);
            }
            return false;
        }
    }
    _providedBlockSize = blockSize;
    return true;
}

std::optional<KernelFailureDesc> WorkerPool::run(LaunchDesc const& launch)
{
    auto& launcherExecutor = *_executors.front();
    auto const callerFloatControl = setMaskedFloatExceptionFlags();

    auto const launchNumber = ++_launchNumber;
    _launch = launch;
    _launch._blockPrefixes = &_blockPrefixes;
    auto const ticksPerBlock = launch._kernel->_ticksPerBlock.load(std::memory_order_relaxed);
    auto const batchSize = calcBatchSize(ticksPerBlock);
    _firstBatchSize.store(batchSize, std::memory_order_relaxed);
    _numDoneBlocks.store(0, std::memory_order_relaxed);
    _failed.store(false, std::memory_order_relaxed);
    _failure.reset();

    if (_helpers.empty() || launch._gridSize <= 1) {
        // Alone the launcher needs no slots; the helpers do not look at this launch.
        runBatch(launcherExecutor, {0, launch._gridSize});
    } else {
        // Every active worker starts on an even share of the grid, one contiguous range, without touching a
        // word that the others write; a worker that is late or preempted loses its share to the others. The
        // slots of the inactive workers are empty, as every slot is after a launch.
        auto const numActiveWorkers = static_cast<uint64_t>(updateNumActiveWorkers());
        for (uint64_t worker = 0; worker < numActiveWorkers; ++worker) {
            _slots[worker].range.store(
                ShareSlot::makeRange(launch._gridSize * worker / numActiveWorkers, launch._gridSize * (worker + 1) / numActiveWorkers),
                std::memory_order_release);
        }
        // Sequentially consistent, so that the read of the sleeping count cannot move ahead of the store: a
        // worker about to sleep either sees this launch or is counted and woken.
        _generation.store(launchNumber);
        if (_sleeping.load() > 0) {
            _generation.notify_all();
        }
        if (auto const measured = runBlocks(launcherExecutor, 0, batchSize)) {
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

void WorkerPool::setWorkerLimit(int numWorkers)
{
    _activeWorkerPolicy.setLimit(numWorkers);
    _nextLoadSample = {};
}

// Follows the host's load now and then; workers that become active are woken, workers that become inactive
// go to sleep when they see the next launch.
unsigned int WorkerPool::updateNumActiveWorkers()
{
    auto const numActiveWorkers = _numActiveWorkers.load(std::memory_order_relaxed);
    auto const now = std::chrono::steady_clock::now();
    if (now < _nextLoadSample) {
        return numActiveWorkers;
    }
    _nextLoadSample = now + LoadSampleInterval;
    auto const load = _readLoad();
    if (!load) {
        return numActiveWorkers;
    }
    auto const ownRunnableThreads = getNumWorkers() - _sleeping.load() - _numInactive.load();
    auto const updated = static_cast<unsigned int>(_activeWorkerPolicy.update(*load, ownRunnableThreads));
    if (updated != numActiveWorkers) {
        _numActiveWorkers.store(updated);
        if (updated > numActiveWorkers) {
            _numActiveWorkers.notify_all();
        }
    }
    return updated;
}

// From the front of the slot: its owner. From the back, at most half of what is left: a worker whose own
// slot is empty, while the owner goes on from the front.
bool WorkerPool::tryTakeBlocks(ShareSlot& slot, uint64_t maxCount, SlotEnd slotEnd, BlockRange& blocks)
{
    auto range = slot.range.load(std::memory_order_acquire);
    for (;;) {
        auto const next = ShareSlot::getNext(range);
        auto const end = ShareSlot::getEnd(range);
        if (next >= end) {
            return false;
        }
        auto const fromFront = slotEnd == SlotEnd::Front;
        auto const count = std::min(maxCount, fromFront ? end - next : (end - next + 1) / 2);
        auto const remaining = fromFront ? ShareSlot::makeRange(next + count, end) : ShareSlot::makeRange(next, end - count);
        if (slot.range.compare_exchange_weak(range, remaining, std::memory_order_acq_rel, std::memory_order_acquire)) {
            blocks = {fromFront ? next : end - count, count};
            return true;
        }
    }
}

// Takes from the back of the first other slot with blocks left. The thief runs them itself and writes no
// slot but the victim's, so a worker still looking for blocks of the launch before, which finds those of
// this launch, can take them but never overwrite a share that the launcher is handing out.
bool WorkerPool::tryStealBlocks(int slotIndex, uint64_t maxCount, BlockRange& blocks)
{
    // Only active workers get shares. A worker still in the launch before may miss the shares of workers
    // that became active for this one; their owners and the launcher run them.
    auto const numActiveWorkers = static_cast<int>(_numActiveWorkers.load(std::memory_order_relaxed));
    for (int offset = 1; offset <= numActiveWorkers; ++offset) {
        auto const victim = (slotIndex + offset) % numActiveWorkers;
        if (victim != slotIndex && tryTakeBlocks(_slots[victim], maxCount, SlotEnd::Back, blocks)) {
            return true;
        }
    }
    return false;
}

// Returns the ticks per block of the blocks it ran, 0 if none.
uint64_t WorkerPool::runBlocks(BlockExecutor& executor, int slotIndex, uint64_t batchSize)
{
    auto& ownSlot = _slots[slotIndex];
    uint64_t numDone = 0;
    uint64_t numRun = 0;
    uint64_t ticksRunning = 0;
    BlockRange blocks;
    for (;;) {
        if (!tryTakeBlocks(ownSlot, batchSize, SlotEnd::Front, blocks)) {
            // The blocks run so far count before the worker looks for more: preempted from here on, it
            // holds up nothing.
            if (numDone > 0) {
                _numDoneBlocks.fetch_add(numDone, std::memory_order_release);
                numDone = 0;
            }
            if (!tryStealBlocks(slotIndex, batchSize, blocks)) {
                return numRun == 0 ? 0 : std::max<uint64_t>(1, ticksRunning / numRun);
            }
        }
        auto const start = __rdtsc();
        runBatch(executor, blocks);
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
void WorkerPool::runBatch(BlockExecutor& executor, BlockRange blocks)
{
    if (_failed.load(std::memory_order_relaxed)) {
        return;
    }
    if (!executor.runBlocks(_launch, static_cast<unsigned int>(blocks.first), static_cast<unsigned int>(blocks.count))) {
        auto failure = executor.takeFailure();
        std::lock_guard lock(_failureMutex);
        if (!_failure) {
            _failure = std::move(failure);
        }
        _failed.store(true);
    }
}

void WorkerPool::runHelper(int slotIndex)
{
    setMaskedFloatExceptionFlags();
    auto& executor = *_executors[static_cast<size_t>(slotIndex)];
    // The generation the pool was created with: a launch or the stop that came before this thread got
    // here is still seen as new.
    uint32_t seenGeneration = 0;
    for (;;) {
        seenGeneration = waitForNextLaunch(seenGeneration);
        waitWhileInactive(slotIndex);
        if (_stopping.load()) {
            return;
        }
        runBlocks(executor, slotIndex, _firstBatchSize.load(std::memory_order_relaxed));
    }
}

// The launcher sets the number of active workers before it announces a launch, so a worker that sees the
// launch sees the number for it and skips a launch that gave it no share. Woken as active again, it runs
// the launch that is running then, as a late worker does, or finds it over.
void WorkerPool::waitWhileInactive(int slotIndex)
{
    for (;;) {
        auto const numActiveWorkers = _numActiveWorkers.load();
        if (static_cast<unsigned int>(slotIndex) < numActiveWorkers || _stopping.load()) {
            return;
        }
        _numInactive.fetch_add(1);
        _numActiveWorkers.wait(numActiveWorkers);
        _numInactive.fetch_sub(1);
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
