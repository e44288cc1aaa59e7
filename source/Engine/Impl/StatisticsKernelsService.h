#pragma once

#include <vector>

#include "Data/Statistics/LineageKeyTotals.h"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "GpuRuntime/GpuSettings.h"

// Collects the world's statistics on the GPU. The caller synchronises and checks for errors before it
// reads them with SimulationStatistics::getStatistics.
class StatisticsKernelsService
{
public:
    static StatisticsKernelsService& get();

    void updateStatistics(GpuSettings const& gpuSettings, SimulationData const& data, SimulationStatistics const& statistics);

    // Makes the current accumulator map hold the cumulative values of the given keys and nothing else, so that no count
    // of a later run stays; synchronises the device.
    void restoreLineageAccumulators(GpuSettings const& gpuSettings, SimulationStatistics const& statistics, std::vector<LineageKeyTotals> const& totals);

private:
    StatisticsKernelsService() = default;
};
