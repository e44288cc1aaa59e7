#pragma once

#include "CpuNeighborWalk.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "FluidNeighborScan.cuh"
#include "ObjectGrid.cuh"

// The neighbour scan of the single-thread form of the fluid-boundary forces. Only non-fluid records take
// part, and inside a fluid most cells hold none, yet the scan walks about 170 records per particle to find
// that out. The grid marks the cells into which a non-fluid object was inserted, and the scan skips the
// unmarked ones without walking them. A marked cell may still hold no non-fluid record within its first
// MaxRecordsPerCell (its list can drop records), so it is walked; the particles of one warp lie close
// together in the array, and so mostly in space, and a small cache remembers the marked cells already
// walked. The grid does not change while the kernel runs (it only adds forces), so what the cache
// remembers stays true. Before that, the union of the scan squares of all of a warp's particles is checked
// once: inside a fluid it mostly holds no non-fluid record at all, and then no particle of the warp needs
// a scan.
class FluidBoundaryCpuForm
{
public:
    // A warp's particles span a few hundred cells (about 1,700 where they cover two rows of a block of
    // fluid, more as the fluid spreads). The marks of a row are checked many at a time, so even a much
    // larger union costs less than the scans it saves; beyond this the particles are far apart, and each
    // one's scan is cheaper.
    static constexpr int MaxCheckedCells = 1 << 16;

    // Cells by a hash of their index, one cell per slot; a slot keeps the last cell that was looked up.
    class NonFluidCellCache
    {
    public:
        // Cleared at the first look-up of a marked cell: most warps never need it.
        __device__ __inline__ bool holdsNonFluid(ObjectGrid const& grid, LightObject const* records, int cellIndex)
        {
            if (!grid.mayHoldNonFluid(cellIndex)) {
                return false;
            }
            if (!_isCleared) {
                for (auto& cell : _cells) {
                    cell = -1;
                }
                _isCleared = true;
            }
            auto slot = (static_cast<unsigned int>(cellIndex) * 2654435761u) >> (32 - SlotBits);
            if (_cells[slot] != cellIndex) {
                auto found = false;
                CpuNeighborWalk::forEachRecordOfCell(
                    grid, records, cellIndex, [&](int recordIndex) { found |= records[recordIndex].type != ObjectType_Fluid; });
                _cells[slot] = cellIndex;
                _holdsNonFluid[slot] = found;
            }
            return _holdsNonFluid[slot];
        }

    private:
        static constexpr int SlotBits = 9;

        bool _isCleared = false;
        int _cells[1 << SlotBits];
        bool _holdsNonFluid[1 << SlotBits];
    };

    struct NoCellCache
    {};

    // Whether no scan of the fluid particles objects[first ... last] can meet a non-fluid record: no cell
    // of the union of their scan squares holds one. That union is small when the particles lie close
    // together, as they mostly do; a larger one is not checked.
    __device__ __inline__ static bool
    isFreeOfBoundaryObjects(SimulationData& data, NonFluidCellCache& cache, Array<Object*>& objects, int first, int last, float radius)
    {
        auto box = CpuNeighborWalk::calcCellBox(objects, first, last, [](Object* object) { return object->type == ObjectType_Fluid; });
        if (box.isEmpty()) {
            return true;
        }
        auto const [minX, maxX, minY, maxY] = box;
        auto cellRadius = static_cast<int>(ceilf(radius));
        auto width = maxX - minX + 1 + 2 * cellRadius;
        auto height = maxY - minY + 1 + 2 * cellRadius;
        if (width * height > MaxCheckedCells) {
            return false;
        }
        auto const& grid = data.objectGrid;
        auto records = data.objectGrid.getRecords();
        for (int y = minY - cellRadius; y <= maxY + cellRadius; ++y) {
            auto rowStart = WorldGeometry::wrapCoordinate(y, grid.height) * grid.width;
            if (!mayRowHoldNonFluid(grid, rowStart, minX - cellRadius, maxX + cellRadius)) {
                continue;
            }
            for (int x = minX - cellRadius; x <= maxX + cellRadius; ++x) {
                if (cache.holdsNonFluid(grid, records, rowStart + WorldGeometry::wrapCoordinate(x, grid.width))) {
                    return false;
                }
            }
        }
        return true;
    }

    // Whether a cell of the row from firstX to lastX (both unwrapped) is marked.
    __device__ __inline__ static bool mayRowHoldNonFluid(ObjectGrid const& grid, int rowStart, int firstX, int lastX)
    {
        if (lastX - firstX + 1 >= grid.width) {
            return grid.mayHoldNonFluid(rowStart, grid.width);
        }
        auto first = WorldGeometry::wrapCoordinate(firstX, grid.width);
        auto last = WorldGeometry::wrapCoordinate(lastX, grid.width);
        if (first <= last) {
            return grid.mayHoldNonFluid(rowStart + first, last - first + 1);
        }
        return grid.mayHoldNonFluid(rowStart + first, grid.width - first) || grid.mayHoldNonFluid(rowStart, last + 1);
    }

    // Calls visit(record, recordIndex, geometry) in scan order for each non-fluid record that passes test,
    // as FluidNeighborScan::forEachNeighbor does.
    template <typename Test, typename Visitor>
    __device__ __inline__ static void
    forEachNonFluidNeighbor(SimulationData& data, NonFluidCellCache& cache, float2 const& pos, float radius, Test const& test, Visitor const& visit)
    {
        auto const& grid = data.objectGrid;
        auto records = data.objectGrid.getRecords();
        CpuNeighborWalk::forEachCell(grid, pos, radius, [&](int cellIndex) {
            if (!cache.holdsNonFluid(grid, records, cellIndex)) {
                return;
            }
            CpuNeighborWalk::forEachRecordOfCell(grid, records, cellIndex, [&](int recordIndex) {
                auto const& record = records[recordIndex];
                NeighborGeometry geometry;
                if (record.type != ObjectType_Fluid && test(record, geometry)) {
                    visit(record, recordIndex, geometry);
                }
            });
        });
    }
};
