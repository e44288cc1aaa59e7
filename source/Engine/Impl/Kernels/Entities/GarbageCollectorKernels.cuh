#pragma once

// The kernels of garbage collection. Included only by GarbageCollectorKernelsService.cpp.
//
// Compaction copies into the spare arrays and the spare heap of SimulationData and exchanges them with the
// current ones. While the old heap is still intact, the old copy of a moved entity carries the forwarding
// value: an object's tag, a creature's or genome's tag (claim protocol) and a spawning point's newIndex.

#include <cstring>
#include <type_traits>

#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/WarpForm.cuh"
#include "RemovedEntryFlags.cuh"

namespace GarbageCollectorDetail
{
    // Creature and genome slots: not yet copied / copy in progress / otherwise the offset of the copy.
    constexpr uint64_t NotCopied = VALUE_NOT_SET_UINT64;
    constexpr uint64_t CopyInProgress = 0;

    __device__ __inline__ bool isCellWithCreature(Object const* object)
    {
        return object->type == ObjectType_Cell && object->getCell().creature != nullptr;
    }

    // Size 0 leaves the field as it is.
    template <typename T>
    __device__ __inline__ void copyAndAssignNewHeapData(T*& field, uint64_t sizeBytes, Heap& heap)
    {
        if (sizeBytes == 0) {
            return;
        }
        auto copy = heap.getRawSubArray(sizeBytes);
        memcpy(copy, field, sizeBytes);
        field = reinterpret_cast<T*>(copy);
    }

    __device__ __inline__ Genome* copyGenomeToHeap(Genome const* genome, Heap& heap)
    {
        auto copy = heap.getTypedSubArray<Genome>(1);
        *copy = *genome;
        if (genome->numGenes == 0) {
            copy->genes = nullptr;
            return copy;
        }
        copy->genes = heap.getTypedSubArray<Gene>(genome->numGenes);
        for (int g = 0; g < genome->numGenes; ++g) {
            auto& gene = copy->genes[g];
            gene = genome->genes[g];
            if (gene.numNodes == 0) {
                gene.nodes = nullptr;
                continue;
            }
            auto nodes = heap.getTypedSubArray<Node>(gene.numNodes);
            for (int n = 0; n < gene.numNodes; ++n) {
                nodes[n] = gene.nodes[n];
                if (nodes[n].cellType == CellType_Memory) {
                    auto& memory = nodes[n].cellTypeData.memory;
                    copyAndAssignNewHeapData(memory.signalEntries, memory.numSignalEntries * sizeof(SignalEntryGenome), heap);
                }
            }
            gene.nodes = nodes;
        }
        return copy;
    }

    template <typename T>
    __device__ __inline__ int countEntries(Array<T>& source, PartitionData const& blockPartition)
    {
        int count = 0;
        for (int index = blockPartition.startIndex; index <= blockPartition.endIndex; ++index) {
            if (source.at(index)) {
                ++count;
            }
        }
        return count;
    }

    template <typename T>
    __device__ __inline__ bool hasClearedEntry(Array<T>& entries, PartitionData const& blockPartition)
    {
        auto cleared = false;
        for (int index = blockPartition.startIndex; index <= blockPartition.endIndex; ++index) {
            cleared |= entries.at(index) == nullptr;
        }
        return cleared;
    }

    template <typename T>
    __device__ __inline__ void copyEntries(Array<T>& source, PartitionData const& blockPartition, T* targetRange)
    {
        for (int index = blockPartition.startIndex; index <= blockPartition.endIndex; ++index) {
            if (auto entry = source.at(index)) {
                *targetRange++ = entry;
            }
        }
    }

    template <typename T>
    __device__ __inline__ void compactBlockRangeByFirstThread(Array<T>& source, Array<T>& target, PartitionData const& blockPartition)
    {
        if (threadIdx.x != 0) {
            return;
        }
        if (auto count = countEntries(source, blockPartition)) {
            copyEntries(source, blockPartition, target.getSubArray(count));
        }
    }

#ifndef __CUDACC__
    template <typename T>
    uint64_t countEntriesOfBlock(void* source, unsigned int block)
    {
        auto& array = *static_cast<Array<T>*>(source);
        return countEntries(array, calcPartition(array.getNumEntries(), static_cast<int>(block), static_cast<int>(gridDim.x)));
    }

