#pragma once

#include <cstdint>
#include <vector>

// World counters of one statistics update; copied byte for byte from the device.
struct StatisticsCounters
{
    uint32_t numSolids = 0;
    uint32_t numFluids = 0;
    uint32_t numFreeCells = 0;
    uint32_t numCells = 0;
    uint32_t numEnergyParticles = 0;
    double totalEnergy = 0;  // energy particles plus all objects
};

// Statistics of one lineage key (lineage id and customization mask), or of a whole lineage after
// aggregation; copied byte for byte from the device.
struct LineageStatisticsEntry
{
    uint32_t lineageId = 0;
    uint32_t customizationMask = 0;
    uint32_t numCreatures = 0;
    uint32_t numGenomes = 0;
    uint64_t sumNumCells = 0;
    uint64_t sumGenerations = 0;
    uint64_t sumGenomeNodes = 0;
    double sumMeanMutationRates = 0;
    double energy = 0;
    uint64_t representativeCellId = 0;  // 0 = none
    uint32_t maxGeneration = 0;
    uint64_t createdCreatures = 0;
    double accumulatedMutations = 0;
    double accumulatedAttackEnergy = 0;
    double accumulatedMuscleDistance = 0;
};

struct StatisticsRawData
{
    StatisticsCounters counters;
    std::vector<LineageStatisticsEntry> lineages;               // one per lineage id, ascending
    std::vector<LineageStatisticsEntry> lineageCustomizations;  // one per key, by lineage id, then mask
};
