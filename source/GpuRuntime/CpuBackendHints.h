#pragma once

// How kernels ask for what only the CPU backend needs; under nvcc each hint is the plain CUDA form.
//
// The CPU backend runs the GPU threads of a block as calls one after another. A kernel parameter taken by
// value is copied at every call there, which for a record of a thousand bytes costs more than most
// threads' work: a kernel takes such a record as SharedKernelArgument<T>, a reference to the one copy
// stored with the launch (a recorded graph stores its own copy, as for any argument). The kernel must not
// change the record itself, only what its pointers point to.
//
// A kernel returns at its top from a block that has nothing to do with `if (endsWholeBlock(condition))
// return;`, where the condition is the same for every thread of the block: it depends only on blockIdx,
// blockDim, gridDim and memory that no thread of the launch writes. Each thread returns by itself on a GPU;
// the CPU backend does not start the later threads of the block, whose calls cost more than their checks.
//
// `endsThisAndLaterBlocks(condition)` is the same for a condition that, true for a block, is true for every
// block of larger blockIdx too, as for a block past the end of a partition: the CPU backend then runs no
// later block of the batch it took either. In a sparse world most blocks of a launch end so, and the
// runtime's cost per block is then most of the launch.
#ifdef __CUDACC__

template <typename T>
using SharedKernelArgument = T;

__device__ __inline__ bool endsWholeBlock(bool blockUniformCondition)
{
    return blockUniformCondition;
}

__device__ __inline__ bool endsThisAndLaterBlocks(bool blockUniformCondition)
{
    return blockUniformCondition;
}

#else

#include "GpuRuntime/DeviceSynchronization.h"

template <typename T>
using SharedKernelArgument = T&;

inline bool endsWholeBlock(bool blockUniformCondition)
{
    if (blockUniformCondition) {
        GpuRuntimeDevice::skipUnstartedThreadsOfBlock();
    }
    return blockUniformCondition;
}

inline bool endsThisAndLaterBlocks(bool laterBlocksShareCondition)
{
    if (laterBlocksShareCondition) {
        GpuRuntimeDevice::skipUnstartedThreadsAndLaterBlocks();
    }
    return laterBlocksShareCondition;
}

#endif
