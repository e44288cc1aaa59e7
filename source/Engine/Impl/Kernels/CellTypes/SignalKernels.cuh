#pragma once

// The signal kernels of the cell-function block. Included only by the time-step kernels.

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "NeuronProcessor.cuh"

// Launched with blocks of exactly 32 threads.
__global__ void cudaNextTimestep_signal_calcSignal(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(data.entities.objects.getNumOrigEntries()))) {
        return;
    }
    NeuronProcessor::calcSignal(data);
}

// In a sparse world most blocks find no entry; they end at once.
__global__ void cudaNextTimestep_signal_setSignal(SharedKernelArgument<SimulationData> data)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.entities.objects.getNumOrigEntries()))) {
        return;
    }
    NeuronProcessor::setSignal(data);
}
