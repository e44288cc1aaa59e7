/*
 * Squeezes the gaps out of the world's pointer arrays and heap by launching GPU kernels that copy
 * what is still in use into the spare set, data.entitiesForCleanup, and then exchange spare and
 * current set. The public methods differ in how much they compact, whether they wait for the GPU
 * and whether they exchange at all. Launches on one stream run in order, so the steps need no
 * waiting in between. init has to come before the time-step cleanups, which hand its device flags
 * to kernels.
 */
#include "Engine/Impl/GarbageCollectorKernelsService.h"

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Entities/GarbageCollectorKernels.cuh"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/LaunchKernel.h"

GarbageCollectorKernelsService& GarbageCollectorKernelsService::get()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static GarbageCollectorKernelsService instance;
    return instance;
}

void GarbageCollectorKernelsService::init()
{
    CudaMemoryManager::getInstance().acquireMemory(1, _cleanupNeeded);
    writeDeviceValue(_cleanupNeeded, false);
    for (auto flags : {&_removedEntries, &_previewRemovedEntries}) {
        CudaMemoryManager::getInstance().acquireMemory(1, *flags);
        writeDeviceValue(*flags, RemovedEntryFlags{});
    }
}

void GarbageCollectorKernelsService::shutdown()
{
    CudaMemoryManager::getInstance().freeMemory(_cleanupNeeded);
    _cleanupNeeded = nullptr;
    for (auto flags : {&_removedEntries, &_previewRemovedEntries}) {
        CudaMemoryManager::getInstance().freeMemory(*flags);
        *flags = nullptr;
    }
}

void GarbageCollectorKernelsService::cleanupAfterTimestep(GpuSettings const& gpuSettings, SimulationData const& data)
{
    auto numBlocks = gpuSettings.numBlocks;
    KIVO_LAUNCH_KERNEL(cudaCleanupGrids, numBlocks, 8, nullptr, data);
    compactPointerArrays(numBlocks, data, nullptr, _removedEntries);

    // The device decides whether the heap needs compacting, but the host has to branch on it.
    // Hence the wait: without it the flag could be read before the kernel has written it.
    KIVO_LAUNCH_KERNEL(cudaCheckIfCleanupIsNecessary, 1, 1, nullptr, data, _cleanupNeeded);
    checkForCudaError(GpuRuntime::synchronizeDevice());
    if (!readDeviceValue(_cleanupNeeded)) {
        return;
    }
    KIVO_LAUNCH_KERNEL(cudaPrepareHeapForCleanup, 1, 1, nullptr, data);
    auto const& entities = data.entities;
    // The pointer arrays have been through their exchange here, so the current object array serves
    // both as the list of objects to move and as the way to their creatures and genomes.
    compactHeap(numBlocks, entities.objects, entities.objects, entities.energies, entities.spawningPoints, data.entitiesForCleanup.heap);
    KIVO_LAUNCH_KERNEL(cudaSwapHeaps, 1, 1, nullptr, data);
}

void GarbageCollectorKernelsService::cleanupAfterPreviewTimestep(GpuStream stream, int numBlocks, SimulationData const& data)
{
    // compactHeap launches on the default stream and the heap check reads its flag on the host;
    // neither would follow the given stream, so both stay out of here.
    compactPointerArrays(numBlocks, data, stream, _previewRemovedEntries);
    KIVO_LAUNCH_KERNEL(cudaCleanupGrids, numBlocks, 8, stream, data);
}

void GarbageCollectorKernelsService::cleanupAfterDataManipulation(GpuSettings const& gpuSettings, SimulationData const& data)
{
    // Unlike the time-step path this consults no removal flags: all three arrays are copied and
    // exchanged on every call.
    auto numBlocks = gpuSettings.numBlocks;
    auto const& entities = data.entities;
    auto const& spares = data.entitiesForCleanup;
    KIVO_LAUNCH_KERNEL(cudaPreparePointerArraysForCleanup, 1, 1, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaCleanupPointerArray<Energy*>, numBlocks, 8, nullptr, entities.energies, spares.energies);
    KIVO_LAUNCH_KERNEL(cudaCleanupPointerArray<Object*>, numBlocks, 8, nullptr, entities.objects, spares.objects);
    // One warp-sized block keeps the spawning points in order.
    KIVO_LAUNCH_KERNEL(cudaCleanupPointerArray<SpawningPoint*>, 1, 32, nullptr, entities.spawningPoints, spares.spawningPoints);
    // New indices are set from the compacted array, later the objects are remapped through the old
    // order. With points A, B, C in slots 0, 1, 2 and B removed, C moves to slot 1; an object with
    // index 2 finds C in slot 2 of the old array and takes over index 1.
    KIVO_LAUNCH_KERNEL(cudaSetNewSpawningPointIndices, 1, 32, nullptr, spares.spawningPoints);
    KIVO_LAUNCH_KERNEL(cudaSwapPointerArrays, 1, 1, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaSwapSpawningPointArrays, 1, 1, nullptr, data);
    // After the exchange the spare spawning-point array still holds the old order.
    KIVO_LAUNCH_KERNEL(cudaRemapSpawningPointIndices, numBlocks, 8, nullptr, entities.objects, spares.spawningPoints);

    KIVO_LAUNCH_KERNEL(cudaPrepareHeapForCleanup, 1, 1, nullptr, data);
    compactHeap(numBlocks, entities.objects, entities.objects, entities.energies, entities.spawningPoints, spares.heap);
    KIVO_LAUNCH_KERNEL(cudaSwapHeaps, 1, 1, nullptr, data);
}

