#pragma once

#include "Base.cuh"

// The entries startIndex ... endIndex (inclusive) that one thread, block or warp visits, stride apart.
struct PartitionData
{
    int startIndex;
    int endIndex;
    int numElements;
    int stride;
};

// Contiguous split of n entries into numParts ranges whose sizes differ by at most one, the larger first.
__device__ __inline__ PartitionData calcPartition(int n, int part, int numParts)
{
    // In a sparse world most parts get nothing, and the division is then most of a thread's work.
    auto const fewerThanParts = static_cast<unsigned int>(n) < static_cast<unsigned int>(numParts);
    auto quotient = fewerThanParts ? 0 : n / numParts;
    auto remainder = fewerThanParts ? n : n % numParts;
    PartitionData result;
    if (part < remainder) {
        result.startIndex = (quotient + 1) * part;
        result.numElements = quotient + 1;
    } else {
        result.startIndex = (quotient + 1) * remainder + (part - remainder) * quotient;
        result.numElements = quotient;
    }
    result.endIndex = result.startIndex + result.numElements - 1;
    result.stride = 1;
    return result;
}

// Grid-stride: the thread with global index g visits g, g + T, g + 2T, ... below n, T = all threads.
__device__ __inline__ PartitionData calcSystemThreadPartition(int n)
{
    PartitionData result;
    result.startIndex = blockIdx.x * blockDim.x + threadIdx.x;
    result.endIndex = n - 1;
    result.stride = blockDim.x * gridDim.x;
    result.numElements = result.startIndex < n ? (n - 1 - result.startIndex) / result.stride + 1 : 0;
    return result;
}

// Whether the calling block gets no entry of calcSystemThreadPartition(n): its first thread is past the end.
__device__ __inline__ bool isBlockPastSystemThreadPartition(int n)
{
    return static_cast<int>(blockIdx.x * blockDim.x) >= n;
}

// Whether the calling block gets no entry of calcBlockPartition(n); the warp and thread partitions give no
// block an entry before its own index either.
__device__ __inline__ bool isBlockPastBlockPartition(int n)
{
    return static_cast<int>(blockIdx.x) >= n;
}

__device__ __inline__ PartitionData calcBlockPartition(int n)
{
    return calcPartition(n, blockIdx.x, gridDim.x);
}

__device__ __inline__ PartitionData calcThreadBlockPartition(int n)
{
    return calcPartition(n, threadIdx.x, blockDim.x);
}

// The entries of calcThreadBlockPartition(n) of all threads of the calling thread's warp, for the lane that
// does its warp's work alone.
__device__ __inline__ PartitionData calcWarpShareOfThreadBlockPartition(int n)
{
    auto firstThread = static_cast<int>(threadIdx.x / 32 * 32);
    auto lastThread = min(firstThread + 31, static_cast<int>(blockDim.x) - 1);
    auto first = calcPartition(n, firstThread, static_cast<int>(blockDim.x));
    auto last = calcPartition(n, lastThread, static_cast<int>(blockDim.x));
    PartitionData result;
    result.startIndex = first.startIndex;
    result.endIndex = last.endIndex;
    result.numElements = last.endIndex - first.startIndex + 1;
    result.stride = 1;
    return result;
}

// A warp is min(32, block size) threads of one block.
__device__ __inline__ PartitionData calcWarpPartition(int n)
{
    int warpsPerBlock = (blockDim.x + 31) / 32;
    int warpIndex = blockIdx.x * warpsPerBlock + threadIdx.x / 32;
    return calcPartition(n, warpIndex, gridDim.x * warpsPerBlock);
}
