#pragma once

#include <cstdint>
#ifndef __CUDACC__
#include <xmmintrin.h>
#endif

#include "CpuNeighborWalk.cuh"
#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/ArrayResizeBatch.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "FluidInteraction.cuh"
#include "FluidSameClassBlockForm.h"
#include "FluidSameClassWideForm.h"
#include "ObjectGrid.cuh"

// The object grid's records in cell order, copied once a step after the grid is filled, for the same-class
// scans of the CPU form: row after row, the cells of a row from left to right, the records of a cell in list
// order and cut at CpuNeighborWalk::MaxRecordsPerCell as the walk cuts them. The fields the sums read are
// stored as columns, with the reciprocal of each record's density computed once. The visited cells of a scan
// row are so one run of consecutive slots that the sums load four, eight or sixteen at a time without
// gathering. A copy per warp of the lists around its objects would copy each record once for every warp
// whose scans reach it, about sixty times a step in a dense fluid.
//
// Only rows with records are copied, and of each only the span from its first to its last
// occupied cell, so that an empty or sparse world costs little. The grid does not change while the fluid
// kernels run, so the copy stays true. Built by two kernels: placeRows (one thread) from the grid's counts of
// each row's records, and fillRows.
struct CellOrderedRecords
{
    // Slots after the last record, so that a load of sixteen slots from any record stays inside the columns.
    static constexpr int Padding = 15;
    static constexpr int NumColumns = 10;

    // The slots of one row: its records lie in [firstSlot, endSlot); cells left of firstX start at firstSlot,
    // cells right of lastX end at endSlot. firstX > lastX for a row without records.
    struct RowSpan
    {
        int32_t firstSlot;
        int32_t endSlot;
        int32_t firstX;
        int32_t lastX;
    };

    int32_t width;
    int32_t height;
    RowSpan* rows;
    int32_t* cellStarts;       // width + 1 per row: the first slot of each cell and the row's end, valid within the span
    int32_t* occupiedRowList;  // the rows with records, in row order
    Array<int32_t> slots;      // NumColumnBuffers sets of NumColumns columns of equal length

    // Written by placeRows each step: the number of copied slots; then the block sums' bookkeeping.
    struct State
    {
        int32_t numSlots;
        int32_t areBlocksSummed;  // set by the block sums of this step
        int32_t nextBlockSlot;    // the first slot of the next piece of work for the block sums to take
        int32_t columnBuffer;     // of the two sets of columns, the one of this step
        int32_t numOccupiedRows;  // in occupiedRowList
    };
    State* state;
    // Indexed like the records, in two sets that the steps use in turn as they do the columns: the block sums
    // of the object and its slot, or slot -1 for an object in the copy that its own scan sums. Entries of
    // objects outside the copy are left as they were, and start at -1.
    Array<FluidSameClassBlockForm::ObjectSums> blockSums;

    // The set of block sums of this step.
    __device__ __inline__ FluidSameClassBlockForm::ObjectSums* getBlockSumsOfStep() const
    {
        auto& sums = const_cast<Array<FluidSameClassBlockForm::ObjectSums>&>(blockSums);
        return sums.getArray() + state->columnBuffer * static_cast<int64_t>(sums.getCapacity() / NumColumnBuffers);
    }

    // The columns in the order of FluidSameClassWideForm::RecordColumns.
    __device__ __inline__ FluidSameClassWideForm::RecordColumns getColumns() const
    {
        auto stride = getColumnStride();
        auto base = getColumnBase();
        auto column = [&](int number) { return base + number * stride; };
        return {
            column(0),
            reinterpret_cast<float const*>(column(1)),
            reinterpret_cast<float const*>(column(2)),
            reinterpret_cast<float const*>(column(3)),
            reinterpret_cast<float const*>(column(4)),
            reinterpret_cast<float const*>(column(5)),
            reinterpret_cast<uint32_t const*>(column(6)),
            column(7),
            column(8),
            column(9)};
    }

