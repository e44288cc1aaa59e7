#include "FluidSameClassBlockForm.h"

#include "FluidPairTerms.h"
#include "FluidSameClassEightLanes.h"

// Built with AVX2 and without fused multiply-adds, which would round differently from the other forms. Each
// lane computes a record's terms as the per-object forms do (FluidSameClassWideScan), in the same operations
// and order, and adds them to its own sums; a record that is no lane's neighbour is passed over, which leaves
// the sums as adding its +0 terms would.
namespace
{
    using L = EightLanes;
    namespace Terms = FluidPairTerms;

    // A record is a lane's own where its slot is the lane's: an object has one record.
    struct Lanes
    {
        L::Vector posX, posY, velX, velY, inverseDensity;
        L::IntVector slot;
    };

    struct Constants
    {
        L::Vector supportRadius, clearlyBeyondSquared, inverseSmoothingLength, densityNormalization, gradientNormalization, minDistance;
        L::Vector mass, minForceDistance;
    };

    // The overlap sums are seldom added to and stay in memory, which leaves the registers to the others.
    struct Sums
    {
        L::Vector density, pressureX, pressureY, viscosityX, viscosityY;
        float (&overlapX)[FluidSameClassBlockForm::MaxLanes];
        float (&overlapY)[FluidSameClassBlockForm::MaxLanes];
    };

    // The columns the sums read, held apart from the block so that the compiler keeps them in registers
    // instead of reloading them after every store to the block's sums.
    struct Columns
    {
        float const* __restrict posX;
        float const* __restrict posY;
        float const* __restrict velX;
        float const* __restrict velY;
        float const* __restrict inverseDensity;
        uint32_t const* __restrict type;
        int32_t const* __restrict connectionsAndFlags;
    };

    // A run of records that are all fluid, neither detached, static nor sticky; their records are summed
    // without the checks of each record's type and flags, which then always pass.
    bool isPlainFluidRun(FluidSameClassBlockForm::Block const& block, Columns const& columns, int first, int end)
    {
        auto const fluidType = L::broadcastInt(block.fluidType);
        auto const excludedFlags = L::broadcastInt((block.detachedFlag | block.staticFlag | block.stickyFlag) << 8);
        auto const zero = L::broadcastInt(0);
        for (auto slot = first; slot < end; slot += L::Width) {
            // The columns are readable for fifteen slots after the last record.
            auto isInRun = _mm256_castps_si256(L::firstLanes(end - slot));
            auto isOtherType = _mm256_xor_si256(_mm256_cmpeq_epi32(L::loadInt(columns.type + slot), fluidType), _mm256_set1_epi32(-1));
            auto hasExcludedFlag = _mm256_xor_si256(
                _mm256_cmpeq_epi32(L::intAnd(L::loadInt(columns.connectionsAndFlags + slot), excludedFlags), zero), _mm256_set1_epi32(-1));
            if (!_mm256_testz_si256(_mm256_or_si256(isOtherType, hasExcludedFlag), isInRun)) {
                return false;
            }
        }
        return true;
    }

