#pragma once

#include <cmath>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "ObjectGrid.cuh"
#include "WrappedScanCells.cuh"

// Neighbour walks over the object grid. Each grid cell offers only its first 10 records, in list order,
// so a crowded cell hides its surplus objects from these walks.
class ObjectGridWalk
{
public:
    // Rows outer, columns inner; objects within radius whose detached flag equals the given one. A world
    // narrower or lower than the square is walked over its cells once each (WrappedScanAxis), in every walk
    // below.
    template <typename Func>
    __device__ __inline__ static void executeForEach(ObjectGrid& grid, float2 const& pos, float radius, bool detached, Func const& func)
    {
        auto square = getSquare(grid, pos, static_cast<int>(ceilf(radius)));
        for (int row = 0; row < square.rows.count; ++row) {
            for (int column = 0; column < square.columns.count; ++column) {
                visitCell(grid, square.columns.first + column, square.rows.first + row, pos, radius, detached, func);
            }
        }
    }

    // The same cells spread over the threads of the block; every thread of the block calls it.
    template <typename Func>
    __device__ __inline__ static void executeForEach_block(ObjectGrid& grid, float2 const& pos, float radius, bool detached, Func const& func)
    {
        auto square = getSquare(grid, pos, static_cast<int>(ceilf(radius)));
        auto numColumns = square.columns.count;
        for (int k = threadIdx.x; k < numColumns * square.rows.count; k += blockDim.x) {
            visitCell(grid, square.columns.first + k % numColumns, square.rows.first + k / numColumns, pos, radius, detached, func);
        }
    }

    // Cells that may hold objects with innerRadius < distance <= outerRadius, rows spread over the threads;
    // cells wholly inside the inner circle are skipped. The caller filters by distance and flags.
    template <typename Func>
    __device__ __inline__ static void executeForEachInRing_block(ObjectGrid& grid, float2 const& pos, float innerRadius, float outerRadius, Func const& func)
    {
        auto m = static_cast<int>(ceilf(outerRadius)) + 1;
        auto x = floorInt(pos.x);
        auto y = floorInt(pos.y);
        auto square = getSquare(grid, pos, m);
        if (square.columns.isCut || square.rows.isCut) {
            // The cut square holds not the nearest copy of each cell: none is skipped.
            for (int row = static_cast<int>(threadIdx.x); row < square.rows.count; row += blockDim.x) {
                for (int column = 0; column < square.columns.count; ++column) {
                    forEachRecord(grid, square.columns.first + column, square.rows.first + row, [&](LightObject const& record) { func(record.object); });
                }
            }
            return;
        }
        for (int dy = -m + static_cast<int>(threadIdx.x); dy <= m; dy += blockDim.x) {
            auto a = abs(dy);
            auto outerRow = static_cast<float>(max(a - 1, 0));
            auto w = static_cast<int>(ceilf(sqrtf(fmaxf(outerRadius * outerRadius - outerRow * outerRow, 0.0f)))) + 1;
            auto innerRow = static_cast<float>(a + 1);
            auto v = innerRadius > innerRow ? static_cast<int>(floorf(sqrtf(innerRadius * innerRadius - innerRow * innerRow))) - 1 : -1;
            for (int dx = -w; dx <= w; ++dx) {
                if (abs(dx) <= v) {
                    continue;
                }
                forEachRecord(grid, x + dx, y + dy, [&](LightObject const& record) { func(record.object); });
            }
        }
    }

    // Every object of the grid cell, the whole list.
    template <typename Func>
    __device__ __inline__ static void executeForEachInCell(ObjectGrid& grid, int x, int y, Func const& func)
    {
        auto index = grid.getFirstIndex(x, y);
        while (index != -1) {
            auto& record = grid.records.at(index);
            func(record.object);
            index = record.next;
        }
    }

private:
    static constexpr int MaxRecordsPerCell = 10;

    struct Square
    {
        WrappedScanAxis columns;
        WrappedScanAxis rows;
    };

    // The (2 cellRadius + 1)^2 cells around the position's cell, cut to the world.
    __device__ __inline__ static Square getSquare(ObjectGrid const& grid, float2 const& pos, int cellRadius)
    {
        auto side = 2 * cellRadius + 1;
        return {WrappedScanAxis(floorInt(pos.x) - cellRadius, side, grid.width), WrappedScanAxis(floorInt(pos.y) - cellRadius, side, grid.height)};
    }

    template <typename Func>
    __device__ __inline__ static void forEachRecord(ObjectGrid& grid, int x, int y, Func const& func)
    {
        auto index = grid.getFirstIndex(x, y);
        for (int visited = 0; index != -1 && visited < MaxRecordsPerCell; ++visited) {
            auto& record = grid.records.at(index);
            func(record);
            index = record.next;
        }
    }

    template <typename Func>
    __device__ __inline__ static void visitCell(ObjectGrid& grid, int x, int y, float2 const& pos, float radius, bool detached, Func const& func)
    {
        forEachRecord(grid, x, y, [&](LightObject const& record) {
            auto object = record.object;
            if (object->detached() != detached) {
                return;
            }
            if (grid.worldGeometry.getDistance(object->pos, pos) <= radius) {
                func(object);
            }
        });
    }
};
