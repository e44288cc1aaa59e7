#pragma once

#include <cstdint>

#include "Array.cuh"
#include "Base.cuh"
#include "WorldGeometry.cuh"

// Occupied unit cells in bit masks: one 64-bit mask per 8 x 8 tile (tiles reach 24 cells beyond the world
// edge) and a coarse bit per 32 x 32 block.
struct OccupancyGrid
{
    int32_t width;
    int32_t height;
    int32_t numTilesX;
    int32_t numTilesY;
    uint64_t* tiles;
    int32_t numBlocksX;
    int32_t numBlocksY;
    uint32_t* blockBits;

    uint64_t getNumBlockWords() const { return (static_cast<uint64_t>(numBlocksX) * numBlocksY + 31) / 32; }

    void init(int32_t worldWidth, int32_t worldHeight)
    {
        width = worldWidth;
        height = worldHeight;
        numTilesX = (worldWidth + 24) / 8;
        numTilesY = (worldHeight + 24) / 8;
        numBlocksX = (worldWidth + 31) / 32;
        numBlocksY = (worldHeight + 31) / 32;
        auto numTiles = static_cast<uint64_t>(numTilesX) * numTilesY;
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(numTiles, tiles);
        memoryManager.acquireMemory(getNumBlockWords(), blockBits);
        setDeviceMemory(tiles, 0, numTiles * sizeof(uint64_t));
        setDeviceMemory(blockBits, 0, getNumBlockWords() * sizeof(uint32_t));
    }

    void free()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.freeMemory(tiles);
        memoryManager.freeMemory(blockBits);
    }
};

struct SolidGrid
{
    WorldGeometry worldGeometry;
    OccupancyGrid occupancy;
    float* maxReach;  // largest reach of a solid in the current step

    void init(WorldGeometry const& geometry)
    {
        worldGeometry = geometry;
        occupancy.init(geometry.width, geometry.height);
        CudaMemoryManager::getInstance().acquireMemory(1, maxReach);
        setDeviceMemory(maxReach, 0, sizeof(float));
    }

    void free()
    {
        occupancy.free();
        CudaMemoryManager::getInstance().freeMemory(maxReach);
    }
};
