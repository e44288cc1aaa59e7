#pragma once

// The CPU form's block sums of fluid particles (FluidSameClassBlockForm), gathered piece by piece from the copy
// in cell order before the fluid kernel runs; that kernel takes an object's block sums in place of its own
// scan (CellOrderedRecords::getBlockSums).
#ifndef __CUDACC__

#include <cstddef>
#include <cstdint>

#include "CellOrderedRecords.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "FluidInteraction.cuh"
#include "FluidSameClassBlockForm.h"
#include "FluidSameClassCpuForm.cuh"

class FluidSameClassBlockCpuForm
{
public:
    // A piece of work: consecutive slots of the copy. Each piece ends a block early at both of its ends, and a
    // partly filled block costs nearly as much as a full one; and a worker's next piece lies apart from its
    // last, so that the worker reads the records of the rows around each piece anew. So the pieces start
    // large, a share of what is left, and shrink to MinSlotsPerPiece towards the end: a row of dense fluid
    // holds a few milliseconds of work, too much for the last rows to leave the workers evenly busy.
    static constexpr int MinSlotsPerPiece = 128;
    static constexpr int MaxSlotsPerPiece = 8192;
    static constexpr int SharesOfRemainingSlots = 16;

    struct Piece
    {
        int firstSlot;
        int endSlot;
    };

    // At most this many pieces: each block of the kernel takes pieces until none is left.
    __device__ __inline__ static int getMaxNumPieces(CellOrderedRecords const& cellLists)
    {
        return (cellLists.state->numSlots + MinSlotsPerPiece - 1) / MinSlotsPerPiece;
    }

    // The next piece of this step's copy; false when every slot is taken.
    __device__ __inline__ static bool takePiece(CellOrderedRecords const& cellLists, Piece& piece)
    {
        auto const numSlots = cellLists.state->numSlots;
        auto& nextSlot = cellLists.state->nextBlockSlot;
        auto first = atomicAdd(&nextSlot, 0);
        while (first < numSlots) {
            auto size = max(MinSlotsPerPiece, min(MaxSlotsPerPiece, (numSlots - first) / SharesOfRemainingSlots));
            auto seen = atomicCAS(&nextSlot, first, first + size);
            if (seen == first) {
                piece = {first, min(numSlots, first + size)};
                return true;
            }
            first = seen;
        }
        return false;
    }

    // The grid records of a piece's particles lie scattered and were mostly written by other workers: the
    // record this many slots on is fetched while the piece works on the current one.
    static constexpr int RecordPrefetchDistance = 8;