    // The CPU form: the first thread of a block places its survivors where they go when the blocks run in
    // index order, so the array keeps its order whatever order the workers run the blocks in. In the order
    // of reservations, the blocks of eight workers would lie interleaved, and from step to step the objects
    // would move further from their neighbours in memory. The target is empty at the start (it is reset
    // before every compaction).
    template <typename T>
    __device__ __inline__ void compactBlockRangeInBlockOrder(Array<T>& source, Array<T>& target, PartitionData const& blockPartition)
    {
        if (threadIdx.x != 0) {
            return;
        }
        // A block without survivors has nothing to place; the blocks after it work out its count of zero
        // themselves if they need it.
        auto const count = countEntries(source, blockPartition);
        if (count == 0) {
            return;
        }
        auto const offset = GpuRuntimeDevice::exclusiveBlockPrefix(count, &countEntriesOfBlock<T>, &source);
        copyEntries(source, blockPartition, target.getSubArrayAt(offset, count));
    }
#endif

    // Contiguous ranges per block and per thread with a block-wide prefix over the survivors: the array keeps
    // its order within a block and blocks lie in the order of their reservations, so neighbouring objects stay
    // neighbours in memory from step to step (the fluid neighbour walk depends on that locality). A block with
    // only a few entries lets its first thread do them alone and skips the barriers; the condition is the same
    // for every thread of the block. The CPU form, where barriers cost a fiber switch per thread, always lets
    // the first thread work, and places the ranges in block order.
    template <typename T>
    __device__ __inline__ void compactPointers(Array<T>& source, Array<T>& target)
    {
        constexpr int MaxBlockSize = 1024;
        constexpr int MaxEntriesForFirstThread = 64;
        __shared__ int threadCounts[MaxBlockSize];
        __shared__ T* blockTarget;

        auto blockPartition = calcBlockPartition(source.getNumEntries());
#ifndef __CUDACC__
        if constexpr (DefaultWarpForm == WarpForm::SingleThread) {
            compactBlockRangeInBlockOrder(source, target, blockPartition);
            return;
        }
#endif
        if (blockPartition.numElements <= MaxEntriesForFirstThread) {
            compactBlockRangeByFirstThread(source, target, blockPartition);
            return;
        }
        auto threadPartition = calcThreadBlockPartition(blockPartition.numElements);
        int count = 0;
        for (int offset = threadPartition.startIndex; offset <= threadPartition.endIndex; ++offset) {
            if (source.at(blockPartition.startIndex + offset)) {
                ++count;
            }
        }
        threadCounts[threadIdx.x] = count;
        __syncthreads();

        if (threadIdx.x == 0) {
            int sum = 0;
            for (unsigned int thread = 0; thread < blockDim.x; ++thread) {
                auto threadCount = threadCounts[thread];
                threadCounts[thread] = sum;
                sum += threadCount;
            }
            blockTarget = target.getSubArray(sum);
        }
        __syncthreads();

        auto position = threadCounts[threadIdx.x];
        for (int offset = threadPartition.startIndex; offset <= threadPartition.endIndex; ++offset) {
            if (auto entry = source.at(blockPartition.startIndex + offset)) {
                blockTarget[position++] = entry;
            }
        }
    }

    // One heap reservation per thread for all the records it moves; a moved object forwards to its copy.
    template <typename T>
    __device__ __inline__ void moveRecords(Array<T*>& array, Heap& newHeap)
    {
        auto partition = calcSystemThreadPartition(array.getNumEntries());
        int count = 0;
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (array.at(index)) {
                ++count;
            }
        }
        auto copies = newHeap.template getTypedSubArray<T>(count);
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto& entry = array.at(index);
            if (!entry) {
                continue;
            }
            *copies = *entry;
            if constexpr (std::is_same_v<T, Object>) {
                entry->tag = reinterpret_cast<uint8_t*>(copies) - newHeap.getBase();
            }
            entry = copies++;
        }
    }
}

