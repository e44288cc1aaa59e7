#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/WarpForm.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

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

    // Cells this close to the left or top edge are mirrored beyond the right or bottom edge, so that area
    // queries reaching up to this far past an edge can read unwrapped tiles.
    static constexpr int MirrorMargin = 16;

    __host__ __device__ __inline__ uint64_t getNumBlockWords() const { return (static_cast<uint64_t>(numBlocksX) * numBlocksY + 31) / 32; }

    // x, y in margin-extended coordinates (0 ... size + 23).
    __device__ __inline__ bool isSet(int x, int y) const { return (tiles[tileIndex(x, y)] & bitOf(x, y)) != 0; }

    __device__ __inline__ void set(int x, int y)
    {
        setBit(x, y);
        if (x <= MirrorMargin) {
            setBit(x + width, y);
        }
        if (y <= MirrorMargin) {
            setBit(x, y + height);
        }
        if (x <= MirrorMargin && y <= MirrorMargin) {
            setBit(x + width, y + height);
        }
    }

    // Whether any cell of x1 ... x2 times y1 ... y2 (margin-extended coordinates, inclusive) is set.
    __device__ __inline__ bool isAnySet(int x1, int x2, int y1, int y2) const
    {
        for (int tileY = y1 / 8; tileY <= y2 / 8; ++tileY) {
            auto rowFrom = max(y1, tileY * 8) - tileY * 8;
            auto rowTo = min(y2, tileY * 8 + 7) - tileY * 8;
            uint64_t rowMask = 0;
            for (int row = rowFrom; row <= rowTo; ++row) {
                rowMask |= 0xffull << (row * 8);
            }
            for (int tileX = x1 / 8; tileX <= x2 / 8; ++tileX) {
                auto columnFrom = max(x1, tileX * 8) - tileX * 8;
                auto columnTo = min(x2, tileX * 8 + 7) - tileX * 8;
                uint64_t columnBits = ((1ull << (columnTo + 1)) - 1) & ~((1ull << columnFrom) - 1);
                auto columnMask = columnBits * 0x0101010101010101ull;
                if ((tiles[static_cast<uint64_t>(tileY) * numTilesX + tileX] & rowMask & columnMask) != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // Marks the coarse blocks of the nine cells around x, y.
    __device__ __inline__ void markBlocksNear(int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                auto bit = blockBitIndex(WorldGeometry::wrapCoordinate(x + dx, width), WorldGeometry::wrapCoordinate(y + dy, height));
                auto mask = 1u << (bit % 32);
                if ((blockBits[bit / 32] & mask) == 0) {
                    kivoAtomicOr32(&blockBits[bit / 32], mask);
                }
            }
        }
    }

    // Whether a solid lies in or next to the 32 x 32 block of the (wrapped) cell.
    __device__ __inline__ bool isAnySetNearBlockOf(int x, int y) const
    {
        auto bit = blockBitIndex(WorldGeometry::wrapCoordinate(x, width), WorldGeometry::wrapCoordinate(y, height));
        return (blockBits[bit / 32] & (1u << (bit % 32))) != 0;
    }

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

private:
    __device__ __inline__ uint64_t tileIndex(int x, int y) const { return static_cast<uint64_t>(y / 8) * numTilesX + x / 8; }
    __device__ __inline__ uint64_t bitOf(int x, int y) const { return 1ull << ((y % 8) * 8 + (x % 8)); }
    __device__ __inline__ int blockBitIndex(int x, int y) const { return (y / 32) * numBlocksX + x / 32; }

    __device__ __inline__ void setBit(int x, int y)
    {
        auto& tile = tiles[tileIndex(x, y)];
        auto bit = bitOf(x, y);
        if ((tile & bit) == 0) {
            kivoAtomicOr64(&tile, bit);
        }
    }
};

struct SolidGrid
{
    WorldGeometry worldGeometry;
    OccupancyGrid occupancy;
    float* maxReach;  // largest reach of a solid in the current step
    // 1 when a static solid with connections was inserted in the current step: without one there is no wall
    // for moving objects to bounce off, and they skip the trace of their move.
    uint32_t* hasStaticWallSolid;

    __device__ __inline__ bool hasSolid(int x, int y) const
    {
        return occupancy.isSet(WorldGeometry::wrapCoordinate(x, worldGeometry.width), WorldGeometry::wrapCoordinate(y, worldGeometry.height));
    }

    // Cells x1 ... x2 times y1 ... y2 (inclusive, at most 17 cells per side, may reach past the edges).
    __device__ __inline__ bool hasSolid(int x1, int x2, int y1, int y2) const
    {
        auto wrappedX1 = WorldGeometry::wrapCoordinate(x1, worldGeometry.width);
        auto wrappedY1 = WorldGeometry::wrapCoordinate(y1, worldGeometry.height);
        return occupancy.isAnySet(wrappedX1, wrappedX1 + (x2 - x1), wrappedY1, wrappedY1 + (y2 - y1));
    }

    __device__ __inline__ bool hasSolid(float2 const& pos, float radius) const
    {
        return hasSolid(floorInt(pos.x - radius), floorInt(pos.x + radius), floorInt(pos.y - radius), floorInt(pos.y + radius));
    }

    __device__ __inline__ bool hasSolidNearBlockOf(float2 const& pos) const { return occupancy.isAnySetNearBlockOf(floorInt(pos.x), floorInt(pos.y)); }

    // How far from its cell a solid may reach in this step, with room for rounding.
    __device__ __inline__ bool hasStaticWalls() const { return *hasStaticWallSolid != 0; }

    __device__ __inline__ float calcSolidSearchRadius() const { return *maxReach + 0.5f + 0.4f * cudaSimulationParameters.timestepSize.baseValue; }

    // Inserts the block's share of the solids; every thread of the block must call it. In the single-thread
    // form lane 0 inserts for its warp, as in the object grid; the marks and the reach do not depend on the
    // order of insertion. Inlined, since in that form most lanes only pass through.
    template <WarpForm Form = DefaultWarpForm>
    __device__ __forceinline__ void set_block(Array<Object*>& objects, PartitionData const& blockPartition)
    {
        if constexpr (Form == WarpForm::SingleThread) {
            if (threadIdx.x % 32 != 0) {
                return;
            }
        }
        auto threadPartition = Form == WarpForm::Lanes ? calcThreadBlockPartition(blockPartition.numElements)
                                                       : calcWarpShareOfThreadBlockPartition(blockPartition.numElements);
        for (int offset = threadPartition.startIndex; offset <= threadPartition.endIndex; ++offset) {
            auto object = objects.at(blockPartition.startIndex + offset);
            if (!object || object->type != ObjectType_Solid) {
                continue;
            }
            insert(object);
        }
    }

    __device__ __inline__ void insert(Object* solid)
    {
        auto x = WorldGeometry::wrapCoordinate(floorInt(solid->pos.x), worldGeometry.width);
        auto y = WorldGeometry::wrapCoordinate(floorInt(solid->pos.y), worldGeometry.height);
        occupancy.set(x, y);
        occupancy.markBlocksNear(x, y);
        updateMaxReach(solid);
        if (solid->isStatic() && solid->numConnections > 0) {
            atomicExch(hasStaticWallSolid, 1u);
        }
    }

    __device__ __inline__ void updateMaxReach(Object* solid)
    {
        float longestConnection = 0;
        for (int i = 0; i < solid->numConnections; ++i) {
            auto length = worldGeometry.getDistance(solid->pos, solid->connections[i].object->pos);
            longestConnection = fmaxf(longestConnection, length);
        }
        auto reach = CudaMath::length(solid->vel) * cudaSimulationParameters.timestepSize.baseValue + longestConnection / 2;
        kivoAtomicMax(maxReach, reach);
    }

    void init(WorldGeometry const& geometry)
    {
        worldGeometry = geometry;
        occupancy.init(geometry.width, geometry.height);
        CudaMemoryManager::getInstance().acquireMemory(1, maxReach);
        setDeviceMemory(maxReach, 0, sizeof(float));
        CudaMemoryManager::getInstance().acquireMemory(1, hasStaticWallSolid);
        setDeviceMemory(hasStaticWallSolid, 0, sizeof(uint32_t));
    }

    void free()
    {
        occupancy.free();
        CudaMemoryManager::getInstance().freeMemory(maxReach);
        CudaMemoryManager::getInstance().freeMemory(hasStaticWallSolid);
    }
};
