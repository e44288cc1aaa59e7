/*
 * Runs the threads of a block on one worker and carries out what they ask for through the device
 * hooks at the end. runBlocks publishes the executor in a thread-local pointer, the hooks find it
 * there, and the operation either completes at once or parks the thread and runs others. Control
 * returns to a parked thread through the ready queue, which completeBarrier,
 * tryCompleteWarpOperation and spinWait fill. A failure sets _aborted, on which parked threads
 * unwind by exception; the block then reports false and takeFailure hands out the reason.
 */
#include "BlockExecutor.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <immintrin.h>
#include <new>

#include "BlockPrefixTable.h"

using GpuRuntimeDevice::BarrierReduction;
using GpuRuntimeDevice::WarpOperation;

// A fiber switch breaks the processor's return prediction, so every frame between a kernel and its switch
// costs a mispredicted return on the way back (measured: five frames triple the cost of a barrier). The
// operations on that path are forced inline into the device hooks, which are defined in this file.
#define GPU_RUNTIME_SWITCH_PATH inline __attribute__((always_inline))

namespace
{
    // Thrown at the point where a thread stops because its block aborts; caught where the thread began.
    struct ThreadAbort
    {};

    thread_local BlockExecutor* currentExecutor = nullptr;

    // The bit of a thread within its warp: thread 35 is lane 3 of warp 1 and gets 0x8.
    unsigned int laneBit(unsigned int thread)
    {
        return 1u << (thread % 32);
    }

    // The lanes a warp really has, as the last one may be partly filled: with 40 threads, warp 1
    // has 8 lanes and the mask 0xff. A full warp is treated apart because shifting a 32-bit value
    // by 32 is undefined. The warp must begin inside the block, or the subtraction wraps around.
    unsigned int existingLanes(unsigned int warp, unsigned int blockSize)
    {
        auto const numLanes = std::min(32u, blockSize - warp * 32);
        return numLanes == 32 ? 0xffffffffu : (1u << numLanes) - 1;
    }
}

BlockExecutor::BlockExecutor() = default;

BlockExecutor::~BlockExecutor() = default;

BlockExecutor* BlockExecutor::getCurrent()
{
    return currentExecutor;
}

// Blocks left out by _skipsLaterBlocks still count as completed; an aborted block makes the result
// false. The launch is kept by pointer, so it must outlive the call. The previous executor is put
// back at the end, so that hooks called afterwards no longer reach this one.
bool BlockExecutor::runBlocks(LaunchDesc const& launch, unsigned int first, unsigned int count)
{
    _launch = &launch;
    _blockSize = launch._blockSize;
    blockDim = dim3(launch._blockSize);
    gridDim = dim3(launch._gridSize);
    auto previousExecutor = std::exchange(currentExecutor, this);
    auto completed = true;
    _skipsLaterBlocks = false;
    for (auto block = first; block < first + count && completed && !_skipsLaterBlocks; ++block) {
        completed = runBlock(block);
    }
    currentExecutor = previousExecutor;
    return completed;
}

// Chooses between the sequential start and one fiber per thread by what earlier blocks of the
// kernel have shown. The flag may be read relaxed because it decides about speed alone: a worker
// that still sees false starts sequentially and switches when a thread has to wait.
bool BlockExecutor::runBlock(unsigned int blockIndex)
{
    blockIdx.x = blockIndex;
    _readyHead = 0;
    _readyCount = 0;
    _numFinished = 0;
    _numAtBarrier = 0;
    _numAtWarpOperation = 0;
    _aborted = false;

    if (!_launch->_kernel->_synchronizesThreads.load(std::memory_order_relaxed)) {
        _fiberPerThread = false;
        _sequentialEnd = _blockSize;
        _numCaughtUp = 0;
        // Leaves the per-thread arrays stale on purpose; catchUpSequentialThreads fills them if an
        // operation needs them, so a block without synchronization does not pay for them.
        _threadStatesValid = false;
        _runningFiber = nullptr;
        runThreads(0, _sequentialEnd);
        // The block switched on the way, so runThreads came back after the thread that waited on
        // the worker's stack. That thread is _sequentialEnd - 1, and its exit has to be recorded
        // before the scheduler runs, since others may be waiting for just that.
        if (_fiberPerThread) {
            finishThread(_sequentialEnd - 1);
            runFiberScheduler();
        }
    } else {
        _runningThread = 0;
        _fiberPerThread = true;
        resetThreadStates();
        for (unsigned int thread = 0; thread < _blockSize; ++thread) {
            auto& fiber = *_fibers[thread];
            fiber.assign(thread);
            _fiberOfThread[thread] = &fiber;
            pushReady(thread);
        }
        runFiberScheduler();
    }
    return !_aborted;
}

