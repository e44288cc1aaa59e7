#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "GpuRuntime/DeviceBuiltinVariables.h"

// Barriers, warp operations, the spin-wait helper and the trap. Block barriers and warp operations that
// involve other threads suspend the calling thread's fiber until every participant has arrived; an
// operation whose only live participant is the caller completes at once.
namespace GpuRuntimeDevice
{
    enum class WarpOperation : uint8_t
    {
        Sync,
        Shuffle,
        ShuffleUp,
        ShuffleDown,
        ShuffleXor,
        Ballot,
        Any,
        All,
    };

    enum class BarrierReduction : uint8_t
    {
        None,
        Count,
        And,
        Or,
    };

    int blockBarrier(BarrierReduction reduction, int predicate);
    uint64_t warpOperation(WarpOperation operation, unsigned int mask, uint64_t value, int laneParameter, int width);
    void spinWait();
    [[noreturn]] void trap();
    // The calling thread returns on a condition that every thread of its block shares, so the threads of
    // the block that have not started yet would only return as well: they are not started.
    void skipUnstartedThreadsOfBlock();
    // The same, and the condition holds for every later block of the launch: the runtime does not start them.
    void skipUnstartedThreadsAndLaterBlocks();

    template <typename T>
    concept ShuffleValue = std::is_arithmetic_v<T> && sizeof(T) <= sizeof(uint64_t);

    template <ShuffleValue T>
    inline uint64_t toBits(T value)
    {
        if constexpr (sizeof(T) == 8) {
            return std::bit_cast<uint64_t>(value);
        } else if constexpr (sizeof(T) == 4) {
            return std::bit_cast<uint32_t>(value);
        } else if constexpr (sizeof(T) == 2) {
            return std::bit_cast<uint16_t>(value);
        } else {
            return std::bit_cast<uint8_t>(value);
        }
    }

    template <ShuffleValue T>
    inline T fromBits(uint64_t bits)
    {
        if constexpr (sizeof(T) == 8) {
            return std::bit_cast<T>(bits);
        } else if constexpr (sizeof(T) == 4) {
            return std::bit_cast<T>(static_cast<uint32_t>(bits));
        } else if constexpr (sizeof(T) == 2) {
            return std::bit_cast<T>(static_cast<uint16_t>(bits));
        } else {
            return std::bit_cast<T>(static_cast<uint8_t>(bits));
        }
    }

    template <ShuffleValue T>
    inline T shuffle(WarpOperation operation, unsigned int mask, T value, int laneParameter, int width)
    {
        return fromBits<T>(warpOperation(operation, mask, toBits(value), laneParameter, width));
    }
}

inline void __syncthreads()
{
    GpuRuntimeDevice::blockBarrier(GpuRuntimeDevice::BarrierReduction::None, 0);
}

inline int __syncthreads_count(int predicate)
{
    return GpuRuntimeDevice::blockBarrier(GpuRuntimeDevice::BarrierReduction::Count, predicate);
}

inline int __syncthreads_and(int predicate)
{
    return GpuRuntimeDevice::blockBarrier(GpuRuntimeDevice::BarrierReduction::And, predicate);
}

inline int __syncthreads_or(int predicate)
{
    return GpuRuntimeDevice::blockBarrier(GpuRuntimeDevice::BarrierReduction::Or, predicate);
}

inline void __syncwarp(unsigned int mask = 0xffffffffu)
{
    GpuRuntimeDevice::warpOperation(GpuRuntimeDevice::WarpOperation::Sync, mask, 0, 0, warpSize);
}

// Threads of a warp are not kept in lockstep here, so the converged group of a caller is the caller alone;
// warp-aggregated code then takes its one-lane path.
inline unsigned int __activemask()
{
    return 1u << (threadIdx.x % warpSize);
}

template <GpuRuntimeDevice::ShuffleValue T>
inline T __shfl_sync(unsigned int mask, T value, int sourceLane, int width = warpSize)
{
    return GpuRuntimeDevice::shuffle(GpuRuntimeDevice::WarpOperation::Shuffle, mask, value, sourceLane, width);
}

template <GpuRuntimeDevice::ShuffleValue T>
inline T __shfl_up_sync(unsigned int mask, T value, unsigned int delta, int width = warpSize)
{
    return GpuRuntimeDevice::shuffle(GpuRuntimeDevice::WarpOperation::ShuffleUp, mask, value, static_cast<int>(delta), width);
}

template <GpuRuntimeDevice::ShuffleValue T>
inline T __shfl_down_sync(unsigned int mask, T value, unsigned int delta, int width = warpSize)
{
    return GpuRuntimeDevice::shuffle(GpuRuntimeDevice::WarpOperation::ShuffleDown, mask, value, static_cast<int>(delta), width);
}

template <GpuRuntimeDevice::ShuffleValue T>
inline T __shfl_xor_sync(unsigned int mask, T value, int laneMask, int width = warpSize)
{
    return GpuRuntimeDevice::shuffle(GpuRuntimeDevice::WarpOperation::ShuffleXor, mask, value, laneMask, width);
}

inline unsigned int __ballot_sync(unsigned int mask, int predicate)
{
    return static_cast<unsigned int>(GpuRuntimeDevice::warpOperation(GpuRuntimeDevice::WarpOperation::Ballot, mask, predicate != 0, 0, warpSize));
}

inline int __any_sync(unsigned int mask, int predicate)
{
    return static_cast<int>(GpuRuntimeDevice::warpOperation(GpuRuntimeDevice::WarpOperation::Any, mask, predicate != 0, 0, warpSize));
}

inline int __all_sync(unsigned int mask, int predicate)
{
    return static_cast<int>(GpuRuntimeDevice::warpOperation(GpuRuntimeDevice::WarpOperation::All, mask, predicate != 0, 0, warpSize));
}

inline void __threadfence()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

inline void __threadfence_block()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

// The spin-wait helper: call it in every loop that waits for another thread. It lets the other threads of
// the block run (the waited-for thread may be one of them) and backs off when none of them can.
inline void __nanosleep(unsigned int)
{
    GpuRuntimeDevice::spinWait();
}

// Aborts the kernel; the host sees a launch failure at its next synchronisation.
[[noreturn]] inline void __trap()
{
    GpuRuntimeDevice::trap();
}
