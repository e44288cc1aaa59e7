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
#include "FluidSameClassFourLanes.h"
#include "FluidSameClassWideForm.h"
#include "FluidSameClassWideScan.h"

// Evaluates four neighbour records at a time in SSE registers (FluidSameClassWideScan over
// FluidSameClassFourLanes). A neighbour's terms form one long chain of dependent operations (periodic wrap,
// square root, three divisions) behind branches that the processor cannot predict (range, kernel piece,
// self), so record after record waited for its chain; four lanes side by side share one chain. The sums
// equal those of the scalar form bit for bit.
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
        auto const& cellLists = data.cellOrderedRecords;
        auto const isCovered = form != ScanForm::Walk && cellLists.covers(neighborhood.pos, neighborhood.supportRadius);
        auto scan = describeScan(data, neighborhood, sums, staticNeighbors, fusionSeen);
        if (isCovered) {
            scan.columns = cellLists.getColumns();
        }
        auto const isSummedWide = isCovered && form != ScanForm::FourLanes && !neighborhood.isCell && !neighborhood.hasConnections
            && FluidSameClassWideForm::isSupported() && accumulateWide(cellLists, neighborhood, form, scan);
        if (!isSummedWide) {
            accumulateInFourLanes(data, cellLists, isCovered, neighborhood, scan);
        }
        sums = {scan.sums[0], {scan.sums[1], scan.sums[2]}, {scan.sums[3], scan.sums[4]}, {scan.sums[5], scan.sums[6]}};
        fusionSeen = scan.fusionSeen;
    }

    // Whether the scan square reaches over a world edge. If it does not, every record lies less than half a
    // world away, where the periodic correction subtracts zero.
    __device__ __inline__ static bool reachesOverWorldEdge(WorldGeometry const& geometry, float2 const& pos, float radius)
    {
        auto cellRadius = static_cast<int>(ceilf(radius));
        auto side = 2 * cellRadius + 1;
        auto firstX = floorInt(pos.x) - cellRadius;
        auto firstY = floorInt(pos.y) - cellRadius;
        auto isInside = firstX >= 0 && firstX + side <= geometry.width && firstY >= 0 && firstY + side <= geometry.height;
        auto isSmall = 2 * side + 2 <= geometry.width && 2 * side + 2 <= geometry.height;
        return !(isInside && isSmall);
    }

