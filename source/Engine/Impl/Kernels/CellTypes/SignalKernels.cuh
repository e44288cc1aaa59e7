#pragma once

// The signal kernels of the cell-function block. Included only by the time-step kernels.

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "NeuronProcessor.cuh"

// In a sparse world most blocks find no entry, in a fluid world no cell; they end at once.

// Launched with blocks of exactly 32 threads.
__global__ void cudaNextTimestep_signal_calcSignal(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockPartitionWithoutAnyOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    NeuronProcessor::calcSignal(data);
}

__global__ void cudaNextTimestep_signal_setSignal(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    NeuronProcessor::setSignal(data);
}
