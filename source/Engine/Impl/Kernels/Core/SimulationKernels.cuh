#pragma once

// The kernels of the world and preview time steps. Included only by SimulationKernelsService.cpp, which
// launches them with the kernel as a template argument so that the CPU backend can inline them.

#include "Base.cuh"
#include "ConstantMemory.cuh"
#include "Engine/Impl/Kernels/CellTypes/SignalKernels.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyFlowProcessor.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Entities/ClusterKernels.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/FluidProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/PhysicsKernels.cuh"
#include "SimulationData.cuh"

// Preparation and grids

__global__ void cudaNextTimestep_prepare(SharedKernelArgument<SimulationData> data)
{
    data.objectGrid.touchedCells.reset();
    data.objectGrid.exchangeRecords();
    data.energyParticleGrid.touchedCells.reset();
    data.tempHeap.reset();

    auto numObjects = static_cast<uint32_t>(data.entities.objects.getNumEntries());
    auto numEnergies = static_cast<uint32_t>(data.entities.energies.getNumEntries());
    data.structuralOperations.setMemory(data.tempHeap, numObjects / 2 + 1000);
    for (auto& list : data.cellTypeLists) {
        list.setMemory(data.tempHeap, numObjects);
    }
    data.geneGraphGenomes.setMemory(data.tempHeap, numObjects);
    data.particlesNearSolids.setMemory(data.tempHeap, numEnergies);
    data.objectKinds.setMemory(data.tempHeap, numObjects);

    *data.externalEnergy = cudaSimulationParameters.externalEnergyAmount.baseValue;
    for (int color = 0; color < MAX_COLORS; ++color) {
        data.constructorsNeedingEnergy[color] = 0;
        data.constructorInflow[color] = 0;
        data.spawningPointsNeedingEnergy[color] = 0;
        data.spawningPointInflow[color] = 0;
    }
    data.entities.saveNumEntries();
}

// In a sparse world most blocks of the per-object kernels find no entry; they end at once.

// Where the grid kernel's own reset of the links suffices, only the first thread has work.
__global__ void cudaNextTimestep_physics_init(SharedKernelArgument<SimulationData> data)
{
    auto const resetsLinks = ObjectGridResetsLinksAhead;
    if (endsThisAndLaterBlocks(blockIdx.x > 0 && (!resetsLinks || isBlockPastSystemThreadPartition(data.entities.objects.getNumOrigEntries())))) {
        return;
    }
    if (resetsLinks) {
        ObjectProcessor::resetGridLinks(data);
    }
    if (blockIdx.x == 0 && threadIdx.x == 0) {
        EnergyProcessor::calcActiveSources(data);
    }
}

// The grids take the objects by block partition; the object kinds of the step come with them.
__global__ void cudaNextTimestep_physics_fillGrids(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(numObjects) && isBlockPastSystemThreadPartition(data.densityGrid.height))) {
        return;
    }
    ObjectProcessor::updateGrids(data);
    ObjectProcessor::recordKinds(data);
    ObjectProcessor::clearDensityGrid(data);
}

// Only cells and free cells radiate: in a fluid world every block ends at once.
__global__ void cudaNextTimestep_physics_radiation(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(
            isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell | ObjectKind_FreeCell, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_Cell | ObjectKind_FreeCell, numObjects))) {
        return;
    }
    ObjectProcessor::radiation(data);
}

// The single-thread form's fluid scans read the grid's records in cell order.
__global__ void cudaNextTimestep_physics_orderRecords_placeRows(SharedKernelArgument<SimulationData> data)
{
    data.cellOrderedRecords.placeRows(data.objectGrid);
}

__global__ void cudaNextTimestep_physics_orderRecords_fillRows(SharedKernelArgument<SimulationData> data)
{
    data.cellOrderedRecords.fillRows(data.objectGrid);
}

__global__ void cudaNextTimestep_physics_sumFluidInBlocks(SharedKernelArgument<SimulationData> data)
{
    FluidProcessor::sumFluidInBlocks(data);
}

// The fluid forces run first; the density and particle grids then describe the positions before motion.
__global__ void cudaNextTimestep_physics_calcFluidForces(SharedKernelArgument<SimulationData> data)
{
    // The block partition of a count ends no later than its warp and thread partitions.
    if (endsThisAndLaterBlocks(
            isBlockPastBlockPartition(data.entities.objects.getNumOrigEntries()) && isBlockPastBlockPartition(data.entities.energies.getNumOrigEntries()))) {
        return;
    }
    FluidProcessor::calcFluidForces_reconnectCells_correctOverlap(data);
    ObjectProcessor::fillDensityGrid(data);
    EnergyProcessor::fillDensityGrid(data);
    EnergyProcessor::updateGrid(data);
}

__global__ void cudaResetDensity(SharedKernelArgument<SimulationData> data)
{
    ObjectProcessor::resetDensity(data);
}

__global__ void cudaNextTimestep_incTimestep(SharedKernelArgument<SimulationData> data)
{
    ++*data.timestep;
    data.objectKinds.forgetEntries();
}

// Energy

// The energy flow between cells runs first. A block without connected cells and radiation sources ends at once.
__global__ void cudaNextTimestep_energyFlow(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumEntries();
    auto const numSources = data.activeRadiationSources.getNumActiveSources();
    auto const connectedCells = data.objectKinds.getFilterForAllOf(ObjectKind_Cell | ObjectKind_Connected);
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(max(connectedCells.mayMatchBelow(numObjects) ? numObjects : 0, numSources)))) {
        return;
    }
    if (endsWholeBlock(isBlockPastSystemThreadPartition(numSources) && !connectedCells.mayMatchInBlockOfSystemThreadPartition(numObjects))) {
        return;
    }
    EnergyFlowProcessor::performEnergyFlow(data);
    EnergyProcessor::provideExternalEnergyForSources(data);
}

// Structural operations at the end of the step

// The deletion marks start from the scratch words that the motion of the step has cleared.
__global__ void cudaNextTimestep_structuralOperations_substep1(SharedKernelArgument<SimulationData> data)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.structuralOperations.getNumEntries()))) {
        return;
    }
    ObjectConnectionProcessor::processAddOperations(data);
}

__global__ void cudaNextTimestep_structuralOperations_substep2(SharedKernelArgument<SimulationData> data)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.structuralOperations.getNumEntries()))) {
        return;
    }
    ObjectConnectionProcessor::processDeleteConnectionObjectOperations_step1(data);
}

// Only blocks with objects that had connections can find marks.
__global__ void cudaNextTimestep_structuralOperations_substep3(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumEntries();
    auto const connected = data.objectKinds.getFilterForAnyOf(ObjectKind_Connected);
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || !connected.mayMatchBelow(numObjects))) {
        return;
    }
    if (endsWholeBlock(!connected.mayMatchInBlockOfSystemThreadPartition(numObjects))) {
        return;
    }
    ObjectConnectionProcessor::processDeleteConnectionObjectOperations_step2(data, connected);
}

__global__ void cudaNextTimestep_structuralOperations_substep4(SharedKernelArgument<SimulationData> data)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.structuralOperations.getNumEntries()))) {
        return;
    }
    ObjectConnectionProcessor::processDeleteObjectOperations(data);
}

__global__ void cudaNextTimestep_structuralOperations_substep5(SharedKernelArgument<SimulationData> data)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.entities.energies.getNumOrigEntries()))) {
        return;
    }
    EnergyProcessor::transformIntoFreeCells(data);
}
