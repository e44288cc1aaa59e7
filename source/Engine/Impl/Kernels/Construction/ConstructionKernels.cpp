/*
 * Defines the kernels of the cell state, constructor, gene graph and spawning point steps, which
 * hand their work to processor classes. Most of them first check whether the calling block has
 * work at all, using an entry count and often the object kinds. The first check covers conditions
 * that also hold for later blocks, the second one the block alone, since a later block may still
 * contain cells. A check must use the same count and partitioning as the loop it guards, or
 * entries would be skipped.
 */
#include "ConstructionKernels.cuh"

#include "ConstructorProcessor.cuh"
#include "Engine/Impl/Kernels/CellTypes/CellStateProcessor.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Energy/ExternalEnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Entities/SpawnedSeedProcessor.cuh"
#include "Engine/Impl/Kernels/Entities/SpawningPointProcessor.cuh"
#include "GeneGraphProcessor.cuh"

// In a sparse world most blocks of these kernels find no entry; they end at once.

// Blocks without cells, free cells (and spawning points) end at once too.
__global__ void cudaNextTimestep_cellState_substep1(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumEntries();
    auto const numPoints = data.entities.spawningPoints.getNumEntries();
    auto const agingObjects = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell | ObjectKind_FreeCell);
    // Objects and spawning points share this launch, so the larger count decides which blocks are
    // needed. Objects count as 0 if none can be a cell or free cell: with 5000 such objects and 8
    // spawning points the limit is 8, not 5000.
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(max(agingObjects.mayMatchBelow(numObjects) ? numObjects : 0, numPoints)))) {
        return;
    }
    // A block is dropped only if it has neither a spawning point nor a possible cell or free cell;
    // testing just the objects would lose the points in its range.
    if (endsWholeBlock(isBlockPastSystemThreadPartition(numPoints) && !agingObjects.mayMatchInBlockOfSystemThreadPartition(numObjects))) {
        return;
    }
    CellStateProcessor::updateCellState_substep1(data);
}

// Unlike substep 1, this step concerns cells alone, so free cells and spawning points do not keep
// a block running.
__global__ void cudaNextTimestep_cellState_substep2(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumEntries();
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    CellStateProcessor::updateCellState_substep2(data);
}

// The constructor kernels act on cells only: blocks without one end at once as well.

__global__ void cudaNextTimestep_constructor_processSpawnedSeeds(SharedKernelArgument<SimulationData> data)
{
    // The kernels that walk objects for the constructors take the original entry count, whereas
    // the cell state kernels take the current one.
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    SpawnedSeedProcessor::processSpawnedSeeds(data);
}

__global__ void cudaNextTimestep_constructor_mutate(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics, bool preview)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    // The range is that of the whole block here, not that of its single threads, so both checks
    // use the block partition variants. The system thread variants would test a different range.
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockPartitionWithoutAnyOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    ConstructorProcessor::checkReadyAndMutate(data, statistics, preview);
}

__global__ void cudaNextTimestep_spawningPoints_createSeeds(SharedKernelArgument<SimulationData> data)
{
    SpawningPointProcessor::createMissingSeeds(data);
}

__global__ void cudaNextTimestep_geneGraph_voidNodesUnreachableFromLastNode(SharedKernelArgument<SimulationData> data)
{
    // The number of listed genomes bounds the blocks in the gene graph kernels, not the number of
    // objects; genomes outside the list are not visited.
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(data.geneGraphGenomes.getNumEntries()))) {
        return;
    }
    GeneGraphProcessor::forEachListedGenome_block(
        data, [&](Genome* genome, int32_t* scratch) { GeneGraphProcessor::voidNodesUnreachableFromLastNode(genome, scratch); });
}

__global__ void cudaNextTimestep_geneGraph_removeCyclesNotThroughRoot(SharedKernelArgument<SimulationData> data)
{
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(data.geneGraphGenomes.getNumEntries()))) {
        return;
    }
    GeneGraphProcessor::forEachListedGenome_block(
        data, [&](Genome* genome, int32_t* scratch) { GeneGraphProcessor::removeCyclesNotThroughRoot(genome, scratch); });
}

__global__ void cudaNextTimestep_geneGraph_removeUnreachableGenesFromRoot(SharedKernelArgument<SimulationData> data)
{
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(data.geneGraphGenomes.getNumEntries()))) {
        return;
    }
    GeneGraphProcessor::forEachListedGenome_block(
        data, [&](Genome* genome, int32_t* scratch) { GeneGraphProcessor::removeUnreachableGenesFromRoot(genome, scratch); });
}

__global__ void cudaNextTimestep_geneGraph_limitGenesWithSeparation(SharedKernelArgument<SimulationData> data)
{
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(data.geneGraphGenomes.getNumEntries()))) {
        return;
    }
    GeneGraphProcessor::forEachListedGenome_block(
        data, [&](Genome* genome, int32_t* scratch) { GeneGraphProcessor::limitGenesWithSeparation(genome, scratch); });
}

// Runs on thread 0 of each block only.
__global__ void cudaNextTimestep_geneGraph_updateTransitiveNumCells(SharedKernelArgument<SimulationData> data)
{
    auto& list = data.geneGraphGenomes;
    // The other threads leave here, so the loop below runs serially and each listed entry is
    // updated by one thread.
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(list.getNumEntries())) || threadIdx.x != 0) {
        return;
    }
    auto partition = calcBlockPartition(list.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
        // Genome and scratch memory must come from the same list entry.
        GeneGraphProcessor::updateTransitiveNumCells(list.at(index).genome, list.at(index).scratch);
    }
}

__global__ void cudaNextTimestep_constructor_construct(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics, bool preview)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockPartitionWithoutAnyOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    ConstructorProcessor::construct(data, statistics, preview);
}

// The count is a kernel of its own because a total over all blocks is only complete once the
// launch has ended.
__global__ void cudaNextTimestep_constructor_countConstructorsNeedingEnergy(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    ExternalEnergyProcessor::countConstructorsNeedingEnergy(data);
}

__global__ void cudaNextTimestep_constructor_prepareExternalEnergyInflow(SharedKernelArgument<SimulationData> data)
{
    ExternalEnergyProcessor::prepareExternalEnergyInflow(data);
}

__global__ void cudaNextTimestep_constructor_provideExternalEnergy(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    // These are the same two checks as in the counting kernel, so both cover the same blocks as
    // long as the objects and their kinds do not change in between.
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_Cell, numObjects))) {
        return;
    }
    ExternalEnergyProcessor::provideExternalEnergy(data);
}

__global__ void cudaSelectGenomesForUptakeBySpawningPoints(SharedKernelArgument<SimulationData> data)
{
    SpawningPointProcessor::selectGenomesForUptake(data);
}

// Selecting and taking up are separate launches, so that every selection can be finished before a
// genome is taken up.
__global__ void cudaTakeUpGenomesBySpawningPoints(SharedKernelArgument<SimulationData> data)
{
    SpawningPointProcessor::takeUpGenomes(data);
}