// Empties the slot as well: abortBlock keeps a failure that is already there, so one left behind
// would hide the next.
std::optional<KernelFailureDesc> BlockExecutor::takeFailure()
{
    return std::exchange(_failure, std::nullopt);
}

void BlockExecutor::resetThreadStates()
{
    std::fill_n(_states.begin(), _blockSize, ThreadState::Unstarted);
    for (unsigned int warp = 0; warp < (_blockSize + 31) / 32; ++warp) {
        _liveLanes[warp] = existingLanes(warp, _blockSize);
        _lanesAtWarpOperation[warp] = 0;
    }
    _threadStatesValid = true;
}

// Brings the per-thread state up to the running thread, treating the threads before it as exited.
// It may run several times in a block: if thread 3 called it and thread 7 does so next, the second
// call marks only 3 to 6. Clearing their live lanes keeps later operations from waiting for them.
GPU_RUNTIME_SWITCH_PATH void BlockExecutor::catchUpSequentialThreads()
{
    if (_fiberPerThread) {
        return;
    }
    if (!_threadStatesValid) {
        resetThreadStates();
    }
    auto const runningThread = _runningThread;
    for (auto thread = _numCaughtUp; thread < runningThread; ++thread) {
        _states[thread] = ThreadState::Finished;
        _liveLanes[thread / 32] &= ~laneBit(thread);
    }
    _numCaughtUp = runningThread;
    _numFinished = runningThread;
    _states[runningThread] = ThreadState::Running;
}

// The fibers are made before the launch, never while its threads run: a thread that reached a barrier cannot go
// back, and a block that could not go on would leave the launch's data half changed.
bool BlockExecutor::tryProvideFibers(unsigned int blockSize)
{
    // If the memory runs out midway, the fibers made so far stay, and a later call continues from
    // there.
    try {
        _fibers.reserve(blockSize);
        while (_fibers.size() < blockSize) {
            _fibers.emplace_back(std::make_unique<ThreadFiber>(*this, static_cast<unsigned int>(_fibers.size())));
        }
        return true;
    } catch (std::bad_alloc const&) {
        return false;
    }
}

// Leaves stale pointers in _fiberOfThread, which is harmless between launches because a block
// assigns its entries anew before it resumes a fiber.
void BlockExecutor::dropFibersBeyond(unsigned int blockSize)
{
    if (_fibers.size() > blockSize) {
        _fibers.resize(blockSize);
    }
}

// The waiting thread stays on the worker's stack; the later threads get fibers.
void BlockExecutor::switchToFiberPerThread(unsigned int waitingThread)
{
    _fiberPerThread = true;
    // Ends the sequential loop after the waiting thread, as runThreads was given this field by
    // reference. If thread 5 of 64 waits, the end becomes 6, and threads 6 to 63 take fibers 0 to
    // 57.
    _sequentialEnd = waitingThread + 1;
    _fiberOfThread[waitingThread] = nullptr;
    unsigned int fiberIndex = 0;
    for (unsigned int thread = waitingThread + 1; thread < _blockSize; ++thread) {
        auto& fiber = *_fibers[fiberIndex++];
        fiber.assign(thread);
        _fiberOfThread[thread] = &fiber;
        pushReady(thread);
    }
    // Ready here means that the thread came from spinWait. It is queued behind the later threads
    // so that they run first, and the kernel is not marked as synchronizing, so its next blocks
    // start sequentially again.
    if (_states[waitingThread] == ThreadState::Ready) {
        pushReady(waitingThread);
    } else {
        _launch->_kernel->_synchronizesThreads.store(true, std::memory_order_relaxed);
    }
}

