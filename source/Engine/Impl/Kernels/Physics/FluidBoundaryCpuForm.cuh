#pragma once

#include "CpuNeighborWalk.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "FluidNeighborScan.cuh"
#include "ObjectGrid.cuh"

// The neighbour scan of the single-thread form of the fluid-boundary forces. Only non-fluid records take
// part, and inside a fluid most cells hold none, yet the scan walks about 170 records per particle to find
// that out. The particles of one warp lie close together in the array, and so mostly in space: their scan
// squares overlap. A small cache remembers which cells hold no non-fluid record within their first
// MaxRecordsPerCell, and the scan skips those without walking them. The grid does not change while the
// kernel runs (it only adds forces), so what the cache remembers stays true. Before that, the union of
// the scan squares of all of a warp's particles is checked once: inside a fluid it mostly holds no
// non-fluid record at all, and then no particle of the warp needs a scan.
class FluidBoundaryCpuForm
{
public:
    // A warp's particles span a few hundred cells (about 1,700 where they cover two rows of a block of
    // fluid); beyond this the check costs more than it saves.
    static constexpr int MaxCheckedCells = 2048;

    // Cells by a hash of their index, one cell per slot; a slot keeps the last cell that was looked up.
    class NonFluidCellCache
    {
    public:
        // Cleared at the first look-up: most warps of a world without fluid never need it.
        __device__ __inline__ bool holdsNonFluid(ObjectGrid const& grid, LightObject const* records, int cellIndex)
        {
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
            for (int x = minX - cellRadius; x <= maxX + cellRadius; ++x) {
                if (cache.holdsNonFluid(grid, records, rowStart + WorldGeometry::wrapCoordinate(x, grid.width))) {
                    return false;
                }
            }
        }
        return true;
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
