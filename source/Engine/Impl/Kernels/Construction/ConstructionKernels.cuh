#pragma once

// The kernels of cell states, seeds, construction, mutation, gene-graph repair, external energy supply and
// genome uptake. Launch settings are noted per kernel; the time-step sequence orders them.

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"

// Every time step, right after the energy flow; blocks of 8 threads.
__global__ void cudaNextTimestep_cellState_substep1(SharedKernelArgument<SimulationData> data);
__global__ void cudaNextTimestep_cellState_substep2(SharedKernelArgument<SimulationData> data);

// Cell-function block. Blocks of 8 threads.
__global__ void cudaNextTimestep_constructor_processSpawnedSeeds(SharedKernelArgument<SimulationData> data);

// Blocks of exactly 16 threads, one constructor cell per block at a time.
__global__ void cudaNextTimestep_constructor_mutate(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics, bool preview);

// One block of 64 threads.
__global__ void cudaNextTimestep_spawningPoints_createSeeds(SharedKernelArgument<SimulationData> data);

// Blocks of 16 threads, one listed genome per block at a time.
__global__ void cudaNextTimestep_geneGraph_voidNodesUnreachableFromLastNode(SharedKernelArgument<SimulationData> data);
__global__ void cudaNextTimestep_geneGraph_removeCyclesNotThroughRoot(SharedKernelArgument<SimulationData> data);
__global__ void cudaNextTimestep_geneGraph_removeUnreachableGenesFromRoot(SharedKernelArgument<SimulationData> data);
__global__ void cudaNextTimestep_geneGraph_limitGenesWithSeparation(SharedKernelArgument<SimulationData> data);
__global__ void cudaNextTimestep_geneGraph_updateTransitiveNumCells(SharedKernelArgument<SimulationData> data);

// Blocks of 1 thread.
__global__ void cudaNextTimestep_constructor_construct(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics, bool preview);

// Blocks of 8 threads, then one block of 1 thread, then blocks of 8 threads.
__global__ void cudaNextTimestep_constructor_countConstructorsNeedingEnergy(SharedKernelArgument<SimulationData> data);
__global__ void cudaNextTimestep_constructor_prepareExternalEnergyInflow(SharedKernelArgument<SimulationData> data);
__global__ void cudaNextTimestep_constructor_provideExternalEnergy(SharedKernelArgument<SimulationData> data);

// Genome uptake by spawning points, one after the other: one thread per object, then one per point.
__global__ void cudaSelectGenomesForUptakeBySpawningPoints(SharedKernelArgument<SimulationData> data);
__global__ void cudaTakeUpGenomesBySpawningPoints(SharedKernelArgument<SimulationData> data);
