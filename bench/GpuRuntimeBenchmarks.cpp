/*
 * Times launches on the CPU backend of the GPU runtime with Google Benchmark: an empty kernel,
 * grid-stride loops, a warp reduction, atomic adds and a replayed graph. A benchmark takes grid
 * and block size from its arguments, allocates device memory if its kernel needs it, and launches
 * in the timed loop, mostly through runLaunches. After the loop come the thread count behind
 * per_thread and the release of the memory. A runtime call that fails ends the process in check.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "GpuRuntime/DevicePrelude.h"
#include "GpuRuntime/GpuRuntime.h"

// The engine's launch pattern: many grid-stride kernels of gridSize x blockSize threads per time step, so
// the per-thread and per-launch costs of the CPU backend dominate small worlds. "per_thread" is the wall
// time per GPU thread. KIVO_GPU_THREADS selects the number of workers. Empty and barrier launches of the
// engine's grid, barrier and fiber-switch costs and memory-bound scaling are in kivo-bench-gpu-runtime.

namespace
{
    // About the size of the engine's world record, which every kernel takes by value.
    struct WorldRecord
    {
        void* pointers[64];
    };

    __global__ void cudaEmpty()
    {}

    __global__ void cudaTouchWorldRecord(WorldRecord world, int numEntries)
    {
        auto const numThreads = static_cast<int>(gridDim.x * blockDim.x);
        // Within a launch no two threads share an index, so the plain increment needs no atomic.
        // With 1024 x 64 = 65536 threads and 10000 entries, threads 0 to 9999 touch one entry and
        // the rest skip the loop; with 1000000 entries each thread touches 15 or 16.
        for (int index = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x); index < numEntries; index += numThreads) {
            static_cast<int*>(world.pointers[0])[index] += 1;
        }
    }

    __global__ void cudaWarpSum(int* data)
    {
        auto sum = static_cast<int>(threadIdx.x);
        // Each step adds the partial sum of the lane whose number differs in one bit, so after
        // offsets 16, 8, 4, 2 and 1 a lane holds the sum over its warp. Lane 0 of the first warp
        // goes 0, 16, 48, 112, 240, 496.
        for (int offset = 16; offset > 0; offset /= 2) {
            sum += __shfl_xor_sync(0xffffffffu, sum, offset);
        }
        // Sums of thread indices are not negative, so the store is not reached; the branch gives
        // the sum a use.
        if (sum < 0) {
            data[0] = sum;
        }
    }

    __global__ void cudaAtomicAddOneCounter(int* counter)
    {
        atomicAdd(counter, 1);
    }

    __global__ void cudaAtomicAddPerThread(float* values)
    {
        // One element per GPU thread, such as 2 * 256 + 5 = 517 for thread 5 of block 2, so the
        // buffer must hold gridSize * blockSize floats.
        atomicAdd(&values[blockIdx.x * blockDim.x + threadIdx.x], 1.0f);
    }

    void check(GpuError error, char const* what)
    {
        if (error != GpuSuccess) {
            std::fprintf(stderr, "%s failed with GPU error %d\n", what, static_cast<int>(error));
            std::abort();
        }
    }

    void setThreadCounters(benchmark::State& state, int64_t threadsPerIteration)
    {
        // The rate is threads times iterations over time, and kInvert turns it into seconds per
        // thread: 65536 threads in an iteration of 1 ms give about 15 ns.
        state.counters["per_thread"] = benchmark::Counter(
            static_cast<double>(threadsPerIteration), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    template <auto Kernel, typename... Args>
    void runLaunches(benchmark::State& state, char const* name, Args... args)
    {
        auto const gridSize = static_cast<int>(state.range(0));
        auto const blockSize = static_cast<int>(state.range(1));
        for (auto _ : state) {
            check(GpuRuntime::launch<Kernel>(name, gridSize, blockSize, nullptr, args...), name);
        }
        // The timer has stopped with the loop, so this wait is not measured. It has to come before
        // the caller frees the memory that the kernels use.
        check(GpuRuntime::synchronizeDevice(), "synchronizeDevice");
        setThreadCounters(state, int64_t(gridSize) * blockSize);
    }

    // The memory comes back zeroed, and the caller must release it with GpuRuntime::free.
    int* allocateInts(size_t count)
    {
        int* result = nullptr;
        check(GpuRuntime::allocate(&result, sizeof(int) * count), "allocate");
        check(GpuRuntime::set(result, 0, sizeof(int) * count), "set");
        return result;
    }
}

static void BM_EmptyKernel(benchmark::State& state)
{
    runLaunches<cudaEmpty>(state, "cudaEmpty");
}
// With a single GPU thread per launch, per_thread is the cost of the whole launch.
BENCHMARK(BM_EmptyKernel)->Args({1, 1})->UseRealTime();

// The world record passed by value: through a kernel pointer every thread copies it, with the kernel as a
// template argument the compiler can avoid that.
static void BM_WorldRecordGridStride(benchmark::State& state)
{
    auto const numEntries = static_cast<int>(state.range(2));
    WorldRecord world{};
    world.pointers[0] = allocateInts(numEntries);
    runLaunches<cudaTouchWorldRecord>(state, "cudaTouchWorldRecord", world, numEntries);
    check(GpuRuntime::free(world.pointers[0]), "free");
}
BENCHMARK(BM_WorldRecordGridStride)->Args({1024, 64, 10000})->Args({1024, 64, 1000000})->UseRealTime();

// Repeats the steps of runLaunches by hand, because there the kernel is a template argument and
// here it is an ordinary one. The shape equals the first one of BM_WorldRecordGridStride, so the
// two results compare directly.
static void BM_WorldRecordGridStrideThroughKernelPointer(benchmark::State& state)
{
    auto const gridSize = static_cast<int>(state.range(0));
    auto const blockSize = static_cast<int>(state.range(1));
    auto const numEntries = static_cast<int>(state.range(2));
    WorldRecord world{};
    world.pointers[0] = allocateInts(numEntries);
    for (auto _ : state) {
        check(GpuRuntime::launch("cudaTouchWorldRecord", cudaTouchWorldRecord, gridSize, blockSize, nullptr, world, numEntries), "launch");
    }
    check(GpuRuntime::synchronizeDevice(), "synchronizeDevice");
    setThreadCounters(state, int64_t(gridSize) * blockSize);
    check(GpuRuntime::free(world.pointers[0]), "free");
}
BENCHMARK(BM_WorldRecordGridStrideThroughKernelPointer)->Args({1024, 64, 10000})->UseRealTime();

static void BM_WarpReduction(benchmark::State& state)
{
    auto data = allocateInts(1);
    runLaunches<cudaWarpSum>(state, "cudaWarpSum", data);
    check(GpuRuntime::free(data), "free");
}
BENCHMARK(BM_WarpReduction)->Args({1024, 64})->UseRealTime();

static void BM_AtomicAddOneCounter(benchmark::State& state)
{
    auto counter = allocateInts(1);
    runLaunches<cudaAtomicAddOneCounter>(state, "cudaAtomicAddOneCounter", counter);
    check(GpuRuntime::free(counter), "free");
}
BENCHMARK(BM_AtomicAddOneCounter)->Args({1024, 256})->UseRealTime();

static void BM_AtomicAddFloatPerThread(benchmark::State& state)
{
    float* values = nullptr;
    check(GpuRuntime::allocate(&values, sizeof(float) * state.range(0) * state.range(1)), "allocate");
    runLaunches<cudaAtomicAddPerThread>(state, "cudaAtomicAddPerThread", values);
    check(GpuRuntime::free(values), "free");
}
BENCHMARK(BM_AtomicAddFloatPerThread)->Args({1024, 256})->UseRealTime();

// A time step's shape: one graph of 50 grid-stride launches replayed per iteration.
static void BM_GraphReplayOf50Launches(benchmark::State& state)
{
    auto const gridSize = static_cast<int>(state.range(0));
    auto const blockSize = static_cast<int>(state.range(1));
    constexpr int NumLaunches = 50;
    WorldRecord world{};
    world.pointers[0] = allocateInts(10000);

    GpuStream stream = nullptr;
    check(GpuRuntime::createStream(&stream), "createStream");
    check(GpuRuntime::beginCapture(stream, GpuCaptureMode::Global), "beginCapture");
    for (int launch = 0; launch < NumLaunches; ++launch) {
        check(GpuRuntime::launch<cudaTouchWorldRecord>("cudaTouchWorldRecord", gridSize, blockSize, stream, world, 10000), "launch");
    }
    GpuGraph graph = nullptr;
    check(GpuRuntime::endCapture(stream, &graph), "endCapture");
    GpuGraphExec graphExec = nullptr;
    check(GpuRuntime::instantiateGraph(&graphExec, graph), "instantiateGraph");

    for (auto _ : state) {
        check(GpuRuntime::launchGraph(graphExec, stream), "launchGraph");
        // Waiting inside the timed loop makes an iteration cover a complete replay, unlike in
        // runLaunches.
        check(GpuRuntime::synchronizeStream(stream), "synchronizeStream");
    }
    setThreadCounters(state, int64_t(NumLaunches) * gridSize * blockSize);

    // Released in the reverse order of creation, after the last replay has been waited for.
    check(GpuRuntime::destroyGraphExec(graphExec), "destroyGraphExec");
    check(GpuRuntime::destroyGraph(graph), "destroyGraph");
    check(GpuRuntime::destroyStream(stream), "destroyStream");
    check(GpuRuntime::free(world.pointers[0]), "free");
}
BENCHMARK(BM_GraphReplayOf50Launches)->Args({1024, 64})->Args({1024, 256})->UseRealTime();

BENCHMARK_MAIN();