    // Sums the served particles of a piece in blocks and stores every copied object's entry of
    // CellOrderedRecords::getBlockSumsOfStep; constants are those of a fluid particle's scan.
    //
    // A fluid particle's own values are read from its grid record, not from the object: the kernels between
    // the grid's filling and the fluid forces leave fluid particles as they are, and the record is one cache
    // line instead of several.
    __device__ __inline__ static void sumPiece(SimulationData& data, Piece const& piece, SameClassScanConstants const& constants)
    {
        auto& cellLists = data.cellOrderedRecords;
        auto const columns = cellLists.getColumns();
        auto const records = data.objectGrid.getRecords();
        auto results = cellLists.getBlockSumsOfStep();
        auto const cellRadius = static_cast<int>(ceilf(constants.supportRadius));
        // Too wide a scan square for a block: every particle scans on its own.
        auto const fitsBlock = scanSide(constants.supportRadius) <= FluidSameClassBlockForm::MaxScanRows;
        static_assert(
            sizeof(CellOrderedRecords::RowSpan) == 4 * sizeof(int32_t) && offsetof(CellOrderedRecords::RowSpan, firstSlot) == 0
            && offsetof(CellOrderedRecords::RowSpan, endSlot) == 4 && offsetof(CellOrderedRecords::RowSpan, firstX) == 8
            && offsetof(CellOrderedRecords::RowSpan, lastX) == 12);
        FluidSameClassBlockForm::Block block;
        block.columns = columns;
        block.rowSpans = reinterpret_cast<int32_t const*>(cellLists.rows);
        block.cellStarts = cellLists.cellStarts;
        block.gridWidth = cellLists.width;
        block.supportRadius = constants.supportRadius;
        block.inverseSmoothingLength = constants.inverseSmoothingLength;
        block.densityNormalization = constants.densityNormalization;
        block.gradientNormalization = constants.gradientNormalization;
        block.minDistance = constants.minDistance;
        block.fluidType = ObjectType_Fluid;
        block.staticFlag = ObjectFlags_Static;
        block.detachedFlag = ObjectFlags_Detached;
        block.stickyFlag = ObjectFlags_Sticky;
        block.side = scanSide(constants.supportRadius);
        block.numLanes = 0;
        // Lanes are gathered in slot order, which is cell order; a block ends where the next particle's scan
        // square lies in another row or too many columns on.
        auto const endSlot = piece.endSlot;
        for (auto slot = piece.firstSlot; slot < endSlot; ++slot) {
            __builtin_prefetch(records + columns.recordIndex[min(slot + RecordPrefetchDistance, endSlot - 1)]);
            auto const& record = records[columns.recordIndex[slot]];
            if (!fitsBlock || !isServed(data, record, constants.supportRadius)) {
                results[columns.recordIndex[slot]].slot = -1;
                continue;
            }
            auto firstColumn = floorInt(record.pos.x) - cellRadius;
            auto firstRow = floorInt(record.pos.y) - cellRadius;
            if (block.numLanes > 0
                && (block.numLanes == FluidSameClassBlockForm::MaxLanes || firstRow != block.firstRow || firstColumn < block.firstColumn[0]
                    || firstColumn > block.firstColumn[0] + FluidSameClassBlockForm::MaxColumnOffset)) {
                sumBlock(block, results);
            }
            if (block.numLanes == 0) {
                beginBlock(block, firstRow);
            }
            addLane(block, slot, firstColumn, record);
        }
        if (block.numLanes > 0) {
            sumBlock(block, results);
        }
    }

private:
    __device__ __inline__ static int scanSide(float supportRadius) { return 2 * static_cast<int>(ceilf(supportRadius)) + 1; }

    // The particles whose scan is the plain one of FluidSameClassWideForm over the copy, without wrap.
    __device__ __inline__ static bool isServed(SimulationData const& data, LightObject const& record, float supportRadius)
    {
        return record.type == ObjectType_Fluid && record.flags == 0 && record.numConnections == 0 && data.cellOrderedRecords.covers(record.pos, supportRadius)
            && !FluidSameClassCpuForm::reachesOverWorldEdge(data.worldGeometry, record.pos, supportRadius);
    }

    __device__ __inline__ static void beginBlock(FluidSameClassBlockForm::Block& block, int firstRow)
    {
        block.firstRow = firstRow;
        for (int lane = 0; lane < FluidSameClassBlockForm::MaxLanes; ++lane) {
            block.posX[lane] = block.posY[lane] = block.velX[lane] = block.velY[lane] = block.inverseDensity[lane] = 0;
            block.slot[lane] = -1;
            block.firstColumn[lane] = 0;
        }
    }

    __device__ __inline__ static void addLane(FluidSameClassBlockForm::Block& block, int slot, int firstColumn, LightObject const& record)
    {
        auto lane = block.numLanes++;
        block.posX[lane] = record.pos.x;
        block.posY[lane] = record.pos.y;
        block.velX[lane] = record.vel.x;
        block.velY[lane] = record.vel.y;
        block.inverseDensity[lane] = getInverseDensity(record.density);
        block.slot[lane] = slot;
        block.firstColumn[lane] = firstColumn;
    }

    // Sums the block and stores the lanes' sums; a lane that found a static or sticky neighbour is left to
    // its own scan.
    __device__ __inline__ static void sumBlock(FluidSameClassBlockForm::Block& block, FluidSameClassBlockForm::ObjectSums* results)
    {
        FluidSameClassBlockForm::accumulateInEightLanes(block);
        for (int lane = 0; lane < block.numLanes; ++lane) {
            auto& result = results[block.columns.recordIndex[block.slot[lane]]];
            if ((block.objectScanLanes & (1u << lane)) != 0) {
                result.slot = -1;
                continue;
            }
            for (int term = 0; term < 7; ++term) {
                result.sums[term] = block.sums[term][lane];
            }
            result.slot = block.slot[lane];
        }
        block.numLanes = 0;
    }
};

#endif
