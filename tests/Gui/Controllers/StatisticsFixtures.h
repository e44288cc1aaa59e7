#pragma once

#include <vector>

#include "Engine/Interface/StatisticsRawData.h"

// The creatures of one lineage with one colour set, as the engine reports them.
struct LineageKeyFixture
{
    uint32_t lineageId = 0;
    uint32_t colorMask = 0;
    uint32_t numCreatures = 0;
    uint64_t createdCreatures = 0;
    uint32_t maxGeneration = 0;
};

// Raw statistics whose per-lineage records are the sums of the given keys.
StatisticsRawData createRawStatistics(std::vector<LineageKeyFixture> const& keys);