__global__ void cudaPreparePointerArraysForCleanup(SharedKernelArgument<SimulationData> data)
{
    data.entitiesForCleanup.energies.reset();
    data.entitiesForCleanup.objects.reset();
    data.entitiesForCleanup.spawningPoints.reset();
}

template <typename T>
__global__ void cudaCleanupPointerArray(Array<T> source, Array<T> target)
{
    // A block past the entries has no survivors to place, and the prefix of the blocks before it does not ask.
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(source.getNumEntries()))) {
        return;
    }
    GarbageCollectorDetail::compactPointers(source, target);
}

__global__ void cudaSwapPointerArrays(SharedKernelArgument<SimulationData> data)
{
    data.entities.energies.swapContent(data.entitiesForCleanup.energies);
    data.entities.objects.swapContent(data.entitiesForCleanup.objects);
}

// A time step removes an entity by clearing its entry; in most steps nothing is removed, and the compaction
// of an array without a cleared entry would copy it unchanged. The flags are 0 before the search and again
// after the exchange.
__global__ void cudaFindRemovedEntries(SharedKernelArgument<SimulationData> data, RemovedEntryFlags* flags)
{
    auto& entities = data.entities;
    auto const numObjects = entities.objects.getNumEntries();
    auto const numEnergies = entities.energies.getNumEntries();
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(max(numObjects, numEnergies)))) {
        return;
    }
    if (threadIdx.x != 0) {
        return;
    }
    if (GarbageCollectorDetail::hasClearedEntry(entities.objects, calcBlockPartition(numObjects)) && flags->objects == 0) {
        flags->objects = 1;
    }
    if (GarbageCollectorDetail::hasClearedEntry(entities.energies, calcBlockPartition(numEnergies)) && flags->energies == 0) {
        flags->energies = 1;
    }
}

template <typename T>
__global__ void cudaCleanupPointerArrayWithRemovals(Array<T> source, Array<T> target, uint32_t const* hasRemovedEntries)
{
    if (endsThisAndLaterBlocks(*hasRemovedEntries == 0 || isBlockPastBlockPartition(source.getNumEntries()))) {
        return;
    }
    GarbageCollectorDetail::compactPointers(source, target);
}

__global__ void cudaSwapPointerArraysWithRemovals(SharedKernelArgument<SimulationData> data, RemovedEntryFlags* flags)
{
    if (flags->energies != 0) {
        data.entities.energies.swapContent(data.entitiesForCleanup.energies);
    }
    if (flags->objects != 0) {
        data.entities.objects.swapContent(data.entitiesForCleanup.objects);
    }
    *flags = {};
}

__global__ void cudaSwapSpawningPointArrays(SharedKernelArgument<SimulationData> data)
{
    data.entities.spawningPoints.swapContent(data.entitiesForCleanup.spawningPoints);
}

__global__ void cudaSetNewSpawningPointIndices(Array<SpawningPoint*> spawningPoints)
{
    auto partition = calcSystemThreadPartition(spawningPoints.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        spawningPoints.at(index)->newIndex = index;
    }
}

__global__ void cudaRemapSpawningPointIndices(Array<Object*> objects, Array<SpawningPoint*> oldSpawningPoints)
{
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (!object || object->type != ObjectType_Cell || !object->getCell().hasConstructor) {
            continue;
        }
        auto& constructor = object->getCell().constructor;
        if (!constructor.hasSpawningPoint()) {
            continue;
        }
        auto oldIndex = constructor.spawningPointIndex;
        if (oldIndex < static_cast<uint32_t>(oldSpawningPoints.getNumEntries()) && oldSpawningPoints.at(oldIndex)) {
            constructor.spawningPointIndex = static_cast<uint32_t>(oldSpawningPoints.at(oldIndex)->newIndex);
        } else {
            constructor.spawningPointIndex = SPAWNING_POINT_INDEX_LOST;
        }
    }
}

