#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The same-class sums of one object over copied records (CellOrderedRecords) eight or sixteen records at a
// time in AVX2 or AVX-512 registers, for processors that have them. It takes plain data only, so that its
// translation units, the only ones built for those instruction sets, share no inline function with the rest
// of the program. It serves objects that are not cells and have no connections; the others need the objects
// behind the records. The scan is FluidSameClassWideScan, the template of FluidSameClassCpuForm's four lanes
// too, and the sums take the terms in record order: the results are the same bit for bit.
namespace FluidSameClassWideForm
{
    struct RecordColumns
    {
        int const* recordIndex;
        float const* posX;
        float const* posY;
        float const* velX;
        float const* velY;
        float const* inverseDensity;
        uint32_t const* type;
        int32_t const* objectLow;
        int32_t const* objectHigh;
        int32_t const* connectionsAndFlags;  // numConnections | flags << 8
    };

    struct Scan
    {
        RecordColumns columns;  // readable for 15 slots after every run
        int const* runs;        // first and end slot of each run, in scan order
        int numRuns;

        float posX, posY, velX, velY;
        float worldWidth, worldHeight, reciprocalWidth, reciprocalHeight;
        float supportRadius, inverseSmoothingLength, densityNormalization, gradientNormalization, minDistance, inverseDensity;
        float fusionVelocity;
        uint64_t objectBits;
        int fluidType, solidType, staticFlag, detachedFlag, stickyFlag, maxConnections;
        bool isFluid, isDetached, isStatic, isSticky, mayFuse, needsWrap;

        // In: the sums so far, as (density, overlap x, overlap y, pressure x, pressure y, viscosity x,
        // viscosity y, -). Out: the sums after the scan.
        float sums[8];
        int* staticRecordIndices;
        int* numStaticRecords;
        int staticCapacity;
        bool fusionSeen;
    };

    // Defined here, not in the translation units of the wide lanes, so that the tests run on any processor.
    inline bool isSupported()
    {
        static bool const supported = __builtin_cpu_supports("avx2");
        return supported;
    }

    // KIVO_FORCE_AVX2=1 keeps a processor with AVX-512 on eight lanes, so that the path of processors
    // without it can be measured on one that has it.
    inline bool hasSixteenLanes()
    {
        static bool const supported = [] {
            auto const forceAvx2 = std::getenv("KIVO_FORCE_AVX2");
            return __builtin_cpu_supports("avx512f") && !(forceAvx2 && std::strcmp(forceAvx2, "1") == 0);
        }();
        return supported;
    }

    // The number of records summed at a time, for reports.
    inline int getNumLanes()
    {
        return hasSixteenLanes() ? 16 : (isSupported() ? 8 : 4);
    }

    // Eight records at a time in AVX2 registers, sixteen in AVX-512 registers; the results are the same.
    void accumulateInEightLanes(Scan& scan);
    void accumulateInSixteenLanes(Scan& scan);

    // The widest form the processor has; only where isSupported().
    inline void accumulate(Scan& scan)
    {
        if (hasSixteenLanes()) {
            accumulateInSixteenLanes(scan);
        } else {
            accumulateInEightLanes(scan);
        }
    }
}
