#include "Engine/Impl/StatisticsKernelsService.h"

#include <mutex>

#include "Engine/Impl/Kernels/Statistics/StatisticsKernels.cuh"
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
