#pragma once

// The CPU form of the same-class neighbour sums of the fluid forces: the host compiler builds it for the
// CPU backend, a CUDA build uses the lanes form only.
#ifndef __CUDACC__

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <xmmintrin.h>

#include "CellOrderedRecords.cuh"
#include "CpuNeighborWalk.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "FluidInteraction.cuh"
#include "FluidSameClassWideForm.h"

// Evaluates four neighbour records at a time in SSE registers. A neighbour's terms form one long chain of
// dependent operations (periodic wrap, square root, three divisions) behind branches that the processor
// cannot predict (range, kernel piece, self), so record after record waited for its chain; four lanes side
// by side share one chain. Every lane computes exactly the scalar operations of the lanes form, and the
// sums take the terms in scan order, each term selected to +0 where the record contributes nothing (a sum
// that starts at +0 never becomes -0, so adding +0 leaves it unchanged): the sums equal those of a scalar
// scan bit for bit. For the same reason a group of records without a neighbour is left out.
//
// Where the scan square lies inside the grid, the records are read from the columns of the copy in cell
// order (CellOrderedRecords), and objects that are neither cells nor connected are summed eight or sixteen at a time
// by FluidSameClassWideForm on processors with AVX2 or AVX-512; otherwise the scan walks the grid.
class FluidSameClassCpuForm
{
public:
    // The ways in which a scan may read and sum the records; the tests compare them. Walk reads the grid's
    // lists, the others the copy in cell order where it covers the scan square.
    enum class ScanForm
    {
        Walk,
        FourLanes,
        EightLanes,
        Widest
    };

