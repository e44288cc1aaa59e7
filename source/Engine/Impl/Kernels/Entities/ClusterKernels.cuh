#pragma once

// The cluster block of the world time step, in launch order. Included only by the time-step kernels.

#include "ClusterProcessor.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"

__global__ void cudaInitClusterData(SharedKernelArgument<SimulationData> data)
{
    ClusterProcessor::initClusterData(data);
}

// Launched three times; bodies whose labels have not converged by then count as several clusters.
__global__ void cudaFindClusterIteration(SharedKernelArgument<SimulationData> data)
{
    ClusterProcessor::findClusterIteration(data);
}

__global__ void cudaFindClusterBoundaries(SharedKernelArgument<SimulationData> data)
{
    ClusterProcessor::findClusterBoundaries(data);
}

__global__ void cudaAccumulateClusterPosAndVel(SharedKernelArgument<SimulationData> data)
{
    ClusterProcessor::accumulateClusterPosAndVel(data);
}

__global__ void cudaAccumulateClusterAngularProp(SharedKernelArgument<SimulationData> data)
{
    ClusterProcessor::accumulateClusterAngularProp(data);
}

__global__ void cudaApplyClusterData(SharedKernelArgument<SimulationData> data)
{
    ClusterProcessor::applyClusterData(data);
}
