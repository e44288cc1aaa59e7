#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Data/Statistics/DataPoint.h"
#include "Engine/Interface/StatisticsRawData.h"

// The values of one lineage key (lineage id and customization mask) at one time.
struct LineageKeyDataPoint
{
    uint32_t lineageId = 0;
    uint32_t customizationMask = 0;
    uint64_t representativeCellId = 0;
    uint32_t maxGeneration = 0;
    DataPoint values;

    bool operator==(LineageKeyDataPoint const&) const = default;
};

// One converted statistics sample.
struct StatisticsData
{
    double time = 0;
    double realTime = 0;
    std::unordered_map<uint32_t, DataPoint> customizations;   // by customization mask
    std::unordered_map<uint32_t, LineageDataPoint> lineages;  // by lineage id
    std::vector<LineageKeyDataPoint> lineageKeyDataPoints;    // ascending by lineage id, then mask

    // The first record whose lineage id is not less than lineageId (end when there is none).
    std::vector<LineageKeyDataPoint>::const_iterator findFirstLineageKeyDataPoint(uint32_t lineageId) const;
};

// realTime is taken from the system clock in whole seconds since 1970-01-01.
StatisticsData convertToStatisticsData(StatisticsRawData const& rawData, uint64_t timestep);
