#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/ArrayResizeBatch.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/WarpForm.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

// A compact copy of an object for neighbour queries.
struct LightObject
{
    float2 pos;
    float2 vel;
    float density;
    uint32_t type;
    Object* object;
    int32_t next;  // next record in the same grid cell, -1 = none
    uint8_t numConnections;
    uint8_t flags;  // bit 0 static, bit 1 detached, bit 2 sticky

    __device__ __inline__ void initFrom(Object* source)
    {
        pos = source->pos;
        vel = source->vel;
        density = source->density;
        type = source->type;
        object = source;
        next = -1;
        numConnections = source->numConnections;
        flags = source->flags & (ObjectFlags_Static | ObjectFlags_Detached | ObjectFlags_Sticky);
    }
};

// Each insertion resets its record's link before it links the record into a list. On a GPU another thread's
// atomic link to the record may still meet the link of the step before, so a kernel ahead of the insertion
// resets all links; the CPU backend's atomics order the reset before the insertion.
#ifdef __CUDACC__
constexpr bool ObjectGridResetsLinksAhead = true;
#else
constexpr bool ObjectGridResetsLinksAhead = false;
#endif

// Cell lists of objects by integer position: one cell per unit square, x is the row stride.
struct ObjectGrid
{
    // The records that the copy in cell order (CellOrderedRecords) takes from one row: the first
    // MaxScannedRecordsPerCell of each cell's list, and the span of the cells with records. Both ends are
    // kept as distances that grow by atomicMax, so that zeroed memory is a row without records (12 bytes).
    struct RowRecords
    {
        int32_t numRecords;
        int32_t widthFromFirstX;  // width - the first column with records
        int32_t endX;             // one past the last column with records

        __device__ __inline__ int firstX(int width) const { return width - widthFromFirstX; }
        __device__ __inline__ int lastX() const { return endX - 1; }
    };

    WorldGeometry worldGeometry;
    int32_t width;
    int32_t height;
    int32_t* cells;  // head record index per cell, -1 = empty
    // 1 where an object other than a fluid particle was inserted since the last clean-up: a cell without it
    // holds only fluid records, which the fluid-boundary scan can tell without walking the cell's list.
    uint8_t* nonFluidCells;
    // Per row, what was inserted since the last clean-up; counted by the insertion, so that the copy in
    // cell order walks each list once, and passes over the rows without records.
    RowRecords* rowRecords;
    // 1 if any cell is marked in nonFluidCells: a pure fluid needs no boundary forces at all.
    uint8_t* anyNonFluidCell;
    // The cell of each inserted object at the object's index (0 for an empty entry), so that the clean-up
    // of a block's objects clears the cells that the same block, mostly on the same worker, filled.
    Array<int32_t> touchedCells;
    Array<LightObject> records;  // indexed like the object array
    // The records of the step before, exchanged with records at the start of each step: every worker whose
    // scans read a record has its line in its cache, and the insertion would have to take each line from
    // them first, while the records of two steps before have mostly left their caches.
    Array<LightObject> recordsOfStepBefore;

    // A cell holds the head record and at most this many linked ones.
    static constexpr int MaxLinkSteps = 10;
    // The single-thread form's scans visit at most this many records of a cell's list.
    static constexpr int MaxScannedRecordsPerCell = 10;

    __device__ __inline__ int getCellIndex(int x, int y) const
    {
        return WorldGeometry::wrapCoordinate(y, height) * width + WorldGeometry::wrapCoordinate(x, width);
    }

    __device__ __inline__ int getCellIndex(float2 const& pos) const { return getCellIndex(floorInt(pos.x), floorInt(pos.y)); }

    __device__ __inline__ void resetRecordLink(int objectIndex) { records.at(objectIndex).next = -1; }

    __device__ __inline__ int getFirstIndex(int x, int y) const { return cells[getCellIndex(x, y)]; }
    __device__ __inline__ int getFirstIndex(float2 const& pos) const { return cells[getCellIndex(pos)]; }

    __device__ __inline__ LightObject* getRecords() { return records.getArray(); }

