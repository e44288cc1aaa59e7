/*
 * Launches the kernels that gather statistics and those that reload the cumulative lineage values.
 * The kernels work on the same statistics object, one stage after the other, so their launch order
 * is part of the algorithm. A regular update leaves the waiting to its caller, while a restore
 * waits for the device itself because it owns a temporary device buffer.
 */
#include "Engine/Impl/StatisticsKernelsService.h"

#include <mutex>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Statistics/StatisticsKernels.cuh"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GpuRuntime/LaunchKernel.h"

StatisticsKernelsService& StatisticsKernelsService::get()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static StatisticsKernelsService instance;
    return instance;
}

void StatisticsKernelsService::updateStatistics(GpuSettings const& gpuSettings, SimulationData const& data, SimulationStatistics const& statistics)
{
    auto numBlocks = gpuSettings.numBlocks;
    KIVO_LAUNCH_KERNEL(cudaClearLineageTable, numBlocks, 8, nullptr, statistics);
    KIVO_LAUNCH_KERNEL(cudaResetStatistics, numBlocks, 8, nullptr, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaCollectObjectAndCreatureStatistics, numBlocks, 8, nullptr, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaCollectGenomeAndEnergyStatistics, numBlocks, 8, nullptr, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaCompactLineageStatistics, numBlocks, 8, nullptr, statistics);
    // The accumulator clean-up is launched only on demand, and after the kernels that collect and
    // compact the current sample.
    if (statistics.needsLineageAccumulatorGC()) {
        KIVO_LAUNCH_KERNEL(cudaPrepareLineageAccumulatorGC, numBlocks, 8, nullptr, statistics);
        KIVO_LAUNCH_KERNEL(cudaLineageAccumulatorGC, numBlocks, 8, nullptr, statistics);
        // One block with one thread, so the closing step runs exactly once and not once per
        // thread.
        KIVO_LAUNCH_KERNEL(cudaFinishLineageAccumulatorGC, 1, 1, nullptr, statistics);
    }
}

void StatisticsKernelsService::restoreLineageAccumulators(
    GpuSettings const& gpuSettings,
    SimulationStatistics const& statistics,
    std::vector<LineageKeyTotals> const& totals)
{
    KIVO_LAUNCH_KERNEL(cudaClearLineageAccumulators, gpuSettings.numBlocks, 8, nullptr, statistics);
    KIVO_LAUNCH_KERNEL(cudaFinishClearingLineageAccumulators, 1, 1, nullptr, statistics);
    // Without totals there is nothing to copy or insert, but the clearing kernels still have to
    // finish before the method returns.
    if (totals.empty()) {
        checkForCudaError(GpuRuntime::synchronizeDevice());
        checkForCudaError(GpuRuntime::getLastError());
        return;
    }
    auto& memoryManager = CudaMemoryManager::getInstance();
    LineageKeyTotals* deviceTotals = nullptr;
    memoryManager.acquireMemory(totals.size(), deviceTotals);
    copyHostToDevice(deviceTotals, totals.data(), totals.size() * sizeof(LineageKeyTotals));
    KIVO_LAUNCH_KERNEL(cudaRestoreLineageAccumulators, gpuSettings.numBlocks, 8, nullptr, statistics, deviceTotals, static_cast<int>(totals.size()));
    // Kernels run asynchronously, so the device must be done reading deviceTotals before the
    // buffer is freed below.
    checkForCudaError(GpuRuntime::synchronizeDevice());
    checkForCudaError(GpuRuntime::getLastError());
    memoryManager.freeMemory(deviceTotals);
}
