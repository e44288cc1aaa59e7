#pragma once

#include <cstdint>

#include "FluidSameClassWideForm.h"

// The same-class sums of up to eight fluid particles of nearby cells of one grid row at once, one
// particle per AVX2 lane, over the records of their scan squares one record at a time. The per-object scan
// (FluidSameClassWideForm) evaluates eight records of one object per instruction and must then transpose the
// terms to add them in record order; with one object per lane each lane's sums take the terms in record
// order as they come, and the record's fields are the same for every lane.
//
// The block scans the union of its lanes' runs; each lane takes only the records of its own runs, so its
// sums equal those of its own scan bit for bit. Plain data only, like FluidSameClassWideForm, since the
// translation unit is built for AVX2. Serves fluid particles that are not static, detached or sticky, have no
// connections and whose scan square lies inside the grid and away from the world's edges.
namespace FluidSameClassBlockForm
{
    constexpr int MaxLanes = 8;
    constexpr int MaxScanRows = 63;
    // The lanes' scan squares start at most this many columns apart. In dense fluid the eight lanes come from
    // two neighbouring cells anyway. Where the fluid has thinned out, particles of a row lie cells apart, and
    // blocks that held only neighbouring cells held one or two lanes each; the records between far lanes cost
    // only the test of their squared distance.
    constexpr int MaxColumnOffset = 32;

    // An object's sums in the order (density, overlap x, overlap y, pressure x, pressure y, viscosity x,
    // viscosity y) and its slot in the copy in cell order.
    struct ObjectSums
    {
        float sums[7];
        int32_t slot;
    };

    struct Block
    {
        FluidSameClassWideForm::RecordColumns columns;

        // The constants of a fluid particle's scan.
        float supportRadius, inverseSmoothingLength, densityNormalization, gradientNormalization, minDistance;
        int32_t fluidType, staticFlag, detachedFlag, stickyFlag;

        // The lanes; lanes from numLanes on have empty runs.
        int numLanes;
        alignas(32) float posX[MaxLanes];
        alignas(32) float posY[MaxLanes];
        alignas(32) float velX[MaxLanes];
        alignas(32) float velY[MaxLanes];
        alignas(32) float inverseDensity[MaxLanes];
        alignas(32) int32_t slot[MaxLanes];  // of the lane's own record

        // The copy's rows (first slot, end slot, first and last column with records, per grid row) and the
        // first slot of each cell (width + 1 per row), as CellOrderedRecords holds them.
        int32_t const* rowSpans;
        int32_t const* cellStarts;
        int32_t gridWidth;
        // The lanes' scan squares: one row range for all, the columns from each lane's first on.
        int32_t firstRow;
        int32_t side;
        alignas(32) int32_t firstColumn[MaxLanes];

        // Out: the sums of each lane, and the lanes that found a static neighbour or a sticky one (whose
        // reflection or fusion only the object's own scan handles).
        alignas(32) float sums[7][MaxLanes];
        unsigned objectScanLanes;
    };

    void accumulateInEightLanes(Block& block);
}