void BlockExecutor::runFiberScheduler()
{
    for (;;) {
        while (_readyCount > 0) {
            resumeThread(popReady());
        }
        // With the queue empty, the threads that are not finished are parked at a barrier or warp
        // operation, and nobody is left to release them.
        if (_numFinished == _blockSize) {
            return;
        }
        releaseDeadlockedThreads();
    }
}

// The thread on the worker's stack cannot be suspended: while it waits, it runs the other threads from
// where it stands until it is the next ready thread itself.
void BlockExecutor::runOthersWhileWaiting()
{
    // Kept in a local because resumeThread overwrites _runningThread; the running thread, its
    // fiber and threadIdx are set back before the return.
    auto const waitingThread = _runningThread;
    if (!_fiberPerThread) {
        switchToFiberPerThread(waitingThread);
    }
    for (;;) {
        while (_readyCount > 0) {
            auto const thread = popReady();
            if (thread == waitingThread) {
                _runningThread = thread;
                _runningFiber = nullptr;
                threadIdx.x = thread;
                if (_states[thread] == ThreadState::Ready) {
                    _states[thread] = ThreadState::Running;
                }
                return;
            }
            resumeThread(thread);
        }
        releaseDeadlockedThreads();
    }
}

// No thread can go on: the block aborts, and the waiting threads are made ready so that they unwind.
void BlockExecutor::releaseDeadlockedThreads()
{
    // After a trap or an exception the block is already aborted, and this call merely wakes the
    // parked threads; the deadlock is reported only if nothing else went wrong before.
    if (!_aborted) {
        abortBlock(_runningThread, "deadlock: threads wait at a barrier or warp operation that not all of its participants reach");
    }
    _lanesAtWarpOperation.fill(0);
    for (unsigned int thread = 0; thread < _blockSize; ++thread) {
        if (_states[thread] == ThreadState::AtBarrier || _states[thread] == ThreadState::AtWarpOperation) {
            _states[thread] = ThreadState::Ready;
            pushReady(thread);
        }
    }
}

// threadIdx is shared by the threads of the block, so it is set again at each resumption. A thread
// that has not begun keeps the state Unstarted until runAssignedWork changes it.
GPU_RUNTIME_SWITCH_PATH void BlockExecutor::resumeThread(unsigned int thread)
{
    _runningThread = thread;
    _runningFiber = _fiberOfThread[thread];
    threadIdx.x = thread;
    if (_states[thread] == ThreadState::Ready) {
        _states[thread] = ThreadState::Running;
    }
    _runningFiber->resume();
}

// A ring buffer that cannot overflow as long as the block has at most MaxThreadsPerBlock threads,
// because a thread is queued at most once at a time.
void BlockExecutor::pushReady(unsigned int thread)
{
    _readyQueue[(_readyHead + _readyCount) % MaxThreadsPerBlock] = static_cast<uint16_t>(thread);
    ++_readyCount;
}

unsigned int BlockExecutor::popReady()
{
    auto const thread = _readyQueue[_readyHead];
    _readyHead = (_readyHead + 1) % MaxThreadsPerBlock;
    --_readyCount;
    return thread;
}