    // Run by one thread before the insertion of a time step.
    __device__ __inline__ void exchangeRecords() { records.swapContent(recordsOfStepBefore); }

    __device__ __inline__ bool mayHoldNonFluid(int cellIndex) const { return nonFluidCells[cellIndex] != 0; }

    __device__ __inline__ bool mayHoldNonFluid() const { return *anyNonFluidCell != 0; }

    // The same for any of numCells cells from firstCell on; without an early exit the loop is vectorised.
    __device__ __inline__ bool mayHoldNonFluid(int firstCell, int numCells) const
    {
        uint8_t marks = 0;
        for (int cell = firstCell; cell < firstCell + numCells; ++cell) {
            marks |= nonFluidCells[cell];
        }
        return marks != 0;
    }

    // Empties a cell and drops its marks; the clean-up calls it for every touched cell.
    // Flags are read before they are written: the touched cells of a dense fluid share a few rows, and a
    // store for each cell would move the rows' cache line from worker to worker.
    __device__ __inline__ void clearCell(int cellIndex)
    {
        cells[cellIndex] = -1;
        if (nonFluidCells[cellIndex] != 0) {
            nonFluidCells[cellIndex] = 0;
        }
        auto& row = rowRecords[cellIndex / width];
        if (row.numRecords != 0) {
            row = {0, 0, 0};
        }
        if (*anyNonFluidCell != 0) {
            *anyNonFluidCell = 0;
        }
    }

    __device__ __inline__ Object* getFirst(float2 const& pos)
    {
        auto index = getFirstIndex(pos);
        return index == -1 ? nullptr : records.at(index).object;
    }

    // Inserts the block's share of the objects: thread 0 reserves the block's entries of the touched-cell
    // list with one atomic addition, and each thread inserts its own range. In the single-thread form lane
    // 0 reserves and inserts for its warp: a block barrier would cost a fiber switch per thread on the CPU
    // backend, and an addition per thread makes all workers contend for the list's counter.
    template <WarpForm Form = DefaultWarpForm>
    __device__ __inline__ void set_block(Array<Object*>& objects, PartitionData const& blockPartition)
    {
        if constexpr (Form == WarpForm::Lanes) {
            __shared__ int32_t* blockTouchedRange;
            if (threadIdx.x == 0) {
                blockTouchedRange = touchedCells.getSubArrayAt(blockPartition.startIndex, blockPartition.numElements);
            }
            __syncthreads();
            auto threadPartition = calcThreadBlockPartition(blockPartition.numElements);
            insertRange(
                objects, blockPartition.startIndex + threadPartition.startIndex, threadPartition.numElements, blockTouchedRange + threadPartition.startIndex);
            __syncthreads();
        } else {
            if (threadIdx.x % 32 != 0) {
                return;
            }
            auto warpShare = calcWarpShareOfThreadBlockPartition(blockPartition.numElements);
            auto firstIndex = blockPartition.startIndex + warpShare.startIndex;
            insertRange(objects, firstIndex, warpShare.numElements, touchedCells.getSubArrayAt(firstIndex, warpShare.numElements));
        }
    }

    void init(WorldGeometry const& geometry)
    {
        worldGeometry = geometry;
        width = geometry.width;
        height = geometry.height;
        auto numCells = static_cast<uint64_t>(width) * height;
        CudaMemoryManager::getInstance().acquireMemory(numCells, cells);
        setDeviceMemory(cells, 0xff, numCells * sizeof(int32_t));
        CudaMemoryManager::getInstance().acquireMemory(numCells, nonFluidCells);
        setDeviceMemory(nonFluidCells, 0, numCells);
        CudaMemoryManager::getInstance().acquireMemory(static_cast<uint64_t>(height), rowRecords);
        setDeviceMemory(rowRecords, 0, sizeof(RowRecords) * height);
        CudaMemoryManager::getInstance().acquireMemory(1, anyNonFluidCell);
        setDeviceMemory(anyNonFluidCell, 0, 1);
        touchedCells.init();
        records.init();
        recordsOfStepBefore.init();
    }