__global__ void cudaCheckIfCleanupIsNecessary(SharedKernelArgument<SimulationData> data, bool* result)
{
    auto const& heap = data.entities.heap;
    *result = static_cast<float>(heap.getNumBytes()) > 0.5f * static_cast<float>(heap.getCapacity());
}

__global__ void cudaPrepareHeapForCleanup(SharedKernelArgument<SimulationData> data)
{
    data.entitiesForCleanup.heap.reset();
}

__global__ void cudaCleanupParticles(Array<Energy*> energies, Heap newHeap)
{
    GarbageCollectorDetail::moveRecords(energies, newHeap);
}

__global__ void cudaCleanupSpawningPoints(Array<SpawningPoint*> spawningPoints, Heap newHeap)
{
    auto partition = calcSystemThreadPartition(spawningPoints.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto& entry = spawningPoints.at(index);
        auto copy = newHeap.getTypedSubArray<SpawningPoint>(1);
        *copy = *entry;
        copy->genomes = copy->genomeCapacity != 0 ? newHeap.getTypedSubArray<SpawningPointGenome>(copy->genomeCapacity) : nullptr;
        for (int i = 0; i < entry->numGenomes; ++i) {
            auto const& listed = entry->genomes[i];
            copy->genomes[i] = SpawningPointGenome{GarbageCollectorDetail::copyGenomeToHeap(listed.genome, newHeap), listed.lineageId, listed.generation};
        }
        entry = copy;
    }
}

__global__ void cudaPrepareCleanupCreaturesAndGenomes(Array<Object*> objects)
{
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (!GarbageCollectorDetail::isCellWithCreature(object)) {
            continue;
        }
        auto creature = object->getCell().creature;
        creature->tag = GarbageCollectorDetail::NotCopied;
        creature->genome->tag = GarbageCollectorDetail::NotCopied;
    }
}

// Exactly one thread copies a shared genome; the others either skip while it copies or put back the offset.
__global__ void cudaCleanupGenomesStep1(Array<Object*> objects, Heap newHeap)
{
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (!GarbageCollectorDetail::isCellWithCreature(object)) {
            continue;
        }
        auto genome = object->getCell().creature->genome;
        auto old = kivoAtomicExch64(&genome->tag, GarbageCollectorDetail::CopyInProgress);
        if (old == GarbageCollectorDetail::NotCopied) {
            auto copy = GarbageCollectorDetail::copyGenomeToHeap(genome, newHeap);
            uint64_t offset = reinterpret_cast<uint8_t*>(copy) - newHeap.getBase();
            copy->tag = offset;
            kivoAtomicExch64(&genome->tag, offset);
        } else if (old != GarbageCollectorDetail::CopyInProgress) {
            kivoAtomicExch64(&genome->tag, old);
        }
    }
}

// The copy's own slot holds its offset, so cells reaching an already updated creature write the same value.
__global__ void cudacudaCleanupGenomesStep2(Array<Object*> objects, Heap newHeap)
{
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (!GarbageCollectorDetail::isCellWithCreature(object)) {
            continue;
        }
        auto creature = object->getCell().creature;
        creature->genome = newHeap.atType<Genome>(creature->genome->tag);
    }
}

__global__ void cudaCleanupCreaturesStep1(Array<Object*> objects, Heap newHeap)
{
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (!GarbageCollectorDetail::isCellWithCreature(object)) {
            continue;
        }
        auto creature = object->getCell().creature;
        auto old = kivoAtomicExch64(&creature->tag, GarbageCollectorDetail::CopyInProgress);
        if (old == GarbageCollectorDetail::NotCopied) {
            auto copy = newHeap.getTypedSubArray<Creature>(1);
            *copy = *creature;
            // The copy holds exactly its detections: a larger capacity would let the sensor write past the
            // copied block.
            copy->detectionCapacity = copy->numDetections;
            if (copy->numDetections != 0) {
                GarbageCollectorDetail::copyAndAssignNewHeapData(
                    copy->detections, static_cast<uint64_t>(copy->numDetections) * sizeof(SensorDetection), newHeap);
            } else {
                copy->detections = nullptr;
            }
            kivoAtomicExch64(&creature->tag, static_cast<uint64_t>(reinterpret_cast<uint8_t*>(copy) - newHeap.getBase()));
        } else if (old != GarbageCollectorDetail::CopyInProgress) {
            kivoAtomicExch64(&creature->tag, old);
        }
    }
}

