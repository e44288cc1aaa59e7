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
//
// Kernel services launch through KIVO_LAUNCH_KERNEL(cudaKernel, gridSize, blockSize, stream, args...), which
// names the launch by the kernel as written (with its template arguments, "cudaCleanupPointerArray<Energy*>"),
// so the profiler, the tracer and the runtime's errors cannot show another kernel's name. It passes the kernel
// as a template argument: the CPU backend then calls it directly, which lets the compiler drop the per-thread
// copy of the world record (about ten times faster for small grid-stride kernels). The form with a kernel
// pointer behaves the same otherwise.
//
// Kernels declare no trait saying whether they use barriers or warp operations: the CPU backend runs every
// block as plain calls and moves it onto fibers when a thread first reaches one, remembering that per
// kernel (BlockExecutor.h). A barrier reached only on some paths or only by later threads is still right.

namespace LaunchKernelDetail
{
    template <typename Launch>
    void launchChecked(char const* kernelName, int gridSize, int blockSize, GpuStream stream, Launch const& launch)
    {
        if (!GlobalSettings::get().isDebugMode()) {
            checkForCudaError(launch());
            return;
        }
        KernelTracer::get().traceKernelStart(kernelName);
        auto const start = std::chrono::steady_clock::now();
        checkForCudaError(launch());
        checkForCudaError(stream ? GpuRuntime::synchronizeStream(stream) : GpuRuntime::synchronizeDevice());
        auto const durationNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        KernelProfiler::get().recordKernel(kernelName, durationNs, gridSize, blockSize);
        KernelTracer::get().traceKernelEnd(durationNs);
    }
}

template <auto Kernel, typename... Args>
void launchKernel(char const* kernelName, int gridSize, int blockSize, GpuStream stream, Args&&... args)
{
    LaunchKernelDetail::launchChecked(kernelName, gridSize, blockSize, stream, [&] {
        return GpuRuntime::launch<Kernel>(kernelName, gridSize, blockSize, stream, std::forward<Args>(args)...);
    });
}

template <typename... Params, typename... Args>
void launchKernel(char const* kernelName, void (*kernel)(Params...), int gridSize, int blockSize, GpuStream stream, Args&&... args)
{
    LaunchKernelDetail::launchChecked(kernelName, gridSize, blockSize, stream, [&] {
        return GpuRuntime::launch(kernelName, kernel, gridSize, blockSize, stream, std::forward<Args>(args)...);
    });
}

#define KIVO_LAUNCH_KERNEL(kernel, ...) launchKernel<kernel>(#kernel, __VA_ARGS__)
