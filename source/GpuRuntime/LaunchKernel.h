#pragma once

#include <chrono>
#include <utility>

#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Base/KernelTracer.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/GpuRuntime.h"

// The launch wrapper of all kernel services: a one-dimensional launch on the stream (nullptr: the default
// stream). A refused launch throws at once; a kernel failure surfaces at the next synchronisation. In debug
// mode every launch is traced, synchronised, checked and profiled. kernelName must outlive the program
// (a literal): the tracer keeps the pointer.
template <typename... Params, typename... Args>
void launchKernel(char const* kernelName, void (*kernel)(Params...), int gridSize, int blockSize, GpuStream stream, Args&&... args)
{
    if (!GlobalSettings::get().isDebugMode()) {
        checkForCudaError(GpuRuntime::launch(kernelName, kernel, gridSize, blockSize, stream, std::forward<Args>(args)...));
        return;
    }
    KernelTracer::get().traceKernelStart(kernelName);
    auto const start = std::chrono::steady_clock::now();
    checkForCudaError(GpuRuntime::launch(kernelName, kernel, gridSize, blockSize, stream, std::forward<Args>(args)...));
    checkForCudaError(stream ? GpuRuntime::synchronizeStream(stream) : GpuRuntime::synchronizeDevice());
    auto const durationNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    KernelProfiler::get().recordKernel(kernelName, durationNs, gridSize, blockSize);
    KernelTracer::get().traceKernelEnd(durationNs);
}
