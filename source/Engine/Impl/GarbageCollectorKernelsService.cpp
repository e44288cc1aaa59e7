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
    launchKernel<cudaCleanupGrids>("cudaCleanupGrids", numBlocks, 8, nullptr, data);
    compactPointerArrays(numBlocks, data, nullptr, _removedEntries);

    launchKernel<cudaCheckIfCleanupIsNecessary>("cudaCheckIfCleanupIsNecessary", 1, 1, nullptr, data, _cleanupNeeded);
    checkForCudaError(GpuRuntime::synchronizeDevice());
    if (!readDeviceValue(_cleanupNeeded)) {
        return;
    }
    launchKernel<cudaPrepareHeapForCleanup>("cudaPrepareHeapForCleanup", 1, 1, nullptr, data);
    auto const& entities = data.entities;
    compactHeap(numBlocks, entities.objects, entities.objects, entities.energies, entities.spawningPoints, data.entitiesForCleanup.heap);
    launchKernel<cudaSwapHeaps>("cudaSwapHeaps", 1, 1, nullptr, data);
}

void GarbageCollectorKernelsService::cleanupAfterPreviewTimestep(GpuStream stream, int numBlocks, SimulationData const& data)
{
    compactPointerArrays(numBlocks, data, stream, _previewRemovedEntries);
    launchKernel<cudaCleanupGrids>("cudaCleanupGrids", numBlocks, 8, stream, data);
}

void GarbageCollectorKernelsService::cleanupAfterDataManipulation(GpuSettings const& gpuSettings, SimulationData const& data)
{
    auto numBlocks = gpuSettings.numBlocks;
    auto const& entities = data.entities;
    auto const& spares = data.entitiesForCleanup;
    launchKernel<cudaPreparePointerArraysForCleanup>("cudaPreparePointerArraysForCleanup", 1, 1, nullptr, data);
    launchKernel<cudaCleanupPointerArray<Energy*>>("cudaCleanupPointerArray", numBlocks, 8, nullptr, entities.energies, spares.energies);
    launchKernel<cudaCleanupPointerArray<Object*>>("cudaCleanupPointerArray", numBlocks, 8, nullptr, entities.objects, spares.objects);
    // One warp-sized block keeps the spawning points in order.
    launchKernel<cudaCleanupPointerArray<SpawningPoint*>>("cudaCleanupPointerArray", 1, 32, nullptr, entities.spawningPoints, spares.spawningPoints);
    launchKernel<cudaSetNewSpawningPointIndices>("cudaSetNewSpawningPointIndices", 1, 32, nullptr, spares.spawningPoints);
    launchKernel<cudaSwapPointerArrays>("cudaSwapPointerArrays", 1, 1, nullptr, data);
    launchKernel<cudaSwapSpawningPointArrays>("cudaSwapSpawningPointArrays", 1, 1, nullptr, data);
    // After the exchange the spare spawning-point array still holds the old order.
    launchKernel<cudaRemapSpawningPointIndices>("cudaRemapSpawningPointIndices", numBlocks, 8, nullptr, entities.objects, spares.spawningPoints);

    launchKernel<cudaPrepareHeapForCleanup>("cudaPrepareHeapForCleanup", 1, 1, nullptr, data);
    compactHeap(numBlocks, entities.objects, entities.objects, entities.energies, entities.spawningPoints, spares.heap);
    launchKernel<cudaSwapHeaps>("cudaSwapHeaps", 1, 1, nullptr, data);
}

void GarbageCollectorKernelsService::copyArrays(GpuSettings const& gpuSettings, SimulationData const& data)
{
    auto numBlocks = gpuSettings.numBlocks;
    auto const& entities = data.entities;
    auto const& spares = data.entitiesForCleanup;
    launchKernel<cudaPreparePointerArraysForCleanup>("cudaPreparePointerArraysForCleanup", 1, 1, nullptr, data);
    launchKernel<cudaCleanupPointerArray<Energy*>>("cudaCleanupPointerArray", numBlocks, 8, nullptr, entities.energies, spares.energies);
    launchKernel<cudaCleanupPointerArray<Object*>>("cudaCleanupPointerArray", numBlocks, 8, nullptr, entities.objects, spares.objects);
    launchKernel<cudaCleanupPointerArray<SpawningPoint*>>("cudaCleanupPointerArray", 1, 32, nullptr, entities.spawningPoints, spares.spawningPoints);
    launchKernel<cudaSetNewSpawningPointIndices>("cudaSetNewSpawningPointIndices", 1, 32, nullptr, spares.spawningPoints);
    launchKernel<cudaRemapSpawningPointIndices>("cudaRemapSpawningPointIndices", numBlocks, 8, nullptr, spares.objects, entities.spawningPoints);

    launchKernel<cudaPrepareHeapForCleanup>("cudaPrepareHeapForCleanup", 1, 1, nullptr, data);
    // The current object array still lists the same old objects as the spare one, so the creatures and
    // genomes are reached through it.
    compactHeap(numBlocks, spares.objects, entities.objects, spares.energies, spares.spawningPoints, spares.heap);
}