// The end is a reference so that it can be pulled in while the threads run. Exceptions stop here,
// on the stack the thread began on; ThreadAbort needs no record, as whoever aborted the block has
// made one. bad_alloc must be caught before its base class to take the path that needs no memory.
GPU_RUNTIME_SWITCH_PATH void BlockExecutor::runThreads(unsigned int first, unsigned int const& end)
{
    try {
        _launch->_ops->runThreads(_launch->_call, first, end, _runningThread);
    } catch (ThreadAbort const&) {
    } catch (std::bad_alloc const&) {
        abortBlockForLackOfMemory(_runningThread);
    } catch (std::exception const& exception) {
        abortBlock(_runningThread, "exception: ", exception.what());
    }
}

void BlockExecutor::runAssignedWork(ThreadFiber& fiber)
{
    auto const thread = fiber.getThread();
    _states[thread] = ThreadState::Running;
    // A thread first scheduled after an abort skips the kernel but is still counted as finished,
    // or the scheduler would not come to its end.
    if (!_aborted) {
        auto const end = thread + 1;
        runThreads(thread, end);
    }
    finishThread(thread);
}

// An exit can be what others wait for: with 64 threads and 63 at the barrier, the exit of the last
// one completes it. After an abort nothing is completed any more; releaseDeadlockedThreads wakes
// the waiting threads instead.
void BlockExecutor::finishThread(unsigned int thread)
{
    _states[thread] = ThreadState::Finished;
    ++_numFinished;
    auto const warp = thread / 32;
    _liveLanes[warp] &= ~laneBit(thread);
    if (_aborted) {
        return;
    }
    if (_numAtBarrier > 0 && _numAtBarrier == _blockSize - _numFinished) {
        completeBarrier();
    }
    if (_numAtWarpOperation > 0) {
        retryWarpOperations(warp);
    }
}

GPU_RUNTIME_SWITCH_PATH void BlockExecutor::suspendRunningThread()
{
    if (_runningFiber) {
        _runningFiber->suspend();
    } else {
        runOthersWhileWaiting();
    }
    // A thread may have been woken to unwind rather than because its operation completed, so the
    // abort is checked before any result is used.
    throwIfAborted();
}

GPU_RUNTIME_SWITCH_PATH void BlockExecutor::throwIfAborted() const
{
    if (_aborted) {
        throw ThreadAbort();
    }
}

void BlockExecutor::abortBlock(unsigned int thread, char const* reason, char const* detail) noexcept
{
    // Set before the text is built, so that the block stops even if recording the reason fails.
    // The first failure is kept, since later ones may merely follow from it.
    _aborted = true;
    if (_failure) {
        return;
    }
    try {
        _failure = KernelFailureDesc{_launch->_kernel->_name, blockIdx.x, thread, std::string(reason) + detail};
    } catch (std::bad_alloc const&) {
        abortBlockForLackOfMemory(thread);
    }
}

void BlockExecutor::abortBlockForLackOfMemory(unsigned int thread) noexcept
{
    _aborted = true;
    if (_failure) {
        return;
    }
    // Empty texts take no memory; the names are only filled in when the memory allows it.
    _failure.emplace();
    _failure->_block = blockIdx.x;
    _failure->_thread = thread;
    _failure->_memoryRanOut = true;
    // If even the names do not fit, they stay empty, and _memoryRanOut still tells the cause.
    try {
        _failure->_kernelName = _launch->_kernel->_name;
        _failure->_reason = "the memory for the threads ran out";
    } catch (std::bad_alloc const&) {
    }
}

// The last live thread to arrive completes the barrier and goes on without a switch. The one
// shared result is still intact when a waiting thread reads it, because the next barrier cannot
// complete before that thread has left this one and arrived there or exited.
GPU_RUNTIME_SWITCH_PATH int BlockExecutor::arriveAtBarrier(BarrierReduction reduction, int predicate)
{
    throwIfAborted();
    catchUpSequentialThreads();
    auto const thread = _runningThread;
    _barrierPredicates[thread] = predicate != 0;
    _barrierReduction = reduction;
    _states[thread] = ThreadState::AtBarrier;
    ++_numAtBarrier;
    if (_numAtBarrier == _blockSize - _numFinished) {
        completeBarrier();
    } else {
        suspendRunningThread();
    }
    return _barrierResult;
}

