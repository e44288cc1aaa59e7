#include "WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <immintrin.h>

namespace
{
    // Long enough to bridge the host work between the launches of a time step, short enough not to burn
    // cores while the engine is idle.
    constexpr auto SpinBeforeSleep = std::chrono::microseconds(200);

    // A worker claims chunks of an eighth of its even share of the grid. When its first chunk took long (a
    // chunk of a fluid kernel takes about a millisecond), it claims single blocks from then on: a worker
    // that is slow or preempted then holds up one block, and no worker idles at the end while others finish
    // their chunks. Cheap blocks keep the chunks, where a claim per block would cost more than it balances.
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

    _launch = launch;
    _maxChunkSize = std::max<uint64_t>(1, launch._gridSize / (getNumWorkers() * MinChunksPerWorker));
    _nextBlock.store(0, std::memory_order_relaxed);
    _failed.store(false, std::memory_order_relaxed);
    _failure.reset();

    auto const needsHelpers = !_helpers.empty() && launch._gridSize > 1;
    if (needsHelpers) {
        _open.store(true);
        _generation.fetch_add(1);
        if (_sleeping.load() > 0) {
            _generation.notify_all();
        }
    }
    runChunks(launcherExecutor);
    if (needsHelpers) {
        _open.store(false);
        while (_busy.load() != 0) {
            _mm_pause();
        }
    }
    _mm_setcsr(callerFloatControl);
    return std::move(_failure);
}

void WorkerPool::runChunks(BlockExecutor& executor)
{
    auto const launch = _launch;
    auto chunkSize = _maxChunkSize;
    for (auto isFirstChunk = true;; isFirstChunk = false) {
        if (_failed.load(std::memory_order_relaxed)) {
            return;
        }
        auto const first = _nextBlock.fetch_add(chunkSize, std::memory_order_relaxed);
        if (first >= launch._gridSize) {
            return;
        }
        auto const end = std::min<uint64_t>(first + chunkSize, launch._gridSize);
        auto const chunkStart = isFirstChunk ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
        for (auto block = first; block < end; ++block) {
            if (auto failure = executor.runBlock(launch, static_cast<unsigned int>(block))) {
                std::lock_guard lock(_failureMutex);
                if (!_failure) {
                    _failure = std::move(failure);
                }
                _failed.store(true);
                return;
            }
        }
        if (isFirstChunk && std::chrono::steady_clock::now() - chunkStart > LongChunk) {
            chunkSize = 1;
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
        _busy.fetch_add(1);
        if (_open.load() && _generation.load() == seenGeneration) {
            runChunks(executor);
        }
        _busy.fetch_sub(1);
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
