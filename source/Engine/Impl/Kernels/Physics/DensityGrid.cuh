#pragma once

#include <cstdint>

#include "Data/Parameters/ParametersLimits.h"
#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"

// Coarse density maps with one cell per 8 x 8 world units.
struct DensityGrid
{
    int32_t width;
    int32_t height;
    float* energies;                   // energy of the energy particles
    uint64_t* freeCellCounts;          // byte c: free cells of colour c, for colours 0 to 7
    uint64_t* freeCellCountsAndTotal;  // bytes 0 and 1: colours 8 and 9; total from bit 16 on
    // 1 for each row with a cell added to since the row was last cleared: a clear passes over the others,
    // which hold zeros, so that a sparse world does not clear its whole area every step.
    uint8_t* writtenRows;

    static constexpr int CellSize = 8;
    static constexpr uint32_t AllColorsMask = 0x3ff;

    __device__ __inline__ int getNumCells() const { return width * height; }

    // Positions are not wrapped; -1 when the row-major index lies outside the grid.
    __device__ __inline__ int getCellIndex(float2 const& pos) const
    {
        auto index = static_cast<int>(pos.y / CellSize) * width + static_cast<int>(pos.x / CellSize);
        return index >= 0 && index < getNumCells() ? index : -1;
    }

    __device__ __inline__ void clearRow(int row)
    {
        if (writtenRows[row] == 0) {
            return;
        }
        writtenRows[row] = 0;
        auto firstCell = static_cast<int64_t>(row) * width;
        for (int x = 0; x < width; ++x) {
            energies[firstCell + x] = 0;
            freeCellCounts[firstCell + x] = 0;
            freeCellCountsAndTotal[firstCell + x] = 0;
        }
    }

    __device__ __inline__ void addEnergyParticle(float2 const& pos, float energy)
    {
        auto index = getCellIndex(pos);
        if (index != -1) {
            markRowWritten(index);
            atomicAdd(&energies[index], energy);
        }
    }

    // Byte counters are not saturated.
    __device__ __inline__ void addFreeCell(float2 const& pos, int color)
    {
        auto index = getCellIndex(pos);
        if (index == -1) {
            return;
        }
        markRowWritten(index);
        auto c = color % MAX_COLORS;
        if (c < 8) {
            kivoAtomicAdd64(&freeCellCounts[index], 1ull << (8 * c));
            kivoAtomicAdd64(&freeCellCountsAndTotal[index], 65536ull);
        } else {
            kivoAtomicAdd64(&freeCellCountsAndTotal[index], (1ull << (8 * (c - 8))) | 65536ull);
        }
    }

    __device__ __inline__ float getEnergyParticleDensity(float2 const& pos) const
    {
        auto index = getCellIndex(pos);
        return index == -1 ? 0.0f : energies[index] / 64;
    }

    // Free cells of the colours in colorMask (bit c = colour c) per unit area.
    __device__ __inline__ float getFreeCellDensity(float2 const& pos, uint32_t colorMask) const
    {
        auto index = getCellIndex(pos);
        if (index == -1) {
            return 0;
        }
        auto countsAndTotal = freeCellCountsAndTotal[index];
        if ((colorMask & AllColorsMask) == AllColorsMask) {
            return static_cast<float>((countsAndTotal >> 16) & 0xff) / 64;
        }
        auto counts = freeCellCounts[index];
        uint32_t sum = 0;
        for (int c = 0; c < 8; ++c) {
            if ((colorMask >> c) & 1) {
                sum += (counts >> (8 * c)) & 0xff;
            }
        }
        for (int c = 8; c < MAX_COLORS; ++c) {
            if ((colorMask >> c) & 1) {
                sum += (countsAndTotal >> (8 * (c - 8))) & 0xff;
            }
        }
        return static_cast<float>(sum) / 64;
    }

    void init(int32_t worldWidth, int32_t worldHeight)
    {
        width = worldWidth / 8;
        height = worldHeight / 8;
        auto numCells = static_cast<uint64_t>(width) * height;
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(numCells, energies);
        memoryManager.acquireMemory(numCells, freeCellCounts);
        memoryManager.acquireMemory(numCells, freeCellCountsAndTotal);
        memoryManager.acquireMemory(static_cast<uint64_t>(height), writtenRows);
        setDeviceMemory(energies, 0, numCells * sizeof(float));
        setDeviceMemory(freeCellCounts, 0, numCells * sizeof(uint64_t));
        setDeviceMemory(freeCellCountsAndTotal, 0, numCells * sizeof(uint64_t));
        setDeviceMemory(writtenRows, 0, static_cast<uint64_t>(height));
    }

    void free()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.freeMemory(energies);
        memoryManager.freeMemory(freeCellCounts);
        memoryManager.freeMemory(freeCellCountsAndTotal);
        memoryManager.freeMemory(writtenRows);
    }

private:
    // Read first: a write to a marked row would take the cache line from the other workers each time.
    __device__ __inline__ void markRowWritten(int cellIndex)
    {
        auto row = cellIndex / width;
        if (writtenRows[row] == 0) {
            writtenRows[row] = 1;
        }
    }
};
