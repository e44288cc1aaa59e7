#pragma once

// Everything kernel sources need from the GPU platform when the host compiler builds them for the CPU
// backend: function and memory qualifiers, the thread-position variables, barriers and warp operations,
// atomics, vector types and intrinsics. Device printf is the C library's printf (it writes to stdout).
// nvcc supplies all of this itself, so the header is empty there.
#ifndef __CUDACC__

#include <cstdio>
#include <math.h>

#include "GpuRuntime/BlockOrderPrefix.h"
#include "GpuRuntime/DeviceAtomics.h"
#include "GpuRuntime/DeviceBuiltinVariables.h"
#include "GpuRuntime/DeviceIntrinsics.h"
#include "GpuRuntime/DeviceSynchronization.h"
#include "GpuRuntime/VectorTypes.h"

#define __global__
#define __device__
#define __host__
#define __forceinline__ inline __attribute__((always_inline))
#define __launch_bounds__(...)
// A worker runs one block at a time to its end, so per-worker storage is per-block storage. Constant
// memory is an ordinary host object written by GpuRuntime::copyToSymbol.
#define __shared__ static thread_local
#define __constant__

#endif
