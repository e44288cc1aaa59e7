#pragma once

#include <cstdint>
#include <unordered_map>

#include "DataPoint.h"

// One entry of the overall timeline.
struct TimelineEntry
{
    double time = 0;                                         // time step
    double realTime = 0;                                     // wall-clock time in whole seconds since 1970-01-01
    std::unordered_map<uint32_t, DataPoint> customizations;  // by customization mask

    // Adds the times and merges the maps, summing the values of keys present in both.
    TimelineEntry operator+(TimelineEntry const& other) const;
    TimelineEntry operator/(double divisor) const;

    bool operator==(TimelineEntry const&) const = default;
};

// One entry of the timeline of a lineage.
struct LineageTimelineEntry
{
    double time = 0;
    double realTime = 0;
    LineageDataPoint values;

    LineageTimelineEntry operator+(LineageTimelineEntry const& other) const;
    LineageTimelineEntry operator/(double divisor) const;

    bool operator==(LineageTimelineEntry const&) const = default;
};