void GarbageCollectorKernelsService::copyArrays(GpuSettings const& gpuSettings, SimulationData const& data)
{
    auto numBlocks = gpuSettings.numBlocks;
    auto const& entities = data.entities;
    auto const& spares = data.entitiesForCleanup;
    KIVO_LAUNCH_KERNEL(cudaPreparePointerArraysForCleanup, 1, 1, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaCleanupPointerArray<Energy*>, numBlocks, 8, nullptr, entities.energies, spares.energies);
    KIVO_LAUNCH_KERNEL(cudaCleanupPointerArray<Object*>, numBlocks, 8, nullptr, entities.objects, spares.objects);
    KIVO_LAUNCH_KERNEL(cudaCleanupPointerArray<SpawningPoint*>, 1, 32, nullptr, entities.spawningPoints, spares.spawningPoints);
    KIVO_LAUNCH_KERNEL(cudaSetNewSpawningPointIndices, 1, 32, nullptr, spares.spawningPoints);
    // Nothing is exchanged yet, so the old order is still in the current spawning-point array; in
    // cleanupAfterDataManipulation it is in the spare one by the time of the remap.
    KIVO_LAUNCH_KERNEL(cudaRemapSpawningPointIndices, numBlocks, 8, nullptr, spares.objects, entities.spawningPoints);

    KIVO_LAUNCH_KERNEL(cudaPrepareHeapForCleanup, 1, 1, nullptr, data);
    // The current object array still lists the same old objects as the spare one, so the creatures and
    // genomes are reached through it.
    compactHeap(numBlocks, spares.objects, entities.objects, spares.energies, spares.spawningPoints, spares.heap);
}

// Completes copyArrays. The three exchanges belong together: the compacted pointer arrays lead
// into the compacted heap, so switching one without the other would pair pointers with the wrong
// heap.
void GarbageCollectorKernelsService::swapArrays(GpuSettings const& gpuSettings, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaSwapPointerArrays, 1, 1, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaSwapSpawningPointArrays, 1, 1, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaSwapHeaps, 1, 1, nullptr, data);
}

void GarbageCollectorKernelsService::compactPointerArrays(int numBlocks, SimulationData const& data, GpuStream stream, RemovedEntryFlags* removedEntries)
{
    // The flags found here steer both copies and the exchange. If a step removed objects but no
    // energy particle, only the object array is copied and swapped; exchanging the energy array
    // too would put an unfilled spare in its place.
    KIVO_LAUNCH_KERNEL(cudaFindRemovedEntries, numBlocks, 8, stream, data, removedEntries);
    KIVO_LAUNCH_KERNEL(cudaPreparePointerArraysForCleanup, 1, 1, stream, data);
    KIVO_LAUNCH_KERNEL(
        cudaCleanupPointerArrayWithRemovals<Energy*>,
        numBlocks,
        8,
        stream,
        data.entities.energies,
        data.entitiesForCleanup.energies,
        &removedEntries->energies);
    KIVO_LAUNCH_KERNEL(
        cudaCleanupPointerArrayWithRemovals<Object*>, numBlocks, 8, stream, data.entities.objects, data.entitiesForCleanup.objects, &removedEntries->objects);
    // No time-step kernel removes spawning points, so their array stays as it is.
    KIVO_LAUNCH_KERNEL(cudaSwapPointerArraysWithRemovals, 1, 1, stream, data, removedEntries);
}

// Expects cudaPrepareHeapForCleanup to have been launched before, and leaves the exchange of the
// heaps to the caller. Genomes and creatures are reached through an object list that may be the
// same array as objects, so they are handled before the cell steps work on it.
void GarbageCollectorKernelsService::compactHeap(
    int numBlocks,
    Array<Object*> const& objects,
    Array<Object*> const& creatureSourceObjects,
    Array<Energy*> const& energies,
    Array<SpawningPoint*> const& spawningPoints,
    Heap const& newHeap)
{
    KIVO_LAUNCH_KERNEL(cudaCleanupParticles, numBlocks, 8, nullptr, energies, newHeap);
    KIVO_LAUNCH_KERNEL(cudaCleanupSpawningPoints, numBlocks, 8, nullptr, spawningPoints, newHeap);
    KIVO_LAUNCH_KERNEL(cudaPrepareCleanupCreaturesAndGenomes, numBlocks, 8, nullptr, creatureSourceObjects);
    KIVO_LAUNCH_KERNEL(cudaCleanupGenomesStep1, numBlocks, 8, nullptr, creatureSourceObjects, newHeap);
    KIVO_LAUNCH_KERNEL(cudacudaCleanupGenomesStep2, numBlocks, 8, nullptr, creatureSourceObjects, newHeap);
    KIVO_LAUNCH_KERNEL(cudaCleanupCreaturesStep1, numBlocks, 8, nullptr, creatureSourceObjects, newHeap);
    KIVO_LAUNCH_KERNEL(cudaCleanupCreaturesStep2, numBlocks, 8, nullptr, creatureSourceObjects, newHeap);
    KIVO_LAUNCH_KERNEL(cudaCleanupCellsStep1, numBlocks, 8, nullptr, objects, newHeap);
    KIVO_LAUNCH_KERNEL(cudaCleanupCellsStep2, numBlocks, 8, nullptr, objects, newHeap);
    KIVO_LAUNCH_KERNEL(cudaCleanupDependentCellData, numBlocks, 8, nullptr, objects, newHeap);
}
