#pragma once

// The CPU form's copy of the cell lists and records that the same-class scans of one warp read; a CUDA
// build has no use for it.
#ifndef __CUDACC__

#include <cmath>
#include <cstdint>
#include <xmmintrin.h>

#include "CpuNeighborWalk.cuh"
#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "ObjectGrid.cuh"

// The objects of one warp lie close together in the array and so mostly in space, and their scan squares
// overlap: each record near them is read by a hundred scans. The lists of the union of those squares are
// copied once, in list order and cut at CpuNeighborWalk::MaxRecordsPerCell as the walk cuts them, with
// the fields the sums read stored as columns and the reciprocal of each record's density computed once.
// The cells of a row are consecutive in the copy, so the records of the visited cells of a scan row are
// one run of consecutive slots that the sums load four, eight or sixteen at a time without gathering. The
// grid does not change while the fluid kernels run, so the copy stays true. A warp whose objects spread over more than
// MaxCells (or whose lists hold more than MaxRecords) scans the grid itself.
//
// One cache per worker thread (blocks run one at a time on a worker). It remembers the warp that built it,
// and a scan of another warp (fibers of one block may interleave) walks the grid instead.
class CpuCellListCache
{
public:
    static constexpr int MaxCells = 2048;
    static constexpr int MaxRecords = 4 * MaxCells;
    // Slots after the last record, so that a load of sixteen slots from any record stays inside the columns.
    static constexpr int Padding = 15;

    // The records in slot order.
    struct Columns
    {
        alignas(16) int recordIndex[MaxRecords + Padding];
        alignas(16) float posX[MaxRecords + Padding];
        alignas(16) float posY[MaxRecords + Padding];
        alignas(16) float velX[MaxRecords + Padding];
        alignas(16) float velY[MaxRecords + Padding];
        alignas(16) float inverseDensity[MaxRecords + Padding];
        alignas(16) uint32_t type[MaxRecords + Padding];
        alignas(16) int32_t objectLow[MaxRecords + Padding];
        alignas(16) int32_t objectHigh[MaxRecords + Padding];
        alignas(16) int32_t connectionsAndFlags[MaxRecords + Padding];  // numConnections | flags << 8
    };

    static CpuCellListCache& getOfWorker()
    {
        static thread_local CpuCellListCache cache;
        return cache;
    }

    Columns const& getColumns() const { return _columns; }

    // Copies the lists of the cells within radius of the floored positions of objects[first ... last]. A warp
    // without fluid particles keeps the walk: the lists around other objects are short (solids lie a unit
    // apart), and the copy would cost more than it saves.
    __device__ __inline__ void build(ObjectGrid const& grid, LightObject const* records, Array<Object*>& objects, int first, int last, float radius)
    {
        _owner = currentWarp();
        _isValid = false;
        auto hasFluid = false;
        auto box = CpuNeighborWalk::calcCellBox(objects, first, last, [&](Object* object) {
            hasFluid |= object->type == ObjectType_Fluid;
            return true;
        });
        if (box.isEmpty() || !hasFluid) {
            return;
        }
        auto cellRadius = static_cast<int>(ceilf(radius));
        _firstX = box.minX - cellRadius;
        _firstY = box.minY - cellRadius;
        _width = box.maxX - box.minX + 1 + 2 * cellRadius;
        _height = box.maxY - box.minY + 1 + 2 * cellRadius;
        if (static_cast<int64_t>(_width) * _height > MaxCells) {
            return;
        }
        markNeededColumns(objects, first, last, 2 * cellRadius + 1);
        auto numRecords = 0;
        auto cell = 0;
        for (int row = 0; row < _height; ++row) {
            auto rowStart = WorldGeometry::wrapCoordinate(_firstY + row, grid.height) * grid.width;
            for (int column = 0; column < _width; ++column, ++cell) {
                _cellStarts[cell] = numRecords;
                if (_numNeededColumnsBefore[column + 1] == _numNeededColumnsBefore[column]) {
                    continue;
                }
                auto index = grid.cells[rowStart + WorldGeometry::wrapCoordinate(_firstX + column, grid.width)];
                for (int visited = 0; visited < CpuNeighborWalk::MaxRecordsPerCell && index != -1; ++visited) {
                    if (numRecords == MaxRecords) {
                        return;
                    }
                    copyRecord(numRecords++, index, records[index]);
                    index = records[index].next;
                }
            }
        }
        _cellStarts[cell] = numRecords;
        for (int slot = numRecords; slot < numRecords + Padding; ++slot) {
            copyRecord(slot, numRecords > 0 ? _columns.recordIndex[0] : 0, numRecords > 0 ? records[_columns.recordIndex[0]] : LightObject{});
        }
        _isValid = true;
    }

    // Whether the scan square around pos with the radius is copied for this warp.
    __device__ __inline__ bool covers(float2 const& pos, float radius) const
    {
        auto cellRadius = static_cast<int>(ceilf(radius));
        auto side = 2 * cellRadius + 1;
        auto firstX = floorInt(pos.x) - cellRadius;
        auto firstY = floorInt(pos.y) - cellRadius;
        if (!_isValid || _owner != currentWarp() || firstX < _firstX || firstY < _firstY || firstX + side > _firstX + _width
            || firstY + side > _firstY + _height) {
            return false;
        }
        auto column = firstX - _firstX;
        return _numNeededColumnsBefore[column + side] - _numNeededColumnsBefore[column] == side;
    }