__global__ void cudaCleanupCreaturesStep2(Array<Object*> objects, Heap newHeap)
{
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (!GarbageCollectorDetail::isCellWithCreature(object)) {
            continue;
        }
        auto& cell = object->getCell();
        cell.creature = newHeap.atType<Creature>(cell.creature->tag);
    }
}

__global__ void cudaCleanupCellsStep1(Array<Object*> objects, Heap newHeap)
{
    GarbageCollectorDetail::moveRecords(objects, newHeap);
}

__global__ void cudaCleanupCellsStep2(Array<Object*> objects, Heap newHeap)
{
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        for (int i = 0; i < object->numConnections; ++i) {
            auto& connection = object->connections[i];
            connection.object = newHeap.atType<Object>(connection.object->tag);
        }
        if (object->type == ObjectType_Cell && object->getCell().hasConstructor) {
            object->getCell().constructor.offspringCreature = nullptr;
        }
    }
}

__global__ void cudaCleanupDependentCellData(Array<Object*> objects, Heap newHeap)
{
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (object->type != ObjectType_Cell) {
            continue;
        }
        auto& cell = object->getCell();
        if (cell.neuralNetwork) {
            GarbageCollectorDetail::copyAndAssignNewHeapData(cell.neuralNetwork, sizeof(NeuralNet), newHeap);
        }
        if (cell.cellType == CellType_Memory) {
            auto& memory = cell.cellTypeData.memory;
            GarbageCollectorDetail::copyAndAssignNewHeapData(memory.signalEntries, memory.numSignalEntries * sizeof(SignalEntry), newHeap);
        }
    }
}

__global__ void cudaSwapHeaps(SharedKernelArgument<SimulationData> data)
{
    data.entities.heap.swapContent(data.entitiesForCleanup.heap);
}

// Resets only what the step touched, except the occupancy bits, which are cleared completely. The object
// grid's cells by the block partition of the insertion: a cell's line then mostly stays with the worker that
// fills it again in the next step, and the atomic claim of its head finds the line in its own cache.
__global__ void cudaCleanupGrids(SharedKernelArgument<SimulationData> data)
{
    auto& objectGrid = data.objectGrid;
    auto blockPartition = calcBlockPartition(objectGrid.touchedCells.getNumEntries());
    auto threadPartition = calcThreadBlockPartition(blockPartition.numElements);
    for (int offset = threadPartition.startIndex; offset <= threadPartition.endIndex; ++offset) {
        objectGrid.clearCell(objectGrid.touchedCells.at(blockPartition.startIndex + offset));
    }

    auto& energyGrid = data.energyParticleGrid;
    auto energyPartition = calcSystemThreadPartition(energyGrid.touchedCells.getNumEntries());
    for (int index = energyPartition.startIndex; index <= energyPartition.endIndex; index += energyPartition.stride) {
        energyGrid.cells[energyGrid.touchedCells.at(index)] = nullptr;
    }

    auto& occupancy = data.solidGrid.occupancy;
    auto numTiles = occupancy.numTilesX * occupancy.numTilesY;
    auto tilePartition = calcSystemThreadPartition(numTiles);
    for (int index = tilePartition.startIndex; index <= tilePartition.endIndex; index += tilePartition.stride) {
        occupancy.tiles[index] = 0;
    }
    auto blockWordPartition = calcSystemThreadPartition(static_cast<int>(occupancy.getNumBlockWords()));
    for (int index = blockWordPartition.startIndex; index <= blockWordPartition.endIndex; index += blockWordPartition.stride) {
        occupancy.blockBits[index] = 0;
    }
    if (blockIdx.x == 0 && threadIdx.x == 0) {
        *data.solidGrid.maxReach = 0;
        *data.solidGrid.hasStaticWallSolid = 0;
    }
}
