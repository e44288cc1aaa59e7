#pragma once

#include <cmath>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "ObjectGrid.cuh"

// Neighbour walks over the object grid. Each grid cell offers only its first 10 records, in list order,
// so a crowded cell hides its surplus objects from these walks.
class ObjectGridWalk
{
public:
    // Rows outer, columns inner; objects within radius whose detached flag equals the given one.
    template <typename Func>
    __device__ __inline__ static void executeForEach(ObjectGrid& grid, float2 const& pos, float radius, bool detached, Func const& func)
    {
        auto n = static_cast<int>(ceilf(radius));
        auto x = floorInt(pos.x);
        auto y = floorInt(pos.y);
        for (int dy = -n; dy <= n; ++dy) {
            for (int dx = -n; dx <= n; ++dx) {
                visitCell(grid, x + dx, y + dy, pos, radius, detached, func);
            }
        }
    }

    // The same cells spread over the threads of the block; every thread of the block calls it.
    template <typename Func>
    __device__ __inline__ static void executeForEach_block(ObjectGrid& grid, float2 const& pos, float radius, bool detached, Func const& func)
    {
        auto n = static_cast<int>(ceilf(radius));
        auto x = floorInt(pos.x);
        auto y = floorInt(pos.y);
        auto side = 2 * n + 1;
        for (int k = threadIdx.x; k < side * side; k += blockDim.x) {
            visitCell(grid, x + k % side - n, y + k / side - n, pos, radius, detached, func);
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