    void resize(ArrayResizeBatch& batch, uint64_t objectCapacity)
    {
        batch.add(touchedCells, objectCapacity);
        batch.add(records, objectCapacity);
        batch.add(recordsOfStepBefore, objectCapacity);
    }

    void free()
    {
        CudaMemoryManager::getInstance().freeMemory(cells);
        CudaMemoryManager::getInstance().freeMemory(nonFluidCells);
        CudaMemoryManager::getInstance().freeMemory(rowRecords);
        CudaMemoryManager::getInstance().freeMemory(anyNonFluidCell);
        touchedCells.free();
        records.free();
        recordsOfStepBefore.free();
    }

private:
    // The records that one inserting thread added to its current row since it last added them to
    // rowRecords: neighbouring objects mostly lie in one row, so it adds a row's records with few atomics.
    struct RowTally
    {
        int row;
        int numRecords;
        int firstX;
        int lastX;
    };

    __device__ __inline__ void countInRow(RowTally& tally, int row, int x)
    {
        if (row != tally.row) {
            addToRowRecords(tally);
            tally = {row, 0, x, x};
        }
        ++tally.numRecords;
        tally.firstX = min(tally.firstX, x);
        tally.lastX = max(tally.lastX, x);
    }

    // Read before the atomic operations: the span of a row mostly has its ends already.
    __device__ __inline__ void addToRowRecords(RowTally const& tally)
    {
        if (tally.numRecords == 0) {
            return;
        }
        auto& row = rowRecords[tally.row];
        atomicAdd(&row.numRecords, tally.numRecords);
        if (row.widthFromFirstX < width - tally.firstX) {
            atomicMax(&row.widthFromFirstX, width - tally.firstX);
        }
        if (row.endX < tally.lastX + 1) {
            atomicMax(&row.endX, tally.lastX + 1);
        }
    }

    // Fills the records of numElements objects from firstIndex on, links them and writes their cells to touchedRange.
    __device__ __inline__ void insertRange(Array<Object*>& objects, int firstIndex, int numElements, int32_t* touchedRange)
    {
        RowTally tally{-1, 0, 0, 0};
        for (int offset = 0; offset < numElements; ++offset) {
            auto index = firstIndex + offset;
            objects.prefetchForLaterStep(index, firstIndex + numElements - 1, ObjectRecordPart::Light);
            auto object = objects.at(index);
            if (!object) {
                touchedRange[offset] = 0;
                continue;
            }
            records.at(index).initFrom(object);
            auto cellIndex = getCellIndex(object->pos);
            auto place = link(cellIndex, index);
            // Every inserting thread stores the same value.
            if (object->type != ObjectType_Fluid) {
                nonFluidCells[cellIndex] = 1;
                if (*anyNonFluidCell == 0) {
                    *anyNonFluidCell = 1;
                }
            }
            if (place != -1 && place < MaxScannedRecordsPerCell) {
                auto row = cellIndex / width;
                countInRow(tally, row, cellIndex - row * width);
            }
            touchedRange[offset] = cellIndex;
        }
        addToRowRecords(tally);
    }

    // Lock-free append: claim the empty head or the first free link of the list; a too long list drops the
    // record for this step. A head or link, once set, stays within the kernel, so one that reads as set is
    // passed without the atomic operation, which would fail but cost far more than the read: in a dense
    // fluid most of an insertion's steps pass such links. Returns the record's place in the list (0 for the
    // head), or -1 for a dropped record.
    __device__ __inline__ int link(int cellIndex, int recordIndex)
    {
        auto current = tryClaim(cells[cellIndex], recordIndex);
        if (current == -1) {
            return 0;
        }
        for (int step = 0; step < MaxLinkSteps; ++step) {
            auto next = tryClaim(records.at(current).next, recordIndex);
            if (next == -1) {
                return step + 1;
            }
            current = next;
        }
        return -1;
    }

    // -1 if the link was free and now holds the record, else the record it holds.
    __device__ __inline__ static int32_t tryClaim(int32_t& link, int32_t recordIndex)
    {
        auto const seen = link;
        return seen != -1 ? seen : atomicCAS(&link, -1, recordIndex);
    }
};
