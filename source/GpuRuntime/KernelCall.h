#pragma once

#include <tuple>
#include <type_traits>

// A kernel launch as data: the kernel with its arguments held by value, behind a type-erased interface
// through which the runtime runs one GPU thread of it, and copies or frees it for a recorded graph.
namespace GpuRuntimeLaunch
{
    struct KernelCallOps
    {
        void (*runThread)(void const* call);
        void* (*clone)(void const* call);
        void (*destroy)(void* call);
    };

    template <typename... Params>
    struct KernelCall
    {
        static_assert((!std::is_reference_v<Params> && ...), "kernel parameters are passed by value");

        using Arguments = std::tuple<std::decay_t<Params>...>;

        void (*kernel)(Params...);
        Arguments arguments;

        static void runThread(void const* call)
        {
            auto const& self = *static_cast<KernelCall const*>(call);
            std::apply(self.kernel, self.arguments);
        }

        static void* clone(void const* call) { return new KernelCall(*static_cast<KernelCall const*>(call)); }

        static void destroy(void* call) { delete static_cast<KernelCall*>(call); }

        static constexpr KernelCallOps ops = {&runThread, &clone, &destroy};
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
