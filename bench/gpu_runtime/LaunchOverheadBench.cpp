#include "LaunchOverheadBench.h"

#include <algorithm>
#include <string>

#include "BenchFigures.h"
#include "GpuRuntime/DevicePrelude.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    constexpr int Repetitions = 9;
    constexpr int EngineGridSize = 1024;
    constexpr int BlockSizes[] = {8, 32, 128};

    __global__ void cudaEmpty()
    {}

    __global__ void cudaEmptyWithBarrier()
    {
        __syncthreads();
    }

    __global__ void cudaBarriers(int numBarriers)
    {
        for (int barrier = 0; barrier < numBarriers; ++barrier) {
            __syncthreads();
        }
    }

    // Median seconds of one launch (with the synchronisation after it) over batches of launches; the first
    // launches create the fibers and let the runtime learn that a kernel uses barriers.
    template <auto Kernel, typename... Args>
    double measureLaunchSeconds(int gridSize, int blockSize, int launchesPerBatch, Args... args)
    {
        auto const launchBatch = [&](int numLaunches) {
            for (int launch = 0; launch < numLaunches; ++launch) {
                BenchFigures::check(GpuRuntime::launch<Kernel>("benchmark kernel", gridSize, blockSize, nullptr, args...), "launch");
                BenchFigures::check(GpuRuntime::synchronizeDevice(), "synchronizeDevice");
            }
        };
        launchBatch(std::max(2, launchesPerBatch / 10));
        return BenchFigures::medianSeconds(Repetitions, [&] { return BenchFigures::timeSeconds([&] { launchBatch(launchesPerBatch); }) / launchesPerBatch; });
    }

    void measureEmptyLaunches()
    {
        BenchFigures::useWorkerThreads(BenchFigures::getHardwareThreads());
        BenchFigures::print("workers", GpuRuntime::getNumWorkerThreads(), "threads");
        for (auto const blockSize : BlockSizes) {
            auto const shape = std::to_string(EngineGridSize) + "x" + std::to_string(blockSize);
            BenchFigures::print("empty_launch_" + shape + "_ms", measureLaunchSeconds<cudaEmpty>(EngineGridSize, blockSize, 400) * 1e3, "ms");
            BenchFigures::print("barrier_launch_" + shape + "_ms", measureLaunchSeconds<cudaEmptyWithBarrier>(EngineGridSize, blockSize, 100) * 1e3, "ms");
        }
    }

    // The steady-state cost of one more barrier: a kernel with ExtraBarriers more barriers than another,
    // so the start of the fibers cancels out.
    void measureBarrierCostOnOneWorker()
    {
        constexpr int GridSize = 64;
        constexpr int ExtraBarriers = 100;
        BenchFigures::useWorkerThreads(1);
        double worstNsPerThread = 0;
        for (auto const blockSize : BlockSizes) {
            auto const oneBarrier = measureLaunchSeconds<cudaBarriers>(GridSize, blockSize, 20, 1);
            auto const moreBarriers = measureLaunchSeconds<cudaBarriers>(GridSize, blockSize, 20, 1 + ExtraBarriers);
            auto const nsPerThread = (moreBarriers - oneBarrier) * 1e9 / (double(GridSize) * blockSize * ExtraBarriers);
            BenchFigures::print("barrier_ns_per_thread_block" + std::to_string(blockSize), nsPerThread, "ns");
            worstNsPerThread = std::max(worstNsPerThread, nsPerThread);
        }
        BenchFigures::print("barrier_ns_per_thread", worstNsPerThread, "ns");
    }

    // Two threads meeting at barriers take turns: each barrier suspends one fiber and resumes the other,
    // two switches with the barrier's own bookkeeping.
    void measureFiberSwitchOnOneWorker()
    {
        constexpr int NumBarriers = 100000;
        BenchFigures::useWorkerThreads(1);
        auto const seconds = measureLaunchSeconds<cudaBarriers>(1, 2, 5, NumBarriers);
        BenchFigures::print("fiber_switch_ns", seconds * 1e9 / (2.0 * NumBarriers), "ns");
    }
}

void LaunchOverheadBench::run()
{
    measureEmptyLaunches();
    measureBarrierCostOnOneWorker();
    measureFiberSwitchOnOneWorker();
}
