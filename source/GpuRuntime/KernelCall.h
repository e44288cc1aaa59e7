#pragma once

#include <tuple>
#include <type_traits>

#include "GpuRuntime/DeviceBuiltinVariables.h"

// A kernel launch as data: the kernel with its arguments held by value, behind a type-erased interface
// through which the runtime runs GPU threads of it, and copies or frees it for a recorded graph.
namespace GpuRuntimeLaunch
{
    struct KernelCallOps
    {
        // Runs threads first, first + 1, ... while below end, noting each in runningThread. The loop is
        // compiled with the kernel, so the call is direct (and usually inlined); end is re-read after every
        // thread because the runtime lowers it when the block changes to one fiber per thread.
        void (*runThreads)(void const* call, unsigned int first, unsigned int const& end, unsigned int& runningThread);
        void* (*clone)(void const* call);
        void (*destroy)(void* call);
    };

    template <typename... Params>
    struct KernelCall
    {
        static_assert((!std::is_rvalue_reference_v<Params> && ...), "kernel parameters are values or SharedKernelArgument references");

        using Arguments = std::tuple<std::decay_t<Params>...>;

        void (*kernel)(Params...);
        // The one copy of the arguments of a launch, which SharedKernelArgument parameters refer to.
        mutable Arguments arguments;

        static void runThreads(void const* call, unsigned int first, unsigned int const& end, unsigned int& runningThread)
        {
            auto const& self = *static_cast<KernelCall const*>(call);
            for (auto thread = first; thread < end; ++thread) {
                runningThread = thread;
                threadIdx.x = thread;
                std::apply(self.kernel, self.arguments);
            }
        }

        static void* clone(void const* call) { return new KernelCall(*static_cast<KernelCall const*>(call)); }

        static void destroy(void* call) { delete static_cast<KernelCall*>(call); }

        static constexpr KernelCallOps ops = {&runThreads, &clone, &destroy};
    };

    // The same with the kernel fixed at compile time: the thread loop calls it directly, so the compiler
    // can inline it and then skip the per-thread copy of arguments the kernel only reads.
    template <auto Kernel, typename... Params>
    struct StaticKernelCall
    {
        static_assert((!std::is_rvalue_reference_v<Params> && ...), "kernel parameters are values or SharedKernelArgument references");

        using Arguments = std::tuple<std::decay_t<Params>...>;

        mutable Arguments arguments;

        static void runThreads(void const* call, unsigned int first, unsigned int const& end, unsigned int& runningThread)
        {
            auto const& self = *static_cast<StaticKernelCall const*>(call);
            for (auto thread = first; thread < end; ++thread) {
                runningThread = thread;
                threadIdx.x = thread;
                std::apply(Kernel, self.arguments);
            }
        }

        static void* clone(void const* call) { return new StaticKernelCall(*static_cast<StaticKernelCall const*>(call)); }

        static void destroy(void* call) { delete static_cast<StaticKernelCall*>(call); }

        static constexpr KernelCallOps ops = {&runThreads, &clone, &destroy};
    };

    template <typename Kernel>
    struct KernelSignature;

    template <typename... Params>
    struct KernelSignature<void (*)(Params...)>
    {
        template <auto Kernel>
        using StaticCall = StaticKernelCall<Kernel, Params...>;
    };

    struct LaunchRequest
    {
        char const* kernelName;
        void const* kernelAddress;
        int gridSize;
        int blockSize;
        KernelCallOps const* ops;
        void const* call;
    };
}