    // The sums over the same-class neighbours.
    __device__ __inline__ static void accumulate(
        SimulationData& data,
        SameClassNeighborhood const& neighborhood,
        SameClassSums& sums,
        StaticNeighborList& staticNeighbors,
        bool& fusionSeen,
        ScanForm form = ScanForm::Widest)
    {
        auto const needsWrap = Constants::reachesOverWorldEdge(data.worldGeometry, neighborhood.pos, neighborhood.supportRadius);
        auto const& cellLists = data.cellOrderedRecords;
        auto const isCovered = form != ScanForm::Walk && cellLists.covers(neighborhood.pos, neighborhood.supportRadius);
        if (isCovered && form != ScanForm::FourLanes && !neighborhood.isCell && !neighborhood.hasConnections && FluidSameClassWideForm::isSupported()
            && accumulateWide(data, cellLists, neighborhood, needsWrap, form, sums, staticNeighbors, fusionSeen)) {
            return;
        }
        auto records = data.objectGrid.getRecords();
        Constants constants(data, neighborhood, needsWrap);
        auto sumsA = _mm_setr_ps(sums.density, sums.overlap.x, sums.overlap.y, sums.pressure.x);
        auto sumsB = _mm_setr_ps(sums.pressure.y, sums.viscosity.x, sums.viscosity.y, 0);
        // The sums are copied in and out of each run: as captured variables they would make a round trip
        // through memory for every group.
        if (isCovered) {
            auto const columns = cellLists.getColumns();
            cellLists.forEachRun(neighborhood.pos, neighborhood.supportRadius, [&](int firstSlot, int endSlot) {
                auto runSumsA = sumsA;
                auto runSumsB = sumsB;
                for (int slot = firstSlot; slot < endSlot; slot += 4) {
                    auto numLanes = endSlot - slot < 4 ? endSlot - slot : 4;
                    auto record = loadCachedColumns(columns, slot);
                    accumulateGroup(
                        records, columns.recordIndex + slot, numLanes, record, neighborhood, constants, runSumsA, runSumsB, staticNeighbors, fusionSeen);
                }
                sumsA = runSumsA;
                sumsB = runSumsB;
            });
        } else {
            CpuNeighborWalk::collect<4>(data.objectGrid, records, neighborhood.pos, neighborhood.supportRadius, [&](int const* recordIndices, int count) {
                auto runSumsA = sumsA;
                auto runSumsB = sumsB;
                for (int first = 0; first < count; first += 4) {
                    auto numLanes = count - first < 4 ? count - first : 4;
                    auto record = loadColumns(records, recordIndices + first, numLanes);
                    accumulateGroup(records, recordIndices + first, numLanes, record, neighborhood, constants, runSumsA, runSumsB, staticNeighbors, fusionSeen);
                }
                sumsA = runSumsA;
                sumsB = runSumsB;
            });
        }
        alignas(16) float sumsOfA[4];
        alignas(16) float sumsOfB[4];
        _mm_store_ps(sumsOfA, sumsA);
        _mm_store_ps(sumsOfB, sumsB);
        sums = {sumsOfA[0], {sumsOfA[1], sumsOfA[2]}, {sumsOfA[3], sumsOfB[0]}, {sumsOfB[1], sumsOfB[2]}};
    }

private:
    // The scan of a covered square in the wide form; false (nothing done) for a square of too many runs.
    __device__ __inline__ static bool accumulateWide(
        SimulationData const& data,
        CellOrderedRecords const& cellLists,
        SameClassNeighborhood const& neighborhood,
        bool needsWrap,
        ScanForm form,
        SameClassSums& sums,
        StaticNeighborList& staticNeighbors,
        bool& fusionSeen)
    {
        constexpr int MaxRuns = 64;
        int runs[2 * MaxRuns];
        auto numRuns = 0;
        cellLists.forEachRun(neighborhood.pos, neighborhood.supportRadius, [&](int firstSlot, int endSlot) {
            if (numRuns < MaxRuns) {
                runs[2 * numRuns] = firstSlot;
                runs[2 * numRuns + 1] = endSlot;
            }
            ++numRuns;
        });
        if (numRuns > MaxRuns) {
            return false;
        }
        FluidSameClassWideForm::Scan scan;
        scan.columns = cellLists.getColumns();
        scan.runs = runs;
        scan.numRuns = numRuns;
        scan.posX = neighborhood.pos.x;
        scan.posY = neighborhood.pos.y;
        scan.velX = neighborhood.vel.x;
        scan.velY = neighborhood.vel.y;
        scan.worldWidth = data.worldGeometry.floatWidth;
        scan.worldHeight = data.worldGeometry.floatHeight;
        scan.reciprocalWidth = data.worldGeometry.reciprocalWidth;
        scan.reciprocalHeight = data.worldGeometry.reciprocalHeight;
        scan.supportRadius = neighborhood.supportRadius;
        scan.inverseSmoothingLength = neighborhood.inverseSmoothingLength;
        scan.densityNormalization = neighborhood.densityNormalization;
        scan.gradientNormalization = neighborhood.gradientNormalization;
        scan.minDistance = neighborhood.minDistance;
        scan.inverseDensity = neighborhood.inverseDensity;
        scan.fusionVelocity = neighborhood.fusionVelocity;
        scan.objectBits = reinterpret_cast<uintptr_t>(neighborhood.object);
        scan.fluidType = ObjectType_Fluid;
        scan.solidType = ObjectType_Solid;
        scan.staticFlag = ObjectFlags_Static;
        scan.detachedFlag = ObjectFlags_Detached;
        scan.stickyFlag = ObjectFlags_Sticky;
        scan.maxConnections = MAX_OBJECT_CONNECTIONS;
        scan.isFluid = neighborhood.isFluid;
        scan.isDetached = neighborhood.isDetached;
        scan.isStatic = neighborhood.isStatic;
        scan.isSticky = neighborhood.isSticky;
        scan.mayFuse = neighborhood.mayFuse;
        scan.needsWrap = needsWrap;
        scan.sums[0] = sums.density;
        scan.sums[1] = sums.overlap.x;
        scan.sums[2] = sums.overlap.y;
        scan.sums[3] = sums.pressure.x;
        scan.sums[4] = sums.pressure.y;
        scan.sums[5] = sums.viscosity.x;
        scan.sums[6] = sums.viscosity.y;
        scan.sums[7] = 0;
        scan.staticRecordIndices = staticNeighbors.recordIndices;
        scan.numStaticRecords = staticNeighbors.count;
        scan.staticCapacity = StaticNeighborList::Capacity;
        scan.fusionSeen = fusionSeen;
        if (form == ScanForm::EightLanes) {
            FluidSameClassWideForm::accumulateInEightLanes(scan);
        } else {
            FluidSameClassWideForm::accumulate(scan);
        }
        sums = {scan.sums[0], {scan.sums[1], scan.sums[2]}, {scan.sums[3], scan.sums[4]}, {scan.sums[5], scan.sums[6]}};
        fusionSeen = scan.fusionSeen;
        return true;
    }