// Reduces over the threads that wait, not over the block size: if 60 of 64 are left, And needs 60
// true predicates. The count must be used before it is reset. When an exiting thread calls this,
// all waiting threads are queued.
void BlockExecutor::completeBarrier()
{
    int count = 0;
    for (unsigned int thread = 0; thread < _blockSize; ++thread) {
        if (_states[thread] == ThreadState::AtBarrier) {
            count += _barrierPredicates[thread];
        }
    }
    switch (_barrierReduction) {
    case BarrierReduction::None:
        _barrierResult = 0;
        break;
    case BarrierReduction::Count:
        _barrierResult = count;
        break;
    case BarrierReduction::And:
        _barrierResult = count == static_cast<int>(_numAtBarrier) ? 1 : 0;
        break;
    case BarrierReduction::Or:
        _barrierResult = count > 0 ? 1 : 0;
        break;
    }
    _numAtBarrier = 0;
    for (unsigned int thread = 0; thread < _blockSize; ++thread) {
        if (_states[thread] == ThreadState::AtBarrier) {
            if (thread == _runningThread) {
                _states[thread] = ThreadState::Running;
            } else {
                _states[thread] = ThreadState::Ready;
                pushReady(thread);
            }
        }
    }
}

GPU_RUNTIME_SWITCH_PATH uint64_t BlockExecutor::arriveAtWarpOperation(WarpOperation operation, unsigned int mask, uint64_t value, int laneParameter, int width)
{
    throwIfAborted();
    catchUpSequentialThreads();
    auto const thread = _runningThread;
    auto const warp = thread / 32;
    // The caller takes part even if its mask leaves it out: lane 0 with mask 0x2 and lane 1 with
    // mask 0x1 both record 0x3 and so meet.
    mask |= laneBit(thread);
    auto& record = _warpOperations[thread];
    // calcWarpResult uses width - 1 as a bit mask, which works for powers of two only; other
    // widths fall back to the whole warp.
    if (width <= 0 || width > 32 || !std::has_single_bit(static_cast<unsigned int>(width))) {
        width = 32;
    }
    record = {value, 0, mask, laneParameter, width, operation};

    // Exited lanes and lanes the block does not have drop out here: mask 0xF with lane 2 exited
    // leaves 0xB.
    auto const participants = mask & _liveLanes[warp];
    // Nobody else is to be waited for, so the result is known at once and a sequential block stays
    // sequential.
    if (participants == laneBit(thread)) {
        return calcWarpResult(record, thread % 32, participants, nullptr);
    }
    _states[thread] = ThreadState::AtWarpOperation;
    _lanesAtWarpOperation[warp] |= laneBit(thread);
    ++_numAtWarpOperation;
    if ((participants & ~_lanesAtWarpOperation[warp]) != 0 || !tryCompleteWarpOperation(warp, mask)) {
        suspendRunningThread();
    }
    return record.result;
}

// Completes the operation once all live lanes of the mask wait with that same mask. The masks are
// compared as recorded, so lanes that name different sets do not join even if exits have made the
// live parts equal. Both checks precede the first change, so false leaves the state untouched.
bool BlockExecutor::tryCompleteWarpOperation(unsigned int warp, unsigned int mask)
{
    auto const participants = mask & _liveLanes[warp];
    if ((participants & ~_lanesAtWarpOperation[warp]) != 0) {
        return false;
    }
    auto const firstThread = warp * 32;
    uint64_t values[32];
    for (auto lanes = participants; lanes != 0; lanes &= lanes - 1) {
        auto const lane = std::countr_zero(lanes);
        auto const thread = firstThread + lane;
        if (_warpOperations[thread].mask != mask) {
            return false;
        }
        values[lane] = _warpOperations[thread].value;
    }
    _lanesAtWarpOperation[warp] &= ~participants;
    for (auto lanes = participants; lanes != 0; lanes &= lanes - 1) {
        auto const lane = std::countr_zero(lanes);
        auto const thread = firstThread + lane;
        auto& record = _warpOperations[thread];
        // Each lane's result comes from its own record, so the shuffle parameter may differ from
        // lane to lane.
        record.result = calcWarpResult(record, lane, participants, values);
        --_numAtWarpOperation;
        if (thread == _runningThread) {
            _states[thread] = ThreadState::Running;
        } else {
            _states[thread] = ThreadState::Ready;
            pushReady(thread);
        }
    }
    return true;
}