    // visitRun(firstSlot, endSlot) for the records of the cells that CpuNeighborWalk::forEachCell visits, in
    // its order, one run per row of consecutive visited cells. Only for a square that covers() holds for.
    // The visited cells of a row are found as a bit mask first: a branch per cell would be mispredicted
    // at both ends of every row. The squared distances along x are the same for every row.
    template <typename RunVisitor>
    __device__ __inline__ void forEachRun(float2 const& pos, float radius, RunVisitor const& visitRun) const
    {
        auto cellRadius = static_cast<int>(ceilf(radius));
        auto side = 2 * cellRadius + 1;
        auto firstX = floorInt(pos.x) - cellRadius;
        auto firstY = floorInt(pos.y) - cellRadius;
        alignas(16) float dxSquared[MaxMaskedSide + 1];
        for (int row = 0; row < side; ++row) {
            auto y = firstY + row;
            auto dy = distanceToGridCell(pos.y, y);
            auto rowCells = _cellStarts + (y - _firstY) * _width + (firstX - _firstX);
            if (side > MaxMaskedSide) {
                forEachRunOfRow(pos.x, firstX, side, dy, radius, rowCells, visitRun);
                continue;
            }
            if (row == 0) {
                for (int column = 0; column < side; ++column) {
                    auto dx = distanceToGridCell(pos.x, firstX + column);
                    dxSquared[column] = dx * dx;
                }
                // The columns after the square fill the last four lanes and are never visited.
                for (int column = side; column % 4 != 0; ++column) {
                    dxSquared[column] = INFINITY;
                }
            }
            // Four columns at a time: not (dx^2 + dy^2 > radius^2), exactly the comparison of the walk.
            uint64_t visited = 0;
            auto const dySquared = _mm_set1_ps(dy * dy);
            auto const radiusSquared = _mm_set1_ps(radius * radius);
            for (int column = 0; column < side; column += 4) {
                auto isVisited = _mm_cmpngt_ps(_mm_add_ps(_mm_load_ps(dxSquared + column), dySquared), radiusSquared);
                visited |= static_cast<uint64_t>(_mm_movemask_ps(isVisited)) << column;
            }
            while (visited != 0) {
                auto start = __builtin_ctzll(visited);
                auto length = __builtin_ctzll(~(visited >> start));
                if (rowCells[start] < rowCells[start + length]) {
                    visitRun(rowCells[start], rowCells[start + length]);
                }
                visited &= ~(((uint64_t{1} << length) - 1) << start);
            }
        }
    }

private:
    static constexpr int MaxMaskedSide = 63;

    template <typename RunVisitor>
    __device__ __inline__ static void forEachRunOfRow(float x, int firstX, int side, float dy, float radius, int const* rowCells, RunVisitor const& visitRun)
    {
        auto runStart = -1;
        for (int column = 0; column <= side; ++column) {
            auto isVisited = false;
            if (column < side) {
                auto dx = distanceToGridCell(x, firstX + column);
                isVisited = !(dx * dx + dy * dy > radius * radius);
            }
            if (isVisited && runStart == -1) {
                runStart = column;
            } else if (!isVisited && runStart != -1) {
                if (rowCells[runStart] < rowCells[column]) {
                    visitRun(rowCells[runStart], rowCells[column]);
                }
                runStart = -1;
            }
        }
    }

    __device__ __inline__ static uint64_t currentWarp() { return (static_cast<uint64_t>(blockIdx.x) << 32) | (threadIdx.x / 32); }

    // Only the columns that a scan square of an object reaches are copied: a warp whose objects end one
    // row of a block and begin the next has a wide bounding box with a gap in between.
    __device__ __inline__ void markNeededColumns(Array<Object*>& objects, int first, int last, int side)
    {
        for (int column = 0; column <= _width; ++column) {
            _numNeededColumnsBefore[column] = 0;
        }
        auto cellRadius = side / 2;
        for (int index = first; index <= last; ++index) {
            if (auto object = objects.at(index)) {
                auto column = floorInt(object->pos.x) - cellRadius - _firstX;
                ++_numNeededColumnsBefore[column];
                --_numNeededColumnsBefore[column + side];
            }
        }
        // First the number of squares reaching each column, then the number of needed columns before each.
        auto numSquares = 0;
        auto numNeeded = 0;
        for (int column = 0; column <= _width; ++column) {
            numSquares += _numNeededColumnsBefore[column];
            _numNeededColumnsBefore[column] = numNeeded;
            numNeeded += numSquares > 0 ? 1 : 0;
        }
    }

    __device__ __inline__ void copyRecord(int slot, int recordIndex, LightObject const& record)
    {
        auto objectBits = reinterpret_cast<uintptr_t>(record.object);
        _columns.recordIndex[slot] = recordIndex;
        _columns.posX[slot] = record.pos.x;
        _columns.posY[slot] = record.pos.y;
        _columns.velX[slot] = record.vel.x;
        _columns.velY[slot] = record.vel.y;
        _columns.inverseDensity[slot] = 1.0f / record.density;
        _columns.type[slot] = record.type;
        _columns.objectLow[slot] = static_cast<int32_t>(objectBits);
        _columns.objectHigh[slot] = static_cast<int32_t>(objectBits >> 32);
        _columns.connectionsAndFlags[slot] = record.numConnections | (record.flags << 8);
    }

    uint64_t _owner = 0;
    bool _isValid = false;
    int _firstX = 0;
    int _firstY = 0;
    int _width = 0;
    int _height = 0;
    int _cellStarts[MaxCells + 1];
    int _numNeededColumnsBefore[MaxCells + 2];
    Columns _columns;
};

#endif