    // holdsLanes: the row may hold the lanes' own records, which add their density but no force.
    template <bool isPlainFluid, bool holdsLanes>
    __attribute__((always_inline)) inline void accumulateRecord(
        FluidSameClassBlockForm::Block const& block,
        Columns const& columns,
        Lanes const& lanes,
        Constants const& constants,
        L::Mask isInRun,
        L::IntVector slotOfLanes,
        int slot,
        Sums& sums,
        L::Mask& objectScanLanes)
    {
        int32_t flags = 0;
        if constexpr (!isPlainFluid) {
            flags = columns.connectionsAndFlags[slot] >> 8;
            if (columns.type[slot] != static_cast<uint32_t>(block.fluidType) || (flags & block.detachedFlag) != 0) {
                return;
            }
        }
        auto displacementX = L::sub(lanes.posX, L::broadcast(columns.posX[slot]));
        auto displacementY = L::sub(lanes.posY, L::broadcast(columns.posY[slot]));
        auto distanceSquared = L::add(L::mul(displacementX, displacementX), L::mul(displacementY, displacementY));
        // As in the per-object scan: far records are told from the squared distance before the square root.
        if (L::bitsOf(L::butNot(isInRun, L::greater(distanceSquared, constants.clearlyBeyondSquared))) == 0) {
            return;
        }
        auto distance = L::sqrt(distanceSquared);
        auto isNeighbor = L::both(isInRun, L::lessOrEqual(distance, constants.supportRadius));
        if (L::bitsOf(isNeighbor) == 0) {
            return;
        }
        if constexpr (!isPlainFluid) {
            if ((flags & block.staticFlag) != 0) {
                objectScanLanes = L::either(objectScanLanes, isNeighbor);
                return;
            }
        }
        auto q = L::mul(distance, constants.inverseSmoothingLength);
        auto densityTerm = L::zeroUnless(isNeighbor, Terms::densityTerm<L>(constants.mass, constants.densityNormalization, q));

        auto isOtherContributor = holdsLanes ? L::butNot(isNeighbor, L::intEquals(lanes.slot, slotOfLanes)) : isNeighbor;
        auto isOverlapping = L::both(isOtherContributor, L::less(distance, constants.minDistance));
        if (L::bitsOf(isOverlapping) != 0) {
            auto overlapTermX = L::zeroUnless(isOverlapping, Terms::overlapTerm<L>(displacementX, constants.minDistance));
            auto overlapTermY = L::zeroUnless(isOverlapping, Terms::overlapTerm<L>(displacementY, constants.minDistance));
            _mm256_store_ps(sums.overlapX, L::add(L::load(sums.overlapX), overlapTermX));
            _mm256_store_ps(sums.overlapY, L::add(L::load(sums.overlapY), overlapTermY));
        }

        auto isPressured = L::both(isOtherContributor, L::greater(distance, constants.minForceDistance));
        auto factors = Terms::forceFactors<L>(
            constants.mass, constants.gradientNormalization, q, distance, lanes.inverseDensity, L::broadcast(columns.inverseDensity[slot]));
        auto pressureTermX = L::zeroUnless(isPressured, Terms::pressureTerm<L>(displacementX, factors));
        auto pressureTermY = L::zeroUnless(isPressured, Terms::pressureTerm<L>(displacementY, factors));
        auto velocityDifferenceX = L::sub(lanes.velX, L::broadcast(columns.velX[slot]));
        auto velocityDifferenceY = L::sub(lanes.velY, L::broadcast(columns.velY[slot]));
        auto viscosityTermX = L::zeroUnless(isPressured, Terms::viscosityTerm<L>(velocityDifferenceX, factors));
        auto viscosityTermY = L::zeroUnless(isPressured, Terms::viscosityTerm<L>(velocityDifferenceY, factors));
        if constexpr (!isPlainFluid) {
            if ((flags & block.stickyFlag) != 0) {
                objectScanLanes = L::either(objectScanLanes, isOtherContributor);
            }
        }
        sums.density = L::add(sums.density, densityTerm);
        sums.pressureX = L::add(sums.pressureX, pressureTermX);
        sums.pressureY = L::add(sums.pressureY, pressureTermY);
        sums.viscosityX = L::add(sums.viscosityX, viscosityTermX);
        sums.viscosityY = L::add(sums.viscosityY, viscosityTermY);
    }

    // The records of one scan row in slot order; runFirst and runEnd are the lanes' runs in it.
    template <bool isPlainFluid, bool holdsLanes>
    __attribute__((always_inline)) inline void accumulateRow(
        FluidSameClassBlockForm::Block const& block,
        Columns const& columns,
        Lanes const& lanes,
        Constants const& constants,
        L::IntVector runFirst,
        L::IntVector runEnd,
        int first,
        int end,
        Sums& sums,
        L::Mask& objectScanLanes)
    {
        auto const one = L::broadcastInt(1);
        auto slotVector = L::broadcastInt(first);
        for (auto slot = first; slot < end; ++slot) {
            auto isInRun = L::butNot(L::intGreater(runEnd, slotVector), L::intGreater(runFirst, slotVector));
            accumulateRecord<isPlainFluid, holdsLanes>(block, columns, lanes, constants, isInRun, slotVector, slot, sums, objectScanLanes);
            slotVector = _mm256_add_epi32(slotVector, one);
        }
    }

    // Each lane's run of a scan row, as CellOrderedRecords::forEachRun finds it: the cells of the lane's square
    // whose nearest point is no farther than the radius (not (dx^2 + dy^2 > radius^2), the same operations),
    // which are consecutive, from the first slot of the first to the first slot after the last, clamped to
    // the row's span. A lane without a run has [0, 0).
    struct Runs
    {
        alignas(32) int32_t first[FluidSameClassBlockForm::MaxScanRows][FluidSameClassBlockForm::MaxLanes];
        alignas(32) int32_t end[FluidSameClassBlockForm::MaxScanRows][FluidSameClassBlockForm::MaxLanes];
        int32_t unionFirst[FluidSameClassBlockForm::MaxScanRows];
        int32_t unionEnd[FluidSameClassBlockForm::MaxScanRows];
    };

