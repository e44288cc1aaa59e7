#include "WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <immintrin.h>

namespace
{
    // Long enough to bridge the host work between the launches of a time step, short enough not to burn
    // cores while the engine is idle.
    constexpr auto SpinBeforeSleep = std::chrono::microseconds(200);

    // Guided self-scheduling with a cap: a claim takes a share of the remaining blocks per worker, at most
    // an eighth of an even share of the grid. Chunks stay small enough that a worker that is slow or was
    // preempted holds up little, and shrink to single blocks at the end, where equal chunks would leave
    // workers idle while the last ones finish (a chunk of a fluid kernel takes about a millisecond).
    constexpr uint64_t ClaimDivisorPerWorker = 2;
    constexpr uint64_t MinChunksPerWorker = 8;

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
    _claimDivisor = getNumWorkers() * ClaimDivisorPerWorker;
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
    auto const claimDivisor = _claimDivisor;
    auto const maxChunkSize = _maxChunkSize;
    for (;;) {
        if (_failed.load(std::memory_order_relaxed)) {
            return;
        }
        auto first = _nextBlock.load(std::memory_order_relaxed);
        uint64_t chunkSize = 0;
        do {
            if (first >= launch._gridSize) {
                return;
            }
            chunkSize = std::clamp<uint64_t>((launch._gridSize - first) / claimDivisor, 1, maxChunkSize);
        } while (!_nextBlock.compare_exchange_weak(first, first + chunkSize, std::memory_order_relaxed));
        auto const end = first + chunkSize;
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
