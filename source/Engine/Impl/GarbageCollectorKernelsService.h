#pragma once

#include <mutex>

#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Entities/RemovedEntryFlags.cuh"
#include "GpuRuntime/GpuRuntime.h"
#include "GpuRuntime/GpuSettings.h"

// Compacts the world's pointer arrays and heap after time steps and data changes. Used only by the thread
// that owns the GPU.
class GarbageCollectorKernelsService
{
public:
    static GarbageCollectorKernelsService& get();

    void init();
    void shutdown();

    // Grid cleanup and pointer compaction; heap compaction only when the heap is more than half full.
    void cleanupAfterTimestep(GpuSettings const& gpuSettings, SimulationData const& data);

    // Enqueued on the stream without synchronisation so that a graph can record it; never compacts the heap.
    void cleanupAfterPreviewTimestep(GpuStream stream, int numBlocks, SimulationData const& data);

    // Compacts all three arrays (remapping spawning-point indices) and the heap.
    void cleanupAfterDataManipulation(GpuSettings const& gpuSettings, SimulationData const& data);

    // Fills the spares with a compacted copy of the world without exchanging them; used while arrays grow.
    void copyArrays(GpuSettings const& gpuSettings, SimulationData const& data);
    void swapArrays(GpuSettings const& gpuSettings, SimulationData const& data);

private:
    GarbageCollectorKernelsService() = default;

    // Copies only the arrays in which the step removed an entity.
    void compactPointerArrays(int numBlocks, SimulationData const& data, GpuStream stream, RemovedEntryFlags* removedEntries);
    void compactHeap(
        int numBlocks,
        Array<Object*> const& objects,
        Array<Object*> const& creatureSourceObjects,
        Array<Energy*> const& energies,
        Array<SpawningPoint*> const& spawningPoints,
        Heap const& newHeap);

    bool* _cleanupNeeded = nullptr;  // device flag
    // Device flags of the world's steps and of the preview's, which a graph replays on a stream of its own.
    RemovedEntryFlags* _removedEntries = nullptr;
    RemovedEntryFlags* _previewRemovedEntries = nullptr;
};