    constexpr int MaxColumns = FluidSameClassBlockForm::MaxScanRows + FluidSameClassBlockForm::MaxColumnOffset + 1;

    // The offset of coordinates from the nearest point of the unit cells starting at cell.
    L::Vector distanceToGridCell(L::Vector coordinates, int cell)
    {
        auto low = L::broadcast(static_cast<float>(cell));
        auto high = L::broadcast(static_cast<float>(cell + 1));
        auto nearest = L::select(L::less(coordinates, low), low, L::select(L::greater(coordinates, high), high, coordinates));
        return L::sub(coordinates, nearest);
    }

    int32_t horizontalMin(L::IntVector values)
    {
        auto halves = _mm_min_epi32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
        auto pairs = _mm_min_epi32(halves, _mm_shuffle_epi32(halves, 0x4e));
        return _mm_cvtsi128_si32(_mm_min_epi32(pairs, _mm_shuffle_epi32(pairs, 0xb1)));
    }

    int32_t horizontalMax(L::IntVector values)
    {
        auto halves = _mm_max_epi32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
        auto pairs = _mm_max_epi32(halves, _mm_shuffle_epi32(halves, 0x4e));
        return _mm_cvtsi128_si32(_mm_max_epi32(pairs, _mm_shuffle_epi32(pairs, 0xb1)));
    }

    void findRuns(FluidSameClassBlockForm::Block const& block, Runs& runs)
    {
        auto const posX = L::load(block.posX);
        auto const posY = L::load(block.posY);
        auto const firstColumn = L::loadInt(block.firstColumn);
        auto const lastColumn = _mm256_add_epi32(firstColumn, L::broadcastInt(block.side - 1));
        auto const isLane = L::firstLanes(block.numLanes);
        auto const radiusSquared = L::broadcast(block.supportRadius * block.supportRadius);
        auto minFirstColumn = block.firstColumn[0];
        auto maxFirstColumn = block.firstColumn[0];
        for (int lane = 1; lane < block.numLanes; ++lane) {
            minFirstColumn = block.firstColumn[lane] < minFirstColumn ? block.firstColumn[lane] : minFirstColumn;
            maxFirstColumn = block.firstColumn[lane] > maxFirstColumn ? block.firstColumn[lane] : maxFirstColumn;
        }
        auto const numColumns = block.side + maxFirstColumn - minFirstColumn;

        L::Vector dxSquared[MaxColumns];
        L::Mask isInSquare[MaxColumns];
        for (int column = 0; column < numColumns; ++column) {
            auto x = minFirstColumn + column;
            auto dx = distanceToGridCell(posX, x);
            dxSquared[column] = L::mul(dx, dx);
            auto xVector = L::broadcastInt(x);
            isInSquare[column] = L::both(isLane, L::butNot(L::intGreater(L::broadcastInt(x + 1), firstColumn), L::intGreater(xVector, lastColumn)));
        }

        auto const rowSpans = reinterpret_cast<int32_t const(*)[4]>(block.rowSpans);
        for (int row = 0; row < block.side; ++row) {
            auto y = block.firstRow + row;
            auto const& span = rowSpans[y];
            auto first = L::broadcastInt(0);
            auto end = L::broadcastInt(0);
            if (span[0] != span[1]) {
                auto dy = distanceToGridCell(posY, y);
                auto dySquared = L::mul(dy, dy);
                auto firstVisited = L::broadcastInt(INT32_MAX);
                auto lastVisited = L::broadcastInt(INT32_MIN);
                for (int column = 0; column < numColumns; ++column) {
                    auto isVisited = L::both(isInSquare[column], _mm256_cmp_ps(L::add(dxSquared[column], dySquared), radiusSquared, _CMP_NGT_UQ));
                    auto x = L::broadcastInt(minFirstColumn + column);
                    auto visitedMask = _mm256_castps_si256(isVisited);
                    firstVisited = _mm256_min_epi32(firstVisited, _mm256_blendv_epi8(L::broadcastInt(INT32_MAX), x, visitedMask));
                    lastVisited = _mm256_max_epi32(lastVisited, _mm256_blendv_epi8(L::broadcastInt(INT32_MIN), x, visitedMask));
                }
                auto hasVisited = L::intGreater(L::broadcastInt(INT32_MAX), firstVisited);
                auto clamp = [&](L::IntVector x) { return _mm256_min_epi32(_mm256_max_epi32(x, L::broadcastInt(span[2])), L::broadcastInt(span[3] + 1)); };
                auto rowStarts = block.cellStarts + static_cast<int64_t>(y) * (block.gridWidth + 1);
                auto firstSlot = _mm256_mask_i32gather_epi32(L::broadcastInt(0), rowStarts, clamp(firstVisited), _mm256_castps_si256(hasVisited), 4);
                auto endSlot = _mm256_mask_i32gather_epi32(
                    L::broadcastInt(0), rowStarts, clamp(_mm256_add_epi32(lastVisited, L::broadcastInt(1))), _mm256_castps_si256(hasVisited), 4);
                auto hasRun = _mm256_castps_si256(L::intGreater(endSlot, firstSlot));
                first = _mm256_and_si256(firstSlot, hasRun);
                end = _mm256_and_si256(endSlot, hasRun);
            }
            _mm256_store_si256(reinterpret_cast<__m256i*>(runs.first[row]), first);
            _mm256_store_si256(reinterpret_cast<__m256i*>(runs.end[row]), end);
            // Lanes without a run have [0, 0), which leaves the end as it is; their first slot is passed over.
            auto hasRun = L::intGreater(end, first);
            auto unionFirst = horizontalMin(_mm256_blendv_epi8(L::broadcastInt(INT32_MAX), first, _mm256_castps_si256(hasRun)));
            auto unionEnd = horizontalMax(end);
            runs.unionFirst[row] = unionEnd > 0 ? unionFirst : 0;
            runs.unionEnd[row] = unionEnd;
        }
    }
}