    // The rows' slot ranges and spans from the grid's counts of their records, and the list of the rows
    // with records, in row order.
    __device__ __inline__ void placeRows(ObjectGrid const& grid)
    {
        if (blockIdx.x != 0 || threadIdx.x != 0) {
            return;
        }
        auto numSlots = 0;
        auto numListed = 0;
        for (int y = 0; y < height; ++y) {
            auto const& counted = grid.rowRecords[y];
            if (counted.numRecords == 0) {
                rows[y] = {numSlots, numSlots, width, -1};
                continue;
            }
            occupiedRowList[numListed++] = y;
            rows[y] = {numSlots, numSlots + counted.numRecords, counted.firstX(width), counted.lastX()};
            numSlots += counted.numRecords;
        }
        *state = {numSlots, 0, 0, 1 - state->columnBuffer, numListed};
    }

    __device__ __inline__ void fillRows(ObjectGrid const& grid)
    {
        auto share = getBlockShareOfListedRows();
        auto records = const_cast<ObjectGrid&>(grid).getRecords();
        auto stride = getColumnStride();
        auto base = getColumnBase();
        for (int index = share.startIndex; index <= share.endIndex; ++index) {
            auto y = occupiedRowList[index];
            auto const span = rows[y];
            auto slot = span.firstSlot;
            auto rowCells = grid.cells + static_cast<int64_t>(y) * width;
            auto rowStarts = cellStarts + static_cast<int64_t>(y) * (width + 1);
            for (int x = span.firstX; x <= span.lastX; ++x) {
                rowStarts[x] = slot;
                auto length = 0;
                for (auto index = rowCells[x]; index != -1 && length < CpuNeighborWalk::MaxRecordsPerCell; index = records[index].next, ++length) {
                    copyRecord(base, stride, slot++, index, records[index]);
                }
            }
            if (span.firstX <= span.lastX) {
                rowStarts[span.lastX + 1] = slot;
            }
        }
    }

#ifndef __CUDACC__
    // Whether the scan square around pos with the radius lies inside the grid; one reaching over a world edge
    // walks the grid.
    __device__ __inline__ bool covers(float2 const& pos, float radius) const
    {
        auto cellRadius = static_cast<int>(ceilf(radius));
        auto side = 2 * cellRadius + 1;
        auto firstX = floorInt(pos.x) - cellRadius;
        auto firstY = floorInt(pos.y) - cellRadius;
        return firstX >= 0 && firstY >= 0 && firstX + side <= width && firstY + side <= height;
    }

    // visitRun(firstSlot, endSlot) for the records of the cells that CpuNeighborWalk::forEachCell visits, in
    // its order. Only for a square that covers() holds for. The visited cells of a row are consecutive: the
    // distance to a cell does not shrink, in floats too, as the cell lies farther from the position's column.
    // So each row has one run, found from a bit mask of its visited cells (a branch per cell would be
    // mispredicted at both ends of every row); the squared distances along x are the same for every row.
    template <typename RunVisitor>
    __device__ __inline__ void forEachRun(float2 const& pos, float radius, RunVisitor const& visitRun) const
    {
        auto cellRadius = static_cast<int>(ceilf(radius));
        if (2 * cellRadius + 1 <= MaxMaskedSide) {
            forEachRunOfRows<true>(pos, radius, cellRadius, visitRun);
        } else {
            forEachRunOfRows<false>(pos, radius, cellRadius, visitRun);
        }
    }

    // The sums of an object that FluidSameClassBlockCpuForm summed in this step's blocks; nullptr for the
    // others, whose scans run one object at a time.
    __device__ __inline__ FluidSameClassBlockForm::ObjectSums const* getBlockSums(int recordIndex) const
    {
        if (state->areBlocksSummed == 0) {
            return nullptr;
        }
        auto const& entry = getBlockSumsOfStep()[recordIndex];
        // A slot from an earlier step or of a record that is not in this step's copy names another record.
        if (entry.slot < 0 || entry.slot >= state->numSlots || getColumns().recordIndex[entry.slot] != recordIndex) {
            return nullptr;
        }
        return &entry;
    }
#endif

