/*
 * Forwards barriers, warp operations, spin waits and traps to the block executor current on the
 * calling thread, and answers them directly when there is none.
 */
#include "GpuRuntime/DeviceSynchronization.h"

#include <cstdio>
#include <cstdlib>
#include <immintrin.h>

#include "BlockExecutor.h"

// Device code called outside a kernel (host code using a device helper) behaves as a block of one thread.

int GpuRuntimeDevice::blockBarrier(BarrierReduction reduction, int predicate)
{
    if (auto executor = BlockExecutor::getCurrent()) {
        return executor->arriveAtBarrier(reduction, predicate);
    }
    // With a single participant, count, and, and or all come down to its own predicate: 5 gives 1,
    // 0 gives 0.
    return reduction == BarrierReduction::None ? 0 : (predicate != 0 ? 1 : 0);
}

uint64_t GpuRuntimeDevice::warpOperation(WarpOperation operation, unsigned int mask, uint64_t value, int laneParameter, int width)
{
    if (auto executor = BlockExecutor::getCurrent()) {
        return executor->arriveAtWarpOperation(operation, mask, value, laneParameter, width);
    }
    switch (operation) {
    case WarpOperation::Sync:
        return 0;
    case WarpOperation::Ballot:
        // The lone thread votes as lane 0, so its vote is bit 0.
        return value != 0 ? 1u : 0u;
    case WarpOperation::Any:
    case WarpOperation::All:
        return value != 0 ? 1 : 0;
    default:
        // Every shuffle returns the caller's own bits, whichever lane it names.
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
        executor->trap();
    }
    std::fputs("GPU runtime: __trap() called outside a kernel\n", stderr);
    std::abort();
}
