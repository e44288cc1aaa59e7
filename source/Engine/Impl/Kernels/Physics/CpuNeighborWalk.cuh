#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "ObjectGrid.cuh"
#include "WrappedScanCells.cuh"

// The distance from a coordinate to the nearest point of a unit grid cell along one axis. Plain comparisons:
// the host compiler turns fminf and fmaxf into library calls in the hot scan loops.
__device__ __inline__ float distanceToGridCell(float coordinate, int cell)
{
    auto low = toFloat(cell);
    auto high = toFloat(cell + 1);
    auto nearest = coordinate < low ? low : (coordinate > high ? high : coordinate);
    return coordinate - nearest;
}

// The neighbour scans of the single-thread form of the fluid kernels. The scan square around a position
// holds (2 ceil(radius) + 1)^2 unit cells, visited in row order; cells whose nearest point is farther than
// the radius are left out, and at most MaxRecordsPerCell records of each cell's list are visited. A world
// narrower or lower than the square cuts it to the world's cells.
class CpuNeighborWalk
{
public:
    static constexpr int MaxRecordsPerCell = ObjectGrid::MaxScannedRecordsPerCell;
    static constexpr int Capacity = 64;

    // visitCell(cellIndex) for each cell of the square that is not left out; in a world narrower or lower than
    // the square, each world cell once (WrappedScanAxis).
    template <typename CellVisitor>
    __device__ __inline__ static void forEachCell(ObjectGrid const& grid, float2 const& pos, float radius, CellVisitor const& visitCell)
    {
        auto cellRadius = static_cast<int>(ceilf(radius));
        auto side = 2 * cellRadius + 1;
        WrappedScanAxis columns(floorInt(pos.x) - cellRadius, side, grid.width);
        WrappedScanAxis rows(floorInt(pos.y) - cellRadius, side, grid.height);
        if (columns.isCut || rows.isCut) {
            forEachCellOfSquare<true>(grid, pos, radius, columns, rows, visitCell);
        } else {
            forEachCellOfSquare<false>(grid, pos, radius, columns, rows, visitCell);
        }
    }

    // visitRecord(recordIndex) for the records of a cell in list order.
    template <typename RecordVisitor>
    __device__ __inline__ static void forEachRecordOfCell(ObjectGrid const& grid, LightObject const* records, int cellIndex, RecordVisitor const& visitRecord)
    {
        auto index = grid.cells[cellIndex];
        for (int visited = 0; visited < MaxRecordsPerCell && index != -1; ++visited) {
            visitRecord(index);
            index = records[index].next;
        }
    }

    // The smallest box of unit cells that holds the floored positions of the objects[first ... last] for
    // which include(object) holds; empty if none does.
    struct CellBox
    {
        int minX = 0;
        int maxX = -1;
        int minY = 0;
        int maxY = -1;

        __device__ __inline__ bool isEmpty() const { return maxX < minX; }
    };

    template <typename Include>
    __device__ __inline__ static CellBox calcCellBox(Array<Object*>& objects, int first, int last, Include const& include)
    {
        CellBox result;
        for (int index = first; index <= last; ++index) {
            objects.prefetchForLaterStep(index, last, ObjectRecordPart::Light);
            auto object = objects.at(index);
            if (!object || !include(object)) {
                continue;
            }
            auto x = floorInt(object->pos.x);
            auto y = floorInt(object->pos.y);
            if (result.isEmpty()) {
                result = {x, x, y, y};
            } else {
                result = {min(result.minX, x), max(result.maxX, x), min(result.minY, y), max(result.maxY, y)};
            }
        }
        return result;
    }

    // Collects the record indices of the square in scan order and hands them to consume(recordIndices,
    // count) in runs, so that the consumer can evaluate several records at once; every run but the last
    // holds a multiple of GroupSize entries.
    template <int GroupSize, typename Consumer>
    __device__ __inline__ static void collect(ObjectGrid const& grid, LightObject const* records, float2 const& pos, float radius, Consumer const& consume)
    {
        int buffer[Capacity];
        int count = 0;
        forEachCell(grid, pos, radius, [&](int cellIndex) {
            if (count > Capacity - MaxRecordsPerCell) {
                auto numConsumed = count - count % GroupSize;
                consume(buffer, numConsumed);
                for (int i = numConsumed; i < count; ++i) {
                    buffer[i - numConsumed] = buffer[i];
                }
                count -= numConsumed;
            }
            forEachRecordOfCell(grid, records, cellIndex, [&](int recordIndex) { buffer[count++] = recordIndex; });
        });
        consume(buffer, count);
    }

private:
    // MayBeCut false leaves the hot loop of a world larger than the square without the checks of a cut axis.
    template <bool MayBeCut, typename CellVisitor>
    __device__ __inline__ static void forEachCellOfSquare(
        ObjectGrid const& grid,
        float2 const& pos,
        float radius,
        WrappedScanAxis const& columns,
        WrappedScanAxis const& rows,
        CellVisitor const& visitCell)
    {
        for (int row = 0; row < rows.count; ++row) {
            auto y = rows.first + row;
            auto dy = MayBeCut && rows.isCut ? 0.0f : distanceToGridCell(pos.y, y);
            auto rowStart = WorldGeometry::wrapCoordinate(y, grid.height) * grid.width;
            for (int column = 0; column < columns.count; ++column) {
                auto x = columns.first + column;
                auto dx = MayBeCut && columns.isCut ? 0.0f : distanceToGridCell(pos.x, x);
                if (dx * dx + dy * dy > radius * radius) {
                    continue;
                }
                visitCell(rowStart + WorldGeometry::wrapCoordinate(x, grid.width));
            }
        }
    }
};
