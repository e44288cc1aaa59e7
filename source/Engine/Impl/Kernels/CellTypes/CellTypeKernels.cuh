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

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_prepare_substep1(SharedKernelArgument<SimulationData> data)
{
    CellTypeProcessor::prepare(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_generator(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    GeneratorProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_injector(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    InjectorProcessor::process(data);
}

// Launched with blocks of 64 threads, one sensor per block at a time.
__global__ void cudaNextTimestep_cellType_sensor(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    SensorProcessor::process(data);
}

// Launched with blocks of 4 threads.
__global__ void cudaNextTimestep_cellType_attacker(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    AttackerProcessor::process(data, statistics);
}

// Launched with blocks of 4 threads.
__global__ void cudaNextTimestep_cellType_depot(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    DepotProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_muscle(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    MuscleProcessor::process(data, statistics);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_reconnector(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    ReconnectorProcessor::process(data);
}

// Launched with blocks of 64 threads, one detonator per block at a time.
__global__ void cudaNextTimestep_cellType_detonator(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    DetonatorProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_digestor(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    DigestorProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_memory(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    MemoryProcessor::process(data);
}

// Launched with blocks of 64 threads, one communicator per block at a time.
__global__ void cudaNextTimestep_cellType_communicator(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    CommunicatorProcessor::process(data);
}

// Launched with blocks of 8 threads.
__global__ void cudaNextTimestep_cellType_void(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    VoidProcessor::process(data);
}
