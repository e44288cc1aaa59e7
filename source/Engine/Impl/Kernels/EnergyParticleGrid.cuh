#pragma once

#include <cstdint>

#include "Array.cuh"
#include "Base.cuh"
#include "WorldGeometry.cuh"

struct Energy;

// At most one energy particle per integer position.
struct EnergyParticleGrid
{
    WorldGeometry worldGeometry;
    int32_t width;
    int32_t height;
    Energy** cells;  // null = empty
    Array<int32_t> touchedCells;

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

    void resize(uint64_t energyCapacity) { touchedCells.resize(energyCapacity); }

    void free()
    {
        CudaMemoryManager::getInstance().freeMemory(cells);
        touchedCells.free();
    }
};