void BlockExecutor::retryWarpOperations(unsigned int warp)
{
    auto const firstThread = warp * 32;
    for (auto lanes = _lanesAtWarpOperation[warp]; lanes != 0; lanes &= lanes - 1) {
        auto const thread = firstThread + std::countr_zero(lanes);
        // The loop walks a copy of the lanes, and one completion may release several of them;
        // those are Ready by now and must not be completed twice.
        if (_states[thread] == ThreadState::AtWarpOperation) {
            tryCompleteWarpOperation(warp, _warpOperations[thread].mask);
        }
    }
}

// Result for one lane. Shuffles stay inside the lane's segment: lane 13 with width 8 has the
// segment 8 to 15, so Shuffle with parameter 3 reads lane 11, while ShuffleUp by 6 would reach
// lane 7 and yields the own value. A source lane that does not take part yields the own value too.
uint64_t BlockExecutor::calcWarpResult(WarpOperationRecord const& record, unsigned int lane, unsigned int participants, uint64_t const* values)
{
    auto const valueOf = [&](int sourceLane) {
        auto const inRange = sourceLane >= 0 && sourceLane < 32 && (participants & (1u << sourceLane)) != 0;
        return inRange && values ? values[sourceLane] : record.value;
    };
    auto const width = record.width;
    auto const segmentStart = static_cast<int>(lane) & ~(width - 1);
    auto const segmentEnd = segmentStart + width;
    auto const ownLane = static_cast<int>(lane);
    auto const parameter = record.laneParameter;

    switch (record.operation) {
    case WarpOperation::Sync:
        return 0;
    case WarpOperation::Shuffle:
        return valueOf(segmentStart + (parameter & (width - 1)));
    case WarpOperation::ShuffleUp:
        return parameter >= 0 && ownLane - parameter >= segmentStart ? valueOf(ownLane - parameter) : record.value;
    case WarpOperation::ShuffleDown:
        return parameter >= 0 && ownLane + parameter < segmentEnd ? valueOf(ownLane + parameter) : record.value;
    case WarpOperation::ShuffleXor: {
        auto const sourceLane = ownLane ^ parameter;
        return sourceLane >= segmentStart && sourceLane < segmentEnd ? valueOf(sourceLane) : record.value;
    }
    case WarpOperation::Ballot:
    case WarpOperation::Any:
    case WarpOperation::All: {
        // Bits are set for participants with a nonzero value: participants 0xB where only lane 1
        // holds zero give the ballot 0x9, so Any is 1 and All is 0.
        unsigned int ballot = 0;
        for (auto lanes = participants; lanes != 0; lanes &= lanes - 1) {
            auto const participant = std::countr_zero(lanes);
            if (valueOf(participant) != 0) {
                ballot |= 1u << participant;
            }
        }
        if (record.operation == WarpOperation::Ballot) {
            return ballot;
        }
        return record.operation == WarpOperation::Any ? (ballot != 0) : (ballot == participants);
    }
    }
    return record.value;
}

// Lets other threads of the block run while this one spins, since the thread it waits for may sit
// on the same worker and could not proceed otherwise. If no thread is ready or still to start, a
// pause is all it does.
GPU_RUNTIME_SWITCH_PATH void BlockExecutor::spinWait()
{
    _mm_pause();
    auto const thread = _runningThread;
    auto const laterThreadsNotStarted = !_fiberPerThread && thread + 1 < _sequentialEnd;
    if (!laterThreadsNotStarted && _readyCount == 0) {
        return;
    }
    throwIfAborted();
    catchUpSequentialThreads();
    _states[thread] = ThreadState::Ready;
    // In a sequential block the switch that follows queues this thread itself; queuing it here as
    // well would put it in twice.
    if (_fiberPerThread) {
        pushReady(thread);
    }
    suspendRunningThread();
}