    void init(int32_t gridWidth, int32_t gridHeight)
    {
        width = gridWidth;
        height = gridHeight;
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(static_cast<uint64_t>(height), rows);
        setDeviceMemory(rows, 0, sizeof(RowSpan) * height);
        memoryManager.acquireMemory(static_cast<uint64_t>(width + 1) * height, cellStarts);
        memoryManager.acquireMemory(static_cast<uint64_t>(height), occupiedRowList);
        memoryManager.acquireMemory(1, state);
        setDeviceMemory(state, 0, sizeof(State));
        slots.init();
        blockSums.init();
    }

    void resize(ArrayResizeBatch& batch, uint64_t objectCapacity)
    {
        batch.add(slots, NumColumnBuffers * NumColumns * (objectCapacity + Padding));
        // Every slot -1: an entry that no step has written names no slot.
        batch.addFilled(blockSums, NumColumnBuffers * objectCapacity, 0xff);
    }

    void free()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.freeMemory(rows);
        memoryManager.freeMemory(cellStarts);
        memoryManager.freeMemory(occupiedRowList);
        memoryManager.freeMemory(state);
        slots.free();
        blockSums.free();
    }

private:
    static constexpr int MaxMaskedSide = 63;

    // The steps write their copies alternately into two sets of columns, and their block sums into two sets
    // of entries. The set of the step before is in the caches of the workers that read it (the block sums of
    // every worker read the columns, the fluid kernel reads the sums by object); a writer would have to take
    // each of its lines from all of them first, while the set of two steps before has mostly left their
    // caches.
    static constexpr int NumColumnBuffers = 2;

    __device__ __inline__ int64_t getColumnStride() const
    {
        return static_cast<int64_t>(slots.getCapacity() / (NumColumnBuffers * NumColumns));
    }

    __device__ __inline__ int32_t* getColumnBase() const
    {
        return const_cast<Array<int32_t>&>(slots).getArray() + state->columnBuffer * NumColumns * getColumnStride();
    }

    // The entries of the occupied-row list that fillRows takes in the calling block (one thread
    // per block): an even share, spread over all blocks. The CPU backend hands each worker a contiguous range
    // of blocks, so a worker takes a band of neighbouring rows, each worker a band of its own; where the
    // objects lie in the order of their positions, as in a block of fluid, that is about the band whose
    // records and cell heads its share of the grid's insertion wrote, which are still in its cache.
    __device__ __inline__ PartitionData getBlockShareOfListedRows() const
    {
        auto const numListed = static_cast<int64_t>(state->numOccupiedRows);
        auto const block = static_cast<int64_t>(blockIdx.x);
        auto const numBlocks = static_cast<int64_t>(gridDim.x);
        PartitionData result;
        result.startIndex = static_cast<int>((block * numListed + numBlocks - 1) / numBlocks);
        result.endIndex = static_cast<int>(((block + 1) * numListed + numBlocks - 1) / numBlocks) - 1;
        result.numElements = result.endIndex - result.startIndex + 1;
        result.stride = 1;
        return result;
    }

    // The first slot of the cell at x of row y, which holds records; x may lie outside the row's span.
    __device__ __inline__ int slotOfCell(RowSpan const& span, int y, int x) const
    {
        auto clampedX = x < span.firstX ? span.firstX : (x > span.lastX + 1 ? span.lastX + 1 : x);
        return cellStarts[static_cast<int64_t>(y) * (width + 1) + clampedX];
    }

