#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/ArrayResizeBatch.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "Engine/Impl/Kernels/Energy/Energy.cuh"

// At most one energy particle per integer position.
struct EnergyParticleGrid
{
    WorldGeometry worldGeometry;
    int32_t width;
    int32_t height;
    Energy** cells;  // null = empty
    Array<int32_t> touchedCells;

    __device__ __inline__ int getCellIndex(float2 const& pos) const
    {
        return WorldGeometry::wrapCoordinate(floorInt(pos.y), height) * width + WorldGeometry::wrapCoordinate(floorInt(pos.x), width);
    }

    __device__ __inline__ Energy* get(float2 const& pos) const { return cells[getCellIndex(pos)]; }

    // Stores the block's share of the particles by plain writes: of particles sharing a cell one remains.
    // Each thread reserves touched-list entries for its own range (no barrier, as in ObjectGrid::set_block).
    __device__ __inline__ void set_block(Array<Energy*>& energies, PartitionData const& blockPartition)
    {
        auto threadPartition = calcThreadBlockPartition(blockPartition.numElements);
        auto touchedRange = touchedCells.getSubArray(threadPartition.numElements);
        for (int offset = 0; offset < threadPartition.numElements; ++offset) {
            auto particle = energies.at(blockPartition.startIndex + threadPartition.startIndex + offset);
            if (!particle) {
                touchedRange[offset] = 0;
                continue;
            }
            auto cellIndex = getCellIndex(particle->pos);
            cells[cellIndex] = particle;
            touchedRange[offset] = cellIndex;
        }
    }

    void init(WorldGeometry const& geometry)
    {
        worldGeometry = geometry;
        width = geometry.width;
        height = geometry.height;
        auto numCells = static_cast<uint64_t>(width) * height;
        CudaMemoryManager::getInstance().acquireMemory(numCells, cells);
        setDeviceMemory(cells, 0, numCells * sizeof(Energy*));
        touchedCells.init();
    }

    void resize(ArrayResizeBatch& batch, uint64_t energyCapacity) { batch.add(touchedCells, energyCapacity); }

    void free()
    {
        CudaMemoryManager::getInstance().freeMemory(cells);
        touchedCells.free();
    }
};