void FluidSameClassBlockForm::accumulateInEightLanes(Block& block)
{
    static_assert(MaxLanes == L::Width);
    Lanes lanes{L::load(block.posX), L::load(block.posY), L::load(block.velX), L::load(block.velY), L::load(block.inverseDensity), L::loadInt(block.slot)};
    Constants constants{
        L::broadcast(block.supportRadius),
        L::broadcast(block.supportRadius * block.supportRadius * Terms::ClearlyBeyondFactor),
        L::broadcast(block.inverseSmoothingLength),
        L::broadcast(block.densityNormalization),
        L::broadcast(block.gradientNormalization),
        L::broadcast(block.minDistance),
        Terms::massOfNeighbor<L>(true, L::allLanes(false)),
        L::broadcast(Terms::MinForceDistance)};
    auto const zero = L::broadcast(0.0f);
    Sums sums{zero, zero, zero, zero, zero, block.sums[1], block.sums[2]};
    _mm256_store_ps(block.sums[1], zero);
    _mm256_store_ps(block.sums[2], zero);
    Runs runs;
    findRuns(block, runs);
    Columns const columns{
        block.columns.posX,
        block.columns.posY,
        block.columns.velX,
        block.columns.velY,
        block.columns.inverseDensity,
        block.columns.type,
        block.columns.connectionsAndFlags};
    auto objectScanLanes = L::allLanes(false);
    for (int row = 0; row < block.side; ++row) {
        auto runFirst = L::loadInt(runs.first[row]);
        auto runEnd = L::loadInt(runs.end[row]);
        auto first = runs.unionFirst[row];
        auto end = runs.unionEnd[row];
        // The lanes' own records lie in the middle row of their common scan square.
        auto holdsLanes = row == block.side / 2;
        auto isPlainFluid = isPlainFluidRun(block, columns, first, end);
        if (isPlainFluid && !holdsLanes) {
            accumulateRow<true, false>(block, columns, lanes, constants, runFirst, runEnd, first, end, sums, objectScanLanes);
        } else if (isPlainFluid) {
            accumulateRow<true, true>(block, columns, lanes, constants, runFirst, runEnd, first, end, sums, objectScanLanes);
        } else {
            accumulateRow<false, true>(block, columns, lanes, constants, runFirst, runEnd, first, end, sums, objectScanLanes);
        }
    }
    _mm256_store_ps(block.sums[0], sums.density);
    _mm256_store_ps(block.sums[3], sums.pressureX);
    _mm256_store_ps(block.sums[4], sums.pressureY);
    _mm256_store_ps(block.sums[5], sums.viscosityX);
    _mm256_store_ps(block.sums[6], sums.viscosityY);
    block.objectScanLanes = L::bitsOf(objectScanLanes);
}
