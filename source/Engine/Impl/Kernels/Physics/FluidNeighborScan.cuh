#pragma once

#include "CpuNeighborWalk.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/WarpForm.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "ObjectGrid.cuh"
#include "WrappedScanCells.cuh"

// Where a neighbour record lies as seen from the scanning object.
struct NeighborGeometry
{
    float2 displacement;  // object position - record position, shortest periodic
    float distance;
    float effectiveDistance;
};

// The scan of the object grid around a position: the square of (2 ceil(radius) + 1)^2 unit cells centred on
// the position's cell, cells whose nearest point is farther than the radius skipped, at most
// MaxRecordsPerCell records of each cell's list; a world narrower or lower than the square cuts it to the
// world's cells, each met once (WrappedScanAxis). The test of a record should reject cheaply first what is
// rejected most often.
class FluidNeighborScan
{
public:
    static constexpr int MaxRecordsPerCell = CpuNeighborWalk::MaxRecordsPerCell;

    // Calls visit(record, recordIndex, geometry) for each record for which test(record, geometry) holds,
    // where test fills in the geometry; cells in row order, records in list order (per lane in the lanes
    // form).
    template <WarpForm Form, typename Test, typename Visitor>
    __device__ __inline__ static void forEachNeighbor(SimulationData& data, float2 const& pos, float radius, Test const& test, Visitor const& visit)
    {
        if constexpr (Form == WarpForm::Lanes) {
            forEachNeighborOfLane(data, pos, radius, test, visit);
        } else {
            forEachNeighborOfSingleThread(data, pos, radius, test, visit);
        }
    }

private:
    template <typename Test, typename Visitor>
    __device__ __inline__ static void forEachNeighborOfLane(SimulationData& data, float2 const& pos, float radius, Test const& test, Visitor const& visit)
    {
        auto cellRadius = static_cast<int>(ceilf(radius));
        auto side = 2 * cellRadius + 1;
        WrappedScanAxis columns(floorInt(pos.x) - cellRadius, side, data.objectGrid.width);
        WrappedScanAxis rows(floorInt(pos.y) - cellRadius, side, data.objectGrid.height);
        if (columns.isCut || rows.isCut) {
            forEachNeighborOfLaneInSquare<true>(data, pos, radius, columns, rows, test, visit);
        } else {
            forEachNeighborOfLaneInSquare<false>(data, pos, radius, columns, rows, test, visit);
        }
    }

    // MayBeCut false leaves the hot loop of a world larger than the square without the checks of a cut axis.
    template <bool MayBeCut, typename Test, typename Visitor>
    __device__ __inline__ static void forEachNeighborOfLaneInSquare(
        SimulationData& data,
        float2 const& pos,
        float radius,
        WrappedScanAxis const& columns,
        WrappedScanAxis const& rows,
        Test const& test,
        Visitor const& visit)
    {
        auto records = data.objectGrid.getRecords();
        for (int cell = static_cast<int>(threadIdx.x % 32); cell < columns.count * rows.count; cell += 32) {
            auto x = columns.first + cell % columns.count;
            auto y = rows.first + cell / columns.count;
            auto dx = MayBeCut && columns.isCut ? 0.0f : distanceToGridCell(pos.x, x);
            auto dy = MayBeCut && rows.isCut ? 0.0f : distanceToGridCell(pos.y, y);
            if (dx * dx + dy * dy > radius * radius) {
                continue;
            }
            auto index = data.objectGrid.getFirstIndex(x, y);
            for (int visited = 0; visited < MaxRecordsPerCell && index != -1; ++visited) {
                auto const& record = records[index];
                NeighborGeometry geometry;
                if (test(record, geometry)) {
                    visit(record, index, geometry);
                }
                index = record.next;
            }
        }
    }

    template <typename Test, typename Visitor>
    __device__ __inline__ static void
    forEachNeighborOfSingleThread(SimulationData& data, float2 const& pos, float radius, Test const& test, Visitor const& visit)
    {
        auto records = data.objectGrid.getRecords();
        CpuNeighborWalk::collect<1>(data.objectGrid, records, pos, radius, [&](int const* recordIndices, int count) {
            for (int i = 0; i < count; ++i) {
                auto const& record = records[recordIndices[i]];
                NeighborGeometry geometry;
                if (test(record, geometry)) {
                    visit(record, recordIndices[i], geometry);
                }
            }
        });
    }
};