private:
    using FourLanes = FluidSameClassFourLanes;

    // The scan's object, its constants and its sums so far, as the lanes of every width read them.
    __device__ __inline__ static FluidSameClassWideForm::Scan describeScan(
        SimulationData const& data,
        SameClassNeighborhood const& neighborhood,
        SameClassSums const& sums,
        StaticNeighborList& staticNeighbors,
        bool fusionSeen)
    {
        FluidSameClassWideForm::Scan scan;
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
        scan.needsWrap = reachesOverWorldEdge(data.worldGeometry, neighborhood.pos, neighborhood.supportRadius);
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
        return scan;
    }

    // The scan of a covered square in the wide form; false (nothing done) for a square of too many runs.
    __device__ __inline__ static bool
    accumulateWide(CellOrderedRecords const& cellLists, SameClassNeighborhood const& neighborhood, ScanForm form, FluidSameClassWideForm::Scan& scan)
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
        scan.runs = runs;
        scan.numRuns = numRuns;
        if (form == ScanForm::EightLanes) {
            FluidSameClassWideForm::accumulateInEightLanes(scan);
        } else {
            FluidSameClassWideForm::accumulate(scan);
        }
        return true;
    }

    // The scan in four lanes, from the copied columns where they cover the square, else along the grid.
    // The sums are copied in and out of each run: as captured variables they would make a round trip
    // through memory for every group. Not inlined, so that the wide scan's callers stay small.
    __device__ __attribute__((noinline)) static void accumulateInFourLanes(
        SimulationData& data,
        CellOrderedRecords const& cellLists,
        bool isCovered,
        SameClassNeighborhood const& neighborhood,
        FluidSameClassWideForm::Scan& scan)
    {
        auto records = data.objectGrid.getRecords();
        FluidSameClassWideScan::Constants<FourLanes> constants(scan);
        ObjectChecks checks{neighborhood.object, records, neighborhood.isCell, neighborhood.hasConnections};
        auto sums = FourLanes::loadSums(scan.sums);
        if (isCovered) {
            cellLists.forEachRun(neighborhood.pos, neighborhood.supportRadius, [&](int firstSlot, int endSlot) {
                auto runSums = sums;
                FluidSameClassWideScan::accumulateRun<FourLanes>(scan, constants, checks, firstSlot, endSlot, runSums);
                sums = runSums;
            });
        } else {
            CpuNeighborWalk::collect<4>(data.objectGrid, records, neighborhood.pos, neighborhood.supportRadius, [&](int const* recordIndices, int count) {
                auto runSums = sums;
                for (int first = 0; first < count; first += 4) {
                    auto group = loadWalkedRecords(records, recordIndices + first, count - first < 4 ? count - first : 4);
                    FluidSameClassWideScan::accumulateGroup<FourLanes>(scan, constants, group, checks, runSums);
                }
                sums = runSums;
            });
        }
        FourLanes::storeSums(scan.sums, sums);
    }

    // The checks that look at the objects behind four records: cells seen at a multiple of their distance
    // and connected records, which exert no fluid force.
    struct ObjectChecks
    {
        static constexpr bool NeedsObjects = true;

        Object* object;
        LightObject const* records;
        bool isCell;
        bool hasConnections;

        // Lanes at or beyond numLanes repeat the first record.
        __device__ __inline__ LightObject const& recordOfLane(int const* recordIndices, int numLanes, int lane) const
        {
            return records[recordIndices[numLanes > lane ? lane : 0]];
        }

        __device__ __inline__ FourLanes::Mask lanesAtOffspringDistance(int const* recordIndices, int numLanes) const
        {
            return FourLanes::maskOf(
                isSeenAtOffspringDistance(object, recordOfLane(recordIndices, numLanes, 0)),
                isSeenAtOffspringDistance(object, recordOfLane(recordIndices, numLanes, 1)),
                isSeenAtOffspringDistance(object, recordOfLane(recordIndices, numLanes, 2)),
                isSeenAtOffspringDistance(object, recordOfLane(recordIndices, numLanes, 3)));
        }

        __device__ __inline__ FourLanes::Mask lanesConnected(int const* recordIndices, int numLanes) const
        {
            auto isConnectedTo = [&](int lane) { return object->getConnectionIndex(recordOfLane(recordIndices, numLanes, lane).object) != -1; };
            return FourLanes::maskOf(isConnectedTo(0), isConnectedTo(1), isConnectedTo(2), isConnectedTo(3));
        }
    };

    // Four records read from the grid, as columns.
    struct WalkedRecords
    {
        int const* indices;
        int numLanes;
        __m128 posXs, posYs, velXs, velYs, inverseDensities;
        __m128i types, objectLows, objectHighs, connectionsAndFlagsOfLanes;

        int const* recordIndices() const { return indices; }
        __m128 posX() const { return posXs; }
        __m128 posY() const { return posYs; }
        __m128 velX() const { return velXs; }
        __m128 velY() const { return velYs; }
        __m128 inverseDensity() const { return inverseDensities; }
        __m128i type() const { return types; }
        __m128i objectLow() const { return objectLows; }
        __m128i objectHigh() const { return objectHighs; }
        __m128i connectionsAndFlags() const { return connectionsAndFlagsOfLanes; }
    };

    // Lanes at or beyond numLanes repeat the first record. Loads the records as rows of 16 + 16 + 8 bytes
    // and transposes them; the layout is fixed by the static_asserts.
    __device__ __inline__ static WalkedRecords loadWalkedRecords(LightObject const* records, int const* recordIndices, int numLanes)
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

        WalkedRecords result;
        result.indices = recordIndices;
        result.numLanes = numLanes;
        result.posXs = _mm_loadu_ps(&r0.pos.x);
        result.posYs = _mm_loadu_ps(&r1.pos.x);
        result.velXs = _mm_loadu_ps(&r2.pos.x);
        result.velYs = _mm_loadu_ps(&r3.pos.x);
        _MM_TRANSPOSE4_PS(result.posXs, result.posYs, result.velXs, result.velYs);

        auto density = _mm_loadu_ps(reinterpret_cast<float const*>(bytesOf(r0) + 16));
        auto type = _mm_loadu_ps(reinterpret_cast<float const*>(bytesOf(r1) + 16));
        auto objectLow = _mm_loadu_ps(reinterpret_cast<float const*>(bytesOf(r2) + 16));
        auto objectHigh = _mm_loadu_ps(reinterpret_cast<float const*>(bytesOf(r3) + 16));
        _MM_TRANSPOSE4_PS(density, type, objectLow, objectHigh);
        result.inverseDensities = FluidPairTerms::neighborInverseDensity<FourLanes>(density);
        result.types = _mm_castps_si128(type);
        result.objectLows = _mm_castps_si128(objectLow);
        result.objectHighs = _mm_castps_si128(objectHigh);

        // The words after the link: number of connections in byte 0, flags in byte 1.
        auto tail01 = _mm_unpacklo_epi32(
            _mm_loadl_epi64(reinterpret_cast<__m128i const*>(bytesOf(r0) + 32)), _mm_loadl_epi64(reinterpret_cast<__m128i const*>(bytesOf(r1) + 32)));
        auto tail23 = _mm_unpacklo_epi32(
            _mm_loadl_epi64(reinterpret_cast<__m128i const*>(bytesOf(r2) + 32)), _mm_loadl_epi64(reinterpret_cast<__m128i const*>(bytesOf(r3) + 32)));
        result.connectionsAndFlagsOfLanes = _mm_unpackhi_epi64(tail01, tail23);
        return result;
    }
};

#endif
