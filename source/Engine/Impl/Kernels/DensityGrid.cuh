#pragma once

#include <cstdint>

#include "Array.cuh"
#include "Base.cuh"

// Coarse density maps with one cell per 8 x 8 world units.
struct DensityGrid
{
    int32_t width;
    int32_t height;
    float* energies;  // energy of the energy particles
    uint64_t* freeCellCounts;  // byte c: free cells of colour c, for colours 0 to 7
    uint64_t* freeCellCountsAndTotal;  // bytes 0 and 1: colours 8 and 9; total from bit 16 on

    void init(int32_t worldWidth, int32_t worldHeight)
    {
        width = worldWidth / 8;
        height = worldHeight / 8;
        auto numCells = static_cast<uint64_t>(width) * height;
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(numCells, energies);
        memoryManager.acquireMemory(numCells, freeCellCounts);
        memoryManager.acquireMemory(numCells, freeCellCountsAndTotal);
        setDeviceMemory(energies, 0, numCells * sizeof(float));
        setDeviceMemory(freeCellCounts, 0, numCells * sizeof(uint64_t));
        setDeviceMemory(freeCellCountsAndTotal, 0, numCells * sizeof(uint64_t));
    }

    void free()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.freeMemory(energies);
        memoryManager.freeMemory(freeCellCounts);
        memoryManager.freeMemory(freeCellCountsAndTotal);
    }
};
