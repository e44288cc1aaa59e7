/*
 * Carries hand-built transfer objects from host vectors into device memory for the duration of a
 * test. A test fills HostTOs, where records refer to each other by index and to variable-sized
 * data by byte offset into the heap. DeviceTOs uploads the lot in its constructor and owns the
 * device arrays until its destructor frees them, so it has to outlive the kernels that use the
 * result of get().
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"

// Transfer objects assembled on the host for a test and uploaded into a device block.
struct HostTOs
{
    std::vector<ObjectTO> objects;
    std::vector<EnergyTO> energies;
    std::vector<SpawningPointTO> spawningPoints;
    std::vector<CreatureTO> creatures;
    std::vector<GenomeTO> genomes;
    std::vector<GeneTO> genes;
    std::vector<NodeTO> nodes;
    std::vector<uint8_t> heap;

    // Appends the bytes at an offset that is a multiple of 8 and returns the offset.
    uint64_t addToHeap(void const* source, uint64_t size)
    {
        // Rounds up to the next multiple of 8: a heap of 13 bytes gives (13 + 7) / 8 * 8 = 16. An
        // offset is handed out rather than a pointer, because a later resize may move the vector.
        auto offset = (heap.size() + 7) / 8 * 8;
        heap.resize(offset + size);
        std::memcpy(heap.data() + offset, source, size);
        return offset;
    }
};

class DeviceTOs
{
public:
    explicit DeviceTOs(HostTOs const& host)
    {
        upload(host.objects, _to.numObjects, _to.objects);
        upload(host.energies, _to.numEnergies, _to.energies);
        upload(host.spawningPoints, _to.numSpawningPoints, _to.spawningPoints);
        upload(host.creatures, _to.numCreatures, _to.creatures);
        upload(host.genomes, _to.numGenomes, _to.genomes);
        upload(host.genes, _to.numGenes, _to.genes);
        upload(host.nodes, _to.numNodes, _to.nodes);
        upload(host.heap, _to.heapSize, _to.heap);
    }

    ~DeviceTOs()
    {
        auto& manager = CudaMemoryManager::getInstance();
        for (auto* count :
             {&_to.numObjects, &_to.numEnergies, &_to.numSpawningPoints, &_to.numCreatures, &_to.numGenomes, &_to.numGenes, &_to.numNodes, &_to.heapSize}) {
            manager.freeMemory(*count);
        }
        manager.freeMemory(_to.objects);
        manager.freeMemory(_to.energies);
        manager.freeMemory(_to.spawningPoints);
        manager.freeMemory(_to.creatures);
        manager.freeMemory(_to.genomes);
        manager.freeMemory(_to.genes);
        manager.freeMemory(_to.nodes);
        manager.freeMemory(_to.heap);
    }

    // A copy would hold the same device pointers, and both destructors would free them.
    DeviceTOs(DeviceTOs const&) = delete;
    DeviceTOs& operator=(DeviceTOs const&) = delete;

    TOs const& get() const { return _to; }

    template <typename T>
    static T read(T const* array, uint64_t index)
    {
        return readDeviceValue(array + index);
    }

private:
    template <typename T>
    static void upload(std::vector<T> const& records, uint64_t*& count, T*& array)
    {
        auto& manager = CudaMemoryManager::getInstance();
        // The count lives in device memory as well, in an allocation of its own.
        manager.acquireMemory(1, count);
        writeDeviceValue(count, static_cast<uint64_t>(records.size()));
        // An empty list still gets room for one record, so that the kernel sees a real address and
        // the destructor can free every array alike. The count of 0 says that the record is not
        // filled.
        manager.acquireMemory(records.empty() ? 1 : records.size(), array);
        if (!records.empty()) {
            copyHostToDevice(array, records.data(), sizeof(T) * records.size());
        }
    }

    TOs _to{};
};