    struct Constants
    {
        __m128 posX, posY, velX, velY;
        __m128 worldWidth, worldHeight, reciprocalWidth, reciprocalHeight;
        __m128 supportRadius, inverseSmoothingLength, densityNormalization, gradientNormalization, minDistance, inverseDensity;
        __m128 isOtherClassIfFluid, isDetached, isMovable, isSticky;  // all lanes set or all clear
        __m128i objectLow, objectHigh;
        // Whether the scan square reaches over a world edge. If it does not, every record lies less than
        // half a world away, where the periodic correction subtracts zero.
        bool needsWrap;

        Constants(SimulationData const& data, SameClassNeighborhood const& neighborhood, bool needsWrap)
            : posX(_mm_set1_ps(neighborhood.pos.x))
            , posY(_mm_set1_ps(neighborhood.pos.y))
            , velX(_mm_set1_ps(neighborhood.vel.x))
            , velY(_mm_set1_ps(neighborhood.vel.y))
            , worldWidth(_mm_set1_ps(data.worldGeometry.floatWidth))
            , worldHeight(_mm_set1_ps(data.worldGeometry.floatHeight))
            , reciprocalWidth(_mm_set1_ps(data.worldGeometry.reciprocalWidth))
            , reciprocalHeight(_mm_set1_ps(data.worldGeometry.reciprocalHeight))
            , supportRadius(_mm_set1_ps(neighborhood.supportRadius))
            , inverseSmoothingLength(_mm_set1_ps(neighborhood.inverseSmoothingLength))
            , densityNormalization(_mm_set1_ps(neighborhood.densityNormalization))
            , gradientNormalization(_mm_set1_ps(neighborhood.gradientNormalization))
            , minDistance(_mm_set1_ps(neighborhood.minDistance))
            , inverseDensity(_mm_set1_ps(neighborhood.inverseDensity))
            , isOtherClassIfFluid(allLanes(!neighborhood.isFluid))
            , isDetached(allLanes(neighborhood.isDetached))
            , isMovable(allLanes(!neighborhood.isStatic))
            , isSticky(allLanes(neighborhood.isSticky))
            , objectLow(_mm_set1_epi32(static_cast<int>(reinterpret_cast<uintptr_t>(neighborhood.object))))
            , objectHigh(_mm_set1_epi32(static_cast<int>(reinterpret_cast<uintptr_t>(neighborhood.object) >> 32)))
            , needsWrap(needsWrap)
        {}

        static bool reachesOverWorldEdge(WorldGeometry const& geometry, float2 const& pos, float radius)
        {
            auto cellRadius = static_cast<int>(ceilf(radius));
            auto side = 2 * cellRadius + 1;
            auto firstX = floorInt(pos.x) - cellRadius;
            auto firstY = floorInt(pos.y) - cellRadius;
            auto isInside = firstX >= 0 && firstX + side <= geometry.width && firstY >= 0 && firstY + side <= geometry.height;
            auto isSmall = 2 * side + 2 <= geometry.width && 2 * side + 2 <= geometry.height;
            return !(isInside && isSmall);
        }
    };

    static __m128 select(__m128 mask, __m128 ifTrue, __m128 ifFalse) { return _mm_or_ps(_mm_and_ps(mask, ifTrue), _mm_andnot_ps(mask, ifFalse)); }

    static __m128 maskOf(bool lane0, bool lane1, bool lane2, bool lane3)
    {
        return _mm_castsi128_ps(_mm_setr_epi32(-static_cast<int>(lane0), -static_cast<int>(lane1), -static_cast<int>(lane2), -static_cast<int>(lane3)));
    }

    static __m128 allLanes(bool value) { return value ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_setzero_ps(); }

