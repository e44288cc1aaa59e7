#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "GpuRuntime/KernelCall.h"

// What the runtime keeps per kernel: its name for messages, whether its threads meet at barriers or warp
// operations, learned at its first launch that did, and the time-stamp counter ticks a block took at its
// last launch, for how many blocks a worker takes at once in the next launch (0: not yet measured).
struct KernelRecord
{
    std::string _name;
    std::atomic<bool> _synchronizesThreads = false;
    std::atomic<uint64_t> _ticksPerBlock = 0;
};

class BlockPrefixTable;

struct LaunchDesc
{
    KernelRecord* _kernel = nullptr;
    GpuRuntimeLaunch::KernelCallOps const* _ops = nullptr;
    void const* _call = nullptr;
    unsigned int _gridSize = 0;
    unsigned int _blockSize = 0;
    BlockPrefixTable* _blockPrefixes = nullptr;  // set by the worker pool for the launch it runs
};

struct KernelFailureDesc
{
    std::string _kernelName;
    unsigned int _block = 0;
    unsigned int _thread = 0;
    std::string _reason;
    bool _memoryRanOut = false;  // the block could not get the memory for its threads
};