#ifndef __CUDACC__
    template <bool IsMasked, typename RunVisitor>
    __device__ __inline__ void forEachRunOfRows(float2 const& pos, float radius, int cellRadius, RunVisitor const& visitRun) const
    {
        auto side = 2 * cellRadius + 1;
        auto firstX = floorInt(pos.x) - cellRadius;
        auto firstY = floorInt(pos.y) - cellRadius;
        alignas(16) float dxSquared[MaxMaskedSide + 1];
        if constexpr (IsMasked) {
            for (int column = 0; column < side; ++column) {
                auto dx = distanceToGridCell(pos.x, firstX + column);
                dxSquared[column] = dx * dx;
            }
            // The columns after the square fill the last four lanes and are never visited.
            for (int column = side; column % 4 != 0; ++column) {
                dxSquared[column] = INFINITY;
            }
        }
        for (int row = 0; row < side; ++row) {
            auto y = firstY + row;
            auto const span = rows[y];
            if (span.firstSlot == span.endSlot) {
                continue;
            }
            auto dy = distanceToGridCell(pos.y, y);
            VisitedColumns visited;
            if constexpr (IsMasked) {
                visited = findVisitedByMask(dxSquared, side, dy, radius);
            } else {
                visited = findVisitedOneByOne(pos.x, firstX, side, dy, radius);
            }
            if (visited.count == 0) {
                continue;
            }
            auto firstSlot = slotOfCell(span, y, firstX + visited.first);
            auto endSlot = slotOfCell(span, y, firstX + visited.first + visited.count);
            if (firstSlot < endSlot) {
                visitRun(firstSlot, endSlot);
            }
        }
    }

    // The visited columns of a scan row, as offsets from the square's first column.
    struct VisitedColumns
    {
        int first;
        int count;
    };

    // Four columns at a time: not (dx^2 + dy^2 > radius^2), exactly the comparison of the walk.
    __device__ __inline__ static VisitedColumns findVisitedByMask(float const* dxSquared, int side, float dy, float radius)
    {
        auto const dySquared = _mm_set1_ps(dy * dy);
        auto const radiusSquared = _mm_set1_ps(radius * radius);
        uint64_t visited = 0;
        for (int column = 0; column < side; column += 4) {
            auto isVisited = _mm_cmpngt_ps(_mm_add_ps(_mm_load_ps(dxSquared + column), dySquared), radiusSquared);
            visited |= static_cast<uint64_t>(_mm_movemask_ps(isVisited)) << column;
        }
        if (visited == 0) {
            return {0, 0};
        }
        auto first = __builtin_ctzll(visited);
        return {first, __builtin_ctzll(~(visited >> first))};
    }

    // The same for a square wider than a mask holds.
    __device__ __inline__ static VisitedColumns findVisitedOneByOne(float x, int firstX, int side, float dy, float radius)
    {
        VisitedColumns result{0, 0};
        for (int column = 0; column < side; ++column) {
            auto dx = distanceToGridCell(x, firstX + column);
            if (!(dx * dx + dy * dy > radius * radius)) {
                if (result.count == 0) {
                    result.first = column;
                }
                ++result.count;
            }
        }
        return result;
    }
#endif

    __device__ __inline__ static void copyRecord(int32_t* base, int64_t stride, int slot, int recordIndex, LightObject const& record)
    {
        auto objectBits = reinterpret_cast<uintptr_t>(record.object);
        auto inverseDensity = getNeighborInverseDensity(record.density);
        auto column = [&](int number) -> int32_t& { return base[number * stride + slot]; };
        column(0) = recordIndex;
        column(1) = __float_as_int(record.pos.x);
        column(2) = __float_as_int(record.pos.y);
        column(3) = __float_as_int(record.vel.x);
        column(4) = __float_as_int(record.vel.y);
        column(5) = __float_as_int(inverseDensity);
        column(6) = static_cast<int32_t>(record.type);
        column(7) = static_cast<int32_t>(objectBits);
        column(8) = static_cast<int32_t>(objectBits >> 32);
        column(9) = record.numConnections | (record.flags << 8);
    }
};
