#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "GpuRuntime/BlockOrderPrefix.h"
#include "GpuRuntime/DeviceSynchronization.h"
#include "LaunchDesc.h"
#include "ThreadFiber.h"

// Runs the blocks handed to one worker thread, one block at a time to its end.
//
// A block starts sequentially: the worker calls its threads one after another on its own stack, which
// costs a plain call per thread and no fiber switch. Most kernels never make their threads wait for each
// other, so this is all they need. When a thread reaches a barrier or a warp operation that other threads
// must join (or waits in the spin-wait helper while later threads have not run), the block switches to
// one fiber per thread: the threads that already ran count as exited, the later threads get fibers of
// their own, and the waiting thread, which stays on the worker's stack, runs them until it may go on. A
// kernel that switched because of a barrier or a warp operation starts every later block with one fiber
// per thread. This takes the place of a per-kernel trait in the source: it is learned at run time, so a
// kernel cannot be declared barrier-free by mistake and a barrier that only some threads reach needs no
// special case.
//
// Threads are scheduled round-robin in thread order; the last thread to arrive at a barrier or warp
// operation completes it for all participants, so an operation costs one suspension per waiting thread.
// Exited threads do not take part in barriers and warp operations.
//
// Each worker's executor lies on cache lines of its own: the executors are made side by side, and every worker writes
// its own all the time.
class alignas(64) BlockExecutor
{
public:
    static constexpr unsigned int MaxThreadsPerBlock = 1024;

    BlockExecutor();
    ~BlockExecutor();
    BlockExecutor(BlockExecutor const&) = delete;
    BlockExecutor& operator=(BlockExecutor const&) = delete;

    // Runs the blocks first ... first + count - 1 of the launch in turn. Stops after a block that aborted
    // and returns false; takeFailure() then says why.
    bool runBlocks(LaunchDesc const& launch, unsigned int first, unsigned int count);
    std::optional<KernelFailureDesc> takeFailure();

    // Makes the fibers for blocks of up to blockSize threads, so that no block waits for memory once its threads
    // run. Between launches only; false when the memory is not there.
    bool tryProvideFibers(unsigned int blockSize);
    void dropFibersBeyond(unsigned int blockSize);

    // The executor of the calling worker while it runs a block, otherwise nullptr.
    static BlockExecutor* getCurrent();

    void runAssignedWork(ThreadFiber& fiber);

private:
    // Reached only through the device hooks, which are defined with them in BlockExecutor.cpp so that
    // these inline into the hooks.
    friend int GpuRuntimeDevice::blockBarrier(GpuRuntimeDevice::BarrierReduction, int);
    friend uint64_t GpuRuntimeDevice::warpOperation(GpuRuntimeDevice::WarpOperation, unsigned int, uint64_t, int, int);
    friend void GpuRuntimeDevice::spinWait();
    friend void GpuRuntimeDevice::trap();
    friend void GpuRuntimeDevice::skipUnstartedThreadsOfBlock();
    friend void GpuRuntimeDevice::skipUnstartedThreadsAndLaterBlocks();
    friend uint64_t GpuRuntimeDevice::exclusiveBlockPrefix(uint64_t, GpuRuntimeDevice::BlockValueFunction, void*);

    int arriveAtBarrier(GpuRuntimeDevice::BarrierReduction reduction, int predicate);
    uint64_t arriveAtWarpOperation(GpuRuntimeDevice::WarpOperation operation, unsigned int mask, uint64_t value, int laneParameter, int width);
    void spinWait();
    [[noreturn]] void trap();
    void skipUnstartedThreads();
    void skipUnstartedThreadsAndLaterBlocks();
    uint64_t calcExclusiveBlockPrefix(uint64_t ownValue, GpuRuntimeDevice::BlockValueFunction valueOfBlock, void* context);

    enum class ThreadState : uint8_t
    {
        Unstarted,
        Running,
        Ready,
        AtBarrier,
        AtWarpOperation,
        Finished,
    };

    // A thread's part in a pending warp operation (32 bytes).
    struct WarpOperationRecord
    {
        uint64_t value;
        uint64_t result;
        unsigned int mask;
        int laneParameter;
        int width;
        GpuRuntimeDevice::WarpOperation operation;
    };

    bool runBlock(unsigned int blockIndex);
    void switchToFiberPerThread(unsigned int waitingThread);
    void runFiberScheduler();
    void runOthersWhileWaiting();
    void releaseDeadlockedThreads();
    void resumeThread(unsigned int thread);
    void pushReady(unsigned int thread);
    unsigned int popReady();

    void resetThreadStates();
    void catchUpSequentialThreads();
    void runThreads(unsigned int first, unsigned int const& end);
    void finishThread(unsigned int thread);
    void suspendRunningThread();
    void throwIfAborted() const;
    // Never throw: a failure is recorded even when the memory ran out, which may be its very cause.
    void abortBlock(unsigned int thread, char const* reason, char const* detail = "") noexcept;
    void abortBlockForLackOfMemory(unsigned int thread) noexcept;

    void completeBarrier();
    bool tryCompleteWarpOperation(unsigned int warp, unsigned int mask);
    void retryWarpOperations(unsigned int warp);
    static uint64_t calcWarpResult(WarpOperationRecord const& record, unsigned int lane, unsigned int participants, uint64_t const* values);

    LaunchDesc const* _launch = nullptr;
    unsigned int _blockSize = 0;
    std::vector<std::unique_ptr<ThreadFiber>> _fibers;

    std::array<ThreadState, MaxThreadsPerBlock> _states;
    std::array<ThreadFiber*, MaxThreadsPerBlock> _fiberOfThread;
    std::array<WarpOperationRecord, MaxThreadsPerBlock> _warpOperations;
    std::array<uint8_t, MaxThreadsPerBlock> _barrierPredicates;
    std::array<unsigned int, MaxThreadsPerBlock / 32> _liveLanes;
    std::array<unsigned int, MaxThreadsPerBlock / 32> _lanesAtWarpOperation;

    std::array<uint16_t, MaxThreadsPerBlock> _readyQueue;
    unsigned int _readyHead = 0;
    unsigned int _readyCount = 0;

    unsigned int _runningThread = 0;
    ThreadFiber* _runningFiber = nullptr;  // nullptr: the thread runs on the worker's stack
    // The sequential start keeps no per-thread state; the first operation that needs it catches up.
    unsigned int _sequentialEnd = 0;
    unsigned int _numCaughtUp = 0;
    bool _threadStatesValid = false;
    bool _fiberPerThread = false;
    unsigned int _numFinished = 0;
    unsigned int _numAtBarrier = 0;
    unsigned int _numAtWarpOperation = 0;
    GpuRuntimeDevice::BarrierReduction _barrierReduction = GpuRuntimeDevice::BarrierReduction::None;
    int _barrierResult = 0;
    bool _aborted = false;
    bool _skipsLaterBlocks = false;  // of the blocks runBlocks was given
    std::optional<KernelFailureDesc> _failure;
};