void GarbageCollectorKernelsService::swapArrays(GpuSettings const& gpuSettings, SimulationData const& data)
{
    launchKernel<cudaSwapPointerArrays>("cudaSwapPointerArrays", 1, 1, nullptr, data);
    launchKernel<cudaSwapSpawningPointArrays>("cudaSwapSpawningPointArrays", 1, 1, nullptr, data);
    launchKernel<cudaSwapHeaps>("cudaSwapHeaps", 1, 1, nullptr, data);
}

void GarbageCollectorKernelsService::compactPointerArrays(int numBlocks, SimulationData const& data, GpuStream stream, RemovedEntryFlags* removedEntries)
{
    launchKernel<cudaFindRemovedEntries>("cudaFindRemovedEntries", numBlocks, 8, stream, data, removedEntries);
    launchKernel<cudaPreparePointerArraysForCleanup>("cudaPreparePointerArraysForCleanup", 1, 1, stream, data);
    launchKernel<cudaCleanupPointerArrayWithRemovals<Energy*>>(
        "cudaCleanupPointerArray", numBlocks, 8, stream, data.entities.energies, data.entitiesForCleanup.energies, &removedEntries->energies);
    launchKernel<cudaCleanupPointerArrayWithRemovals<Object*>>(
        "cudaCleanupPointerArray", numBlocks, 8, stream, data.entities.objects, data.entitiesForCleanup.objects, &removedEntries->objects);
    // No time-step kernel removes spawning points, so their array stays as it is.
    launchKernel<cudaSwapPointerArraysWithRemovals>("cudaSwapPointerArrays", 1, 1, stream, data, removedEntries);
}

void GarbageCollectorKernelsService::compactHeap(
    int numBlocks,
    Array<Object*> const& objects,
    Array<Object*> const& creatureSourceObjects,
    Array<Energy*> const& energies,
    Array<SpawningPoint*> const& spawningPoints,
    Heap const& newHeap)
{
    launchKernel<cudaCleanupParticles>("cudaCleanupParticles", numBlocks, 8, nullptr, energies, newHeap);
    launchKernel<cudaCleanupSpawningPoints>("cudaCleanupSpawningPoints", numBlocks, 8, nullptr, spawningPoints, newHeap);
    launchKernel<cudaPrepareCleanupCreaturesAndGenomes>("cudaPrepareCleanupCreaturesAndGenomes", numBlocks, 8, nullptr, creatureSourceObjects);
    launchKernel<cudaCleanupGenomesStep1>("cudaCleanupGenomesStep1", numBlocks, 8, nullptr, creatureSourceObjects, newHeap);
    launchKernel<cudacudaCleanupGenomesStep2>("cudacudaCleanupGenomesStep2", numBlocks, 8, nullptr, creatureSourceObjects, newHeap);
    launchKernel<cudaCleanupCreaturesStep1>("cudaCleanupCreaturesStep1", numBlocks, 8, nullptr, creatureSourceObjects, newHeap);
    launchKernel<cudaCleanupCreaturesStep2>("cudaCleanupCreaturesStep2", numBlocks, 8, nullptr, creatureSourceObjects, newHeap);
    launchKernel<cudaCleanupCellsStep1>("cudaCleanupCellsStep1", numBlocks, 8, nullptr, objects, newHeap);
    launchKernel<cudaCleanupCellsStep2>("cudaCleanupCellsStep2", numBlocks, 8, nullptr, objects, newHeap);
    launchKernel<cudaCleanupDependentCellData>("cudaCleanupDependentCellData", numBlocks, 8, nullptr, objects, newHeap);
}
