#include "WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <immintrin.h>

namespace
{
    // Long enough to bridge the host work between the launches of a time step, short enough not to burn
    // cores while the engine is idle.
    constexpr auto SpinBeforeSleep = std::chrono::microseconds(200);

    // A worker claims chunks of at most an eighth of its even share of the grid. When its first chunk took
    // long (a chunk of a fluid kernel takes about a millisecond), it claims single blocks from then on: a
    // worker that is slow or preempted then holds up one block, and no worker idles at the end while others
    // finish their chunks. Cheap blocks keep the chunks, where a claim per block would cost more than it
    // balances.
    constexpr uint64_t MinChunksPerWorker = 8;
    constexpr auto LongChunk = std::chrono::microseconds(50);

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
{
    for (int index = 1; index < numWorkers; ++index) {
        _helpers.emplace_back([this] { runHelper(); });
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
    _gridSize.store(launch._gridSize, std::memory_order_relaxed);
    _maxChunkSize.store(std::max<uint64_t>(1, launch._gridSize / (getNumWorkers() * MinChunksPerWorker)), std::memory_order_relaxed);
    _numDoneBlocks.store(0, std::memory_order_relaxed);
    _failed.store(false, std::memory_order_relaxed);
    _failure.reset();
    _claimWord.store(makeClaimWord(launchNumber, 0), std::memory_order_release);

    auto const needsHelpers = !_helpers.empty() && launch._gridSize > 1;
    if (needsHelpers) {
        _generation.store(launchNumber, std::memory_order_release);
        if (_sleeping.load() > 0) {
            _generation.notify_all();
        }
    }
    runChunks(launcherExecutor, launchNumber);
    if (needsHelpers) {
        auto const lastClaim = _claimWord.exchange(makeClaimWord(launchNumber, launch._gridSize), std::memory_order_acq_rel);
        auto const numClaimed = std::min<uint64_t>(lastClaim & 0xffffffffu, launch._gridSize);
        while (_numDoneBlocks.load(std::memory_order_acquire) < numClaimed) {
            _mm_pause();
        }
    }
    _mm_setcsr(callerFloatControl);
    return std::move(_failure);
}

bool WorkerPool::tryClaim(uint32_t launchNumber, uint64_t& first, uint64_t& end, bool singleBlocks)
{
    auto claim = _claimWord.load(std::memory_order_acquire);
    for (;;) {
        if (claim >> 32 != launchNumber) {
            return false;
        }
        auto const gridSize = _gridSize.load(std::memory_order_relaxed);
        first = claim & 0xffffffffu;
        if (first >= gridSize) {
            return false;
        }
        // Chunks shrink with the blocks left, so that the workers finish close together.
        auto chunkSize = std::min(_maxChunkSize.load(std::memory_order_relaxed), (gridSize - first) / (2 * getNumWorkers()));
        if (singleBlocks || chunkSize == 0) {
            chunkSize = 1;
        }
        end = first + chunkSize;
        if (_claimWord.compare_exchange_weak(claim, makeClaimWord(launchNumber, end), std::memory_order_acq_rel, std::memory_order_acquire)) {
            return true;
        }
    }
}

void WorkerPool::runChunks(BlockExecutor& executor, uint32_t launchNumber)
{
    uint64_t first = 0;
    uint64_t end = 0;
    auto singleBlocks = false;
    for (auto isFirstChunk = true; tryClaim(launchNumber, first, end, singleBlocks); isFirstChunk = false) {
        auto const launch = _launch;
        auto const chunkStart = isFirstChunk ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
        for (auto block = first; block < end && !_failed.load(std::memory_order_relaxed); ++block) {
            if (auto failure = executor.runBlock(launch, static_cast<unsigned int>(block))) {
                std::lock_guard lock(_failureMutex);
                if (!_failure) {
                    _failure = std::move(failure);
                }
                _failed.store(true);
            }
        }
        if (isFirstChunk && std::chrono::steady_clock::now() - chunkStart > LongChunk) {
            singleBlocks = true;
        }
        // Skipped blocks count as done: the launch only waits for the claimed ones to be over.
        _numDoneBlocks.fetch_add(end - first, std::memory_order_release);
        if (_failed.load(std::memory_order_relaxed)) {
            return;
        }
    }
}

void WorkerPool::runHelper()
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
        runChunks(executor, seenGeneration);
    }
}

uint32_t WorkerPool::waitForNextLaunch(uint32_t seenGeneration)
{
    auto const spinEnd = std::chrono::steady_clock::now() + SpinBeforeSleep;
    for (int round = 0;; ++round) {
        auto const generation = _generation.load(std::memory_order_acquire);
        if (generation != seenGeneration) {
            return generation;
        }
        if (round % 64 == 63 && std::chrono::steady_clock::now() > spinEnd) {
            break;
        }
        _mm_pause();
    }
    _sleeping.fetch_add(1);
    _generation.wait(seenGeneration);
    _sleeping.fetch_sub(1);
    return _generation.load();
}
