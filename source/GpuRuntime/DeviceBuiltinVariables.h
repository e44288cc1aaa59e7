#pragma once

#include "GpuRuntime/VectorTypes.h"

// The position of the running GPU thread. The CPU backend sets them per worker thread: blockIdx, blockDim
// and gridDim once per block, threadIdx at every switch between the threads of a block. Every kernel reads
// them, so each read should be one instruction: local-exec TLS, which holds because the runtime is linked
// into executables only (initial-exec takes two).
#define GPU_RUNTIME_FAST_TLS __attribute__((tls_model("local-exec")))

inline thread_local GPU_RUNTIME_FAST_TLS uint3 threadIdx = {0, 0, 0};
inline thread_local GPU_RUNTIME_FAST_TLS uint3 blockIdx = {0, 0, 0};
inline thread_local GPU_RUNTIME_FAST_TLS dim3 blockDim = {1, 1, 1};
inline thread_local GPU_RUNTIME_FAST_TLS dim3 gridDim = {1, 1, 1};

constexpr int warpSize = 32;