void BlockExecutor::trap()
{
    abortBlock(_runningThread, "trap");
    throw ThreadAbort();
}

// Only the sequential start can leave threads out; once the block runs one fiber per thread, every thread
// is under way and returns by itself.
void BlockExecutor::skipUnstartedThreads()
{
    if (!_fiberPerThread) {
        // Takes effect through the reference held by runThreads: called by thread 40 of 256, it
        // moves the end to 41. The minimum keeps an end that is already lower.
        _sequentialEnd = std::min(_sequentialEnd, _runningThread + 1);
    }
}

void BlockExecutor::skipUnstartedThreadsAndLaterBlocks()
{
    skipUnstartedThreads();
    _skipsLaterBlocks = true;
}

uint64_t BlockExecutor::calcExclusiveBlockPrefix(uint64_t ownValue, GpuRuntimeDevice::BlockValueFunction valueOfBlock, void* context)
{
    return _launch->_blockPrefixes->calcExclusivePrefix(blockIdx.x, gridDim.x, ownValue, valueOfBlock, context);
}

// Device code called outside a kernel (host code using a device helper) behaves as a block of one thread.

int GpuRuntimeDevice::blockBarrier(BarrierReduction reduction, int predicate)
{
    if (auto executor = BlockExecutor::getCurrent()) {
        return executor->arriveAtBarrier(reduction, predicate);
    }
    // With a single thread, Count, And and Or all come down to its own predicate.
    return reduction == BarrierReduction::None ? 0 : (predicate != 0 ? 1 : 0);
}

uint64_t GpuRuntimeDevice::warpOperation(WarpOperation operation, unsigned int mask, uint64_t value, int laneParameter, int width)
{
    if (auto executor = BlockExecutor::getCurrent()) {
        return executor->arriveAtWarpOperation(operation, mask, value, laneParameter, width);
    }
    // The caller is lane 0 and alone, so a ballot can have bit 0 at most, and the shuffles return
    // the own value.
    switch (operation) {
    case WarpOperation::Sync:
        return 0;
    case WarpOperation::Ballot:
        return value != 0 ? 1u : 0u;
    case WarpOperation::Any:
    case WarpOperation::All:
        return value != 0 ? 1 : 0;
    default:
        return value;
    }
}

void GpuRuntimeDevice::spinWait()
{
    if (auto executor = BlockExecutor::getCurrent()) {
        executor->spinWait();
        return;
    }
    _mm_pause();
}

void GpuRuntimeDevice::trap()
{
    if (auto executor = BlockExecutor::getCurrent()) {
        // Leaves by exception, so the message and the abort of the process are reached only
        // without an executor.
        executor->trap();
    }
    std::fputs("GPU runtime: __trap() called outside a kernel\n", stderr);
    std::abort();
}

void GpuRuntimeDevice::skipUnstartedThreadsOfBlock()
{
    if (auto executor = BlockExecutor::getCurrent()) {
        executor->skipUnstartedThreads();
    }
}

void GpuRuntimeDevice::skipUnstartedThreadsAndLaterBlocks()
{
    if (auto executor = BlockExecutor::getCurrent()) {
        executor->skipUnstartedThreadsAndLaterBlocks();
    }
}

uint64_t GpuRuntimeDevice::exclusiveBlockPrefix(uint64_t ownValue, BlockValueFunction valueOfBlock, void* context)
{
    if (auto executor = BlockExecutor::getCurrent()) {
        return executor->calcExclusiveBlockPrefix(ownValue, valueOfBlock, context);
    }
    // A lone block has none before it, so the sum is empty.
    return 0;
}