    // rintf of every lane (round to nearest, ties to even): from 2^23 on every float is an integer.
    static __m128 roundToNearest(__m128 value)
    {
        auto const signBit = _mm_set1_ps(-0.0f);
        auto const twoTo23 = _mm_set1_ps(8388608.0f);
        auto magnitude = _mm_andnot_ps(signBit, value);
        auto rounded = _mm_sub_ps(_mm_add_ps(magnitude, twoTo23), twoTo23);
        rounded = _mm_or_ps(rounded, _mm_and_ps(value, signBit));
        return select(_mm_cmplt_ps(magnitude, twoTo23), rounded, value);
    }

    // WorldGeometry::wrapDisplacement
    static __m128 wrapDisplacement(__m128 displacement, __m128 size, __m128 reciprocalSize)
    {
        return _mm_sub_ps(displacement, _mm_mul_ps(size, roundToNearest(_mm_mul_ps(displacement, reciprocalSize))));
    }

    // SphFunctions::kernelW and kernelDW
    static __m128 kernelW(__m128 q)
    {
        auto const one = _mm_set1_ps(1.0f);
        auto const two = _mm_set1_ps(2.0f);
        auto rest = _mm_sub_ps(two, q);
        auto qSquared = _mm_mul_ps(q, q);
        auto inner = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(2.0f / 3.0f), qSquared), _mm_mul_ps(_mm_mul_ps(qSquared, q), _mm_set1_ps(0.5f)));
        auto outer = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(rest, rest), rest), _mm_set1_ps(1.0f / 6));
        return select(_mm_cmplt_ps(q, one), inner, select(_mm_cmplt_ps(q, two), outer, _mm_setzero_ps()));
    }

    static __m128 kernelDW(__m128 q)
    {
        auto const one = _mm_set1_ps(1.0f);
        auto const two = _mm_set1_ps(2.0f);
        auto rest = _mm_sub_ps(two, q);
        auto inner = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(1.5f), q), q), _mm_mul_ps(two, q));
        auto outer = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(-0.5f), rest), rest);
        return select(_mm_cmplt_ps(q, one), inner, select(_mm_cmplt_ps(q, two), outer, _mm_setzero_ps()));
    }

    // FluidProcessor::calcEffectiveDistance doubles the distance of such pairs.
    __device__ __inline__ static bool isSeenAtDoubleDistance(Object* object, LightObject const& record)
    {
        if (record.type != ObjectType_Cell) {
            return false;
        }
        auto const& cell = object->getCell();
        auto const& otherCell = record.object->getCell();
        return cell.creature == otherCell.creature && (object->numConnections <= 2 || record.numConnections <= 2)
            && cell.constructionId != otherCell.constructionId;
    }

    // The fields of four records as columns; the lanes at or beyond the group's number of lanes are masked.
    struct RecordColumns
    {
        __m128 posX, posY, velX, velY, inverseDensity;
        __m128i type, objectLow, objectHigh, connectionsAndFlags;
    };

    // Lanes at or beyond numLanes repeat the first record. Loads the records as rows of 16 + 16 + 8 bytes
    // and transposes them; the layout is fixed by the static_asserts.
    __device__ __inline__ static RecordColumns loadColumns(LightObject const* records, int const* recordIndices, int numLanes)
    {
        static_assert(offsetof(LightObject, vel) == offsetof(LightObject, pos) + 8);
        static_assert(offsetof(LightObject, density) == offsetof(LightObject, pos) + 16);
        static_assert(offsetof(LightObject, type) == offsetof(LightObject, pos) + 20);
        static_assert(offsetof(LightObject, object) == offsetof(LightObject, pos) + 24);
        static_assert(offsetof(LightObject, numConnections) == offsetof(LightObject, pos) + 36);
        static_assert(offsetof(LightObject, flags) == offsetof(LightObject, pos) + 37);
        auto const& r0 = records[recordIndices[0]];
        auto const& r1 = records[recordIndices[numLanes > 1 ? 1 : 0]];
        auto const& r2 = records[recordIndices[numLanes > 2 ? 2 : 0]];
        auto const& r3 = records[recordIndices[numLanes > 3 ? 3 : 0]];
        auto bytesOf = [](LightObject const& record) { return reinterpret_cast<char const*>(&record.pos); };

        RecordColumns result;
        result.posX = _mm_loadu_ps(&r0.pos.x);
        result.posY = _mm_loadu_ps(&r1.pos.x);
        result.velX = _mm_loadu_ps(&r2.pos.x);
        result.velY = _mm_loadu_ps(&r3.pos.x);
        _MM_TRANSPOSE4_PS(result.posX, result.posY, result.velX, result.velY);

        auto density = _mm_loadu_ps(reinterpret_cast<float const*>(bytesOf(r0) + 16));
        auto type = _mm_loadu_ps(reinterpret_cast<float const*>(bytesOf(r1) + 16));
        auto objectLow = _mm_loadu_ps(reinterpret_cast<float const*>(bytesOf(r2) + 16));
        auto objectHigh = _mm_loadu_ps(reinterpret_cast<float const*>(bytesOf(r3) + 16));
        _MM_TRANSPOSE4_PS(density, type, objectLow, objectHigh);
        result.inverseDensity = _mm_div_ps(_mm_set1_ps(1.0f), density);
        result.type = _mm_castps_si128(type);
        result.objectLow = _mm_castps_si128(objectLow);
        result.objectHigh = _mm_castps_si128(objectHigh);

        // The words after the link: number of connections in byte 0, flags in byte 1.
        auto tail01 = _mm_unpacklo_epi32(
            _mm_loadl_epi64(reinterpret_cast<__m128i const*>(bytesOf(r0) + 32)), _mm_loadl_epi64(reinterpret_cast<__m128i const*>(bytesOf(r1) + 32)));
        auto tail23 = _mm_unpacklo_epi32(
            _mm_loadl_epi64(reinterpret_cast<__m128i const*>(bytesOf(r2) + 32)), _mm_loadl_epi64(reinterpret_cast<__m128i const*>(bytesOf(r3) + 32)));
        result.connectionsAndFlags = _mm_unpackhi_epi64(tail01, tail23);
        return result;
    }

    // The copied records from slot on; the lanes after the run hold the following slots.
    __device__ __inline__ static RecordColumns loadCachedColumns(FluidSameClassWideForm::RecordColumns const& columns, int slot)
    {
        auto loadInts = [&](auto const* column) { return _mm_loadu_si128(reinterpret_cast<__m128i const*>(column + slot)); };
        RecordColumns result;
        result.posX = _mm_loadu_ps(columns.posX + slot);
        result.posY = _mm_loadu_ps(columns.posY + slot);
        result.velX = _mm_loadu_ps(columns.velX + slot);
        result.velY = _mm_loadu_ps(columns.velY + slot);
        result.inverseDensity = _mm_loadu_ps(columns.inverseDensity + slot);
        result.type = loadInts(columns.type);
        result.objectLow = loadInts(columns.objectLow);
        result.objectHigh = loadInts(columns.objectHigh);
        result.connectionsAndFlags = loadInts(columns.connectionsAndFlags);
        return result;
    }

    static __m128 equals(__m128i values, int value) { return _mm_castsi128_ps(_mm_cmpeq_epi32(values, _mm_set1_epi32(value))); }

    static __m128 hasBits(__m128i values, int bits)
    {
        auto const bitMask = _mm_set1_epi32(bits);
        return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(values, bitMask), bitMask));
    }

    // Adds the terms of each record in lane order: with the terms of the sums as rows, the transpose gives
    // one column per record, and adding the columns one after another adds each sum's terms in order.
    static void addInRecordOrder(__m128& sums, __m128 termsA, __m128 termsB, __m128 termsC, __m128 termsD)
    {
        _MM_TRANSPOSE4_PS(termsA, termsB, termsC, termsD);
        sums = _mm_add_ps(sums, termsA);
        sums = _mm_add_ps(sums, termsB);
        sums = _mm_add_ps(sums, termsC);
        sums = _mm_add_ps(sums, termsD);
    }

    // Lanes at or beyond numLanes are masked out. The sums are kept as (density, overlap x, overlap y,
    // pressure x) and (pressure y, viscosity x, viscosity y, -). A group without a neighbour contributes
    // only +0 terms and is left out.
    __attribute__((always_inline)) static void accumulateGroup(
        LightObject const* records,
        int const* recordIndices,
        int numLanes,
        RecordColumns const& record,
        SameClassNeighborhood const& neighborhood,
        Constants const& constants,
        __m128& sumsA,
        __m128& sumsB,
        StaticNeighborList& staticNeighbors,
        bool& fusionSeen)
    {
        auto const object = neighborhood.object;
        auto recordOfLane = [&](int lane) -> LightObject const& { return records[recordIndices[numLanes > lane ? lane : 0]]; };

        auto isValid = _mm_castsi128_ps(_mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(numLanes)));
        auto isRecordFluid = equals(record.type, ObjectType_Fluid);
        auto isRecordSolid = equals(record.type, ObjectType_Solid);
        auto isRecordStatic = hasBits(record.connectionsAndFlags, ObjectFlags_Static << 8);
        auto isRecordDetached = hasBits(record.connectionsAndFlags, ObjectFlags_Detached << 8);
        auto isSelf = _mm_and_ps(
            _mm_castsi128_ps(_mm_cmpeq_epi32(record.objectLow, constants.objectLow)),
            _mm_castsi128_ps(_mm_cmpeq_epi32(record.objectHigh, constants.objectHigh)));

        auto displacementX = _mm_sub_ps(constants.posX, record.posX);
        auto displacementY = _mm_sub_ps(constants.posY, record.posY);
        if (constants.needsWrap) {
            displacementX = wrapDisplacement(displacementX, constants.worldWidth, constants.reciprocalWidth);
            displacementY = wrapDisplacement(displacementY, constants.worldHeight, constants.reciprocalHeight);
        }
        auto distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(displacementX, displacementX), _mm_mul_ps(displacementY, displacementY)));
        auto effectiveDistance = distance;
        if (neighborhood.isCell) {
            auto isDoubled = maskOf(
                isSeenAtDoubleDistance(object, recordOfLane(0)),
                isSeenAtDoubleDistance(object, recordOfLane(1)),
                isSeenAtDoubleDistance(object, recordOfLane(2)),
                isSeenAtDoubleDistance(object, recordOfLane(3)));
            effectiveDistance = select(isDoubled, _mm_mul_ps(_mm_set1_ps(2.0f), distance), distance);
        }

        auto isSameClass = _mm_xor_ps(isRecordFluid, constants.isOtherClassIfFluid);
        auto isOneDetached = _mm_xor_ps(isRecordDetached, constants.isDetached);
        auto isNeighbor = _mm_and_ps(_mm_and_ps(isValid, isSameClass), _mm_andnot_ps(isOneDetached, _mm_cmple_ps(effectiveDistance, constants.supportRadius)));
        if (_mm_movemask_ps(isNeighbor) == 0) {
            return;
        }

        if (auto staticLanes = _mm_movemask_ps(_mm_and_ps(isNeighbor, isRecordStatic))) {
            for (int lane = 0; lane < 4; ++lane) {
                if ((staticLanes & (1 << lane)) != 0) {
                    staticNeighbors.add<false>(recordIndices[lane]);
                }
            }
        }
        auto contributes = _mm_andnot_ps(isRecordStatic, isNeighbor);
        // Only fluid records contribute to a fluid object.
        auto mass = neighborhood.isFluid ? _mm_set1_ps(0.1f) : select(isRecordSolid, _mm_set1_ps(2.0f), _mm_set1_ps(1.0f));
        auto q = _mm_mul_ps(effectiveDistance, constants.inverseSmoothingLength);
        auto densityTerm = _mm_and_ps(contributes, _mm_mul_ps(_mm_mul_ps(mass, constants.densityNormalization), kernelW(q)));

        auto isOtherContributor = _mm_andnot_ps(isSelf, contributes);
        auto isOverlapping = _mm_and_ps(_mm_and_ps(isOtherContributor, constants.isMovable), _mm_cmplt_ps(distance, constants.minDistance));
        auto overlapTermX = _mm_setzero_ps();
        auto overlapTermY = _mm_setzero_ps();
        if (_mm_movemask_ps(isOverlapping) != 0) {
            auto const five = _mm_set1_ps(5.0f);
            overlapTermX = _mm_and_ps(isOverlapping, _mm_div_ps(_mm_mul_ps(displacementX, constants.minDistance), five));
            overlapTermY = _mm_and_ps(isOverlapping, _mm_div_ps(_mm_mul_ps(displacementY, constants.minDistance), five));
        }

        auto isPressured = isOtherContributor;
        if (neighborhood.hasConnections) {
            auto isConnected = maskOf(
                object->getConnectionIndex(recordOfLane(0).object) != -1,
                object->getConnectionIndex(recordOfLane(1).object) != -1,
                object->getConnectionIndex(recordOfLane(2).object) != -1,
                object->getConnectionIndex(recordOfLane(3).object) != -1);
            isPressured = _mm_andnot_ps(isConnected, isPressured);
        }
        isPressured = _mm_and_ps(isPressured, _mm_cmpgt_ps(effectiveDistance, _mm_set1_ps(0.0001f)));
        auto gradient = _mm_mul_ps(constants.gradientNormalization, kernelDW(q));
        auto const one = _mm_set1_ps(1.0f);
        auto inverseEffectiveDistance = _mm_div_ps(one, effectiveDistance);
        auto const signBit = _mm_set1_ps(-0.0f);
        auto directionX = _mm_mul_ps(_mm_xor_ps(displacementX, signBit), inverseEffectiveDistance);
        auto directionY = _mm_mul_ps(_mm_xor_ps(displacementY, signBit), inverseEffectiveDistance);
        auto inverseRecordDensity = record.inverseDensity;
        auto pressureFactor = _mm_mul_ps(_mm_mul_ps(mass, _mm_add_ps(constants.inverseDensity, inverseRecordDensity)), gradient);
        auto pressureTermX = _mm_and_ps(isPressured, _mm_mul_ps(directionX, pressureFactor));
        auto pressureTermY = _mm_and_ps(isPressured, _mm_mul_ps(directionY, pressureFactor));
        auto velocityDifferenceX = _mm_sub_ps(constants.velX, record.velX);
        auto velocityDifferenceY = _mm_sub_ps(constants.velY, record.velY);
        auto viscosityFactor = _mm_div_ps(
            _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(inverseRecordDensity, mass), gradient), effectiveDistance),
            _mm_add_ps(_mm_mul_ps(effectiveDistance, effectiveDistance), _mm_set1_ps(0.25f)));
        auto viscosityTermX = _mm_and_ps(isPressured, _mm_mul_ps(velocityDifferenceX, viscosityFactor));
        auto viscosityTermY = _mm_and_ps(isPressured, _mm_mul_ps(velocityDifferenceY, viscosityFactor));

        if (neighborhood.mayFuse && !fusionSeen) {
            auto isSticky = _mm_or_ps(constants.isSticky, hasBits(record.connectionsAndFlags, ObjectFlags_Sticky << 8));
            auto candidates = _mm_and_ps(isOtherContributor, isSticky);
            if (_mm_movemask_ps(candidates) != 0) {
                auto numConnections = _mm_and_si128(record.connectionsAndFlags, _mm_set1_epi32(0xff));
                auto mayConnect = _mm_castsi128_ps(_mm_cmplt_epi32(numConnections, _mm_set1_epi32(MAX_OBJECT_CONNECTIONS)));
                auto speed = _mm_sqrt_ps(
                    _mm_add_ps(_mm_mul_ps(velocityDifferenceX, velocityDifferenceX), _mm_mul_ps(velocityDifferenceY, velocityDifferenceY)));
                auto isFast = _mm_cmpge_ps(speed, _mm_set1_ps(neighborhood.fusionVelocity));
                fusionSeen = _mm_movemask_ps(_mm_and_ps(candidates, _mm_and_ps(mayConnect, isFast))) != 0;
            }
        }

        addInRecordOrder(sumsA, densityTerm, overlapTermX, overlapTermY, pressureTermX);
        addInRecordOrder(sumsB, pressureTermY, viscosityTermX, viscosityTermY, _mm_setzero_ps());
    }
};

#endif
