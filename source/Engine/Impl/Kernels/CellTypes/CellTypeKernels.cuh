#pragma once

// The cell-type kernels of the cell-function block, in their order within the block. Included only by the
// time-step kernels.

#include "AttackerProcessor.cuh"
#include "CellTypeProcessor.cuh"
#include "CommunicatorProcessor.cuh"
#include "DepotProcessor.cuh"
#include "DetonatorProcessor.cuh"
#include "DigestorProcessor.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "GeneratorProcessor.cuh"
#include "InjectorProcessor.cuh"
#include "MemoryProcessor.cuh"
#include "MuscleProcessor.cuh"
#include "ReconnectorProcessor.cuh"
#include "SensorProcessor.cuh"
#include "VoidProcessor.cuh"

// A block past every entry it visits ends at once: most blocks in a world with few cells.

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_prepare_substep1(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumEntries();
    if (endsThisAndLaterBlocks(
            isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell | ObjectKind_FreeCell, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_Cell | ObjectKind_FreeCell, numObjects))) {
        return;
    }
    CellTypeProcessor::prepare(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_generator(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.cellTypeLists[CellType_Generator].getNumEntries()))) {
        return;
    }
    GeneratorProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_injector(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.cellTypeLists[CellType_Injector].getNumEntries()))) {
        return;
    }
    InjectorProcessor::process(data);
}

// Launched with blocks of 64 threads, one sensor per block at a time.
__global__ void cudaNextTimestep_cellType_sensor(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(data.cellTypeLists[CellType_Sensor].getNumEntries()))) {
        return;
    }
    SensorProcessor::process(data);
}

// Launched with blocks of 4 threads.
__global__ void cudaNextTimestep_cellType_attacker(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.cellTypeLists[CellType_Attacker].getNumEntries()))) {
        return;
    }
    AttackerProcessor::process(data, statistics);
}

// Launched with blocks of 4 threads.
__global__ void cudaNextTimestep_cellType_depot(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.cellTypeLists[CellType_Depot].getNumEntries()))) {
        return;
    }
    DepotProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_muscle(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.cellTypeLists[CellType_Muscle].getNumEntries()))) {
        return;
    }
    MuscleProcessor::process(data, statistics);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_reconnector(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.cellTypeLists[CellType_Reconnector].getNumEntries()))) {
        return;
    }
    ReconnectorProcessor::process(data);
}

// Launched with blocks of 64 threads, one detonator per block at a time.
__global__ void cudaNextTimestep_cellType_detonator(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(data.cellTypeLists[CellType_Detonator].getNumEntries()))) {
        return;
    }
    DetonatorProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_digestor(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.cellTypeLists[CellType_Digestor].getNumEntries()))) {
        return;
    }
    DigestorProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_memory(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.cellTypeLists[CellType_Memory].getNumEntries()))) {
        return;
    }
    MemoryProcessor::process(data);
}

// Launched with blocks of 64 threads, one communicator per block at a time.
__global__ void cudaNextTimestep_cellType_communicator(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(data.cellTypeLists[CellType_Communicator].getNumEntries()))) {
        return;
    }
    CommunicatorProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_void(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.cellTypeLists[CellType_Void].getNumEntries()))) {
        return;
    }
    VoidProcessor::process(data);
}
