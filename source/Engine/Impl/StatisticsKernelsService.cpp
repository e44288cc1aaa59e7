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
    launchKernel<cudaClearLineageTable>("cudaClearLineageTable", numBlocks, 8, nullptr, statistics);
    launchKernel<cudaResetStatistics>("cudaResetStatistics", numBlocks, 8, nullptr, data, statistics);
    launchKernel<cudaCollectObjectAndCreatureStatistics>("cudaCollectObjectAndCreatureStatistics", numBlocks, 8, nullptr, data, statistics);
    launchKernel<cudaCollectGenomeAndEnergyStatistics>("cudaCollectGenomeAndEnergyStatistics", numBlocks, 8, nullptr, data, statistics);
    launchKernel<cudaCompactLineageStatistics>("cudaCompactLineageStatistics", numBlocks, 8, nullptr, statistics);
    if (statistics.needsLineageAccumulatorGC()) {
        launchKernel<cudaPrepareLineageAccumulatorGC>("cudaPrepareLineageAccumulatorGC", numBlocks, 8, nullptr, statistics);
        launchKernel<cudaLineageAccumulatorGC>("cudaLineageAccumulatorGC", numBlocks, 8, nullptr, statistics);
        launchKernel<cudaFinishLineageAccumulatorGC>("cudaFinishLineageAccumulatorGC", 1, 1, nullptr, statistics);
    }
}

void StatisticsKernelsService::restoreLineageAccumulators(
    GpuSettings const& gpuSettings,
    SimulationStatistics const& statistics,
    std::vector<LineageKeyTotals> const& totals)
{
    if (totals.empty()) {
        return;
    }
    auto& memoryManager = CudaMemoryManager::getInstance();
    LineageKeyTotals* deviceTotals = nullptr;
    memoryManager.acquireMemory(totals.size(), deviceTotals);
    copyHostToDevice(deviceTotals, totals.data(), totals.size() * sizeof(LineageKeyTotals));
    launchKernel<cudaRestoreLineageAccumulators>(
        "cudaRestoreLineageAccumulators", gpuSettings.numBlocks, 8, nullptr, statistics, deviceTotals, static_cast<int>(totals.size()));
    checkForCudaError(GpuRuntime::synchronizeDevice());
    checkForCudaError(GpuRuntime::getLastError());
    memoryManager.freeMemory(deviceTotals);
}
