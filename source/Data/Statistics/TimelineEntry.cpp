/*
 * Provides the sums and quotients from which timeline entries are averaged: entries at times 100
 * and 200 add up to 300, and dividing by 2 gives 150.
 */
#include "TimelineEntry.h"

TimelineEntry TimelineEntry::operator+(TimelineEntry const& other) const
{
    auto result = *this;
    result.time += other.time;
    result.realTime += other.realTime;
    for (auto const& [mask, dataPoint] : other.customizations) {
        // A mask known to one side only is taken over as it is, so it counts as zero for the other
        // side: a value of 10 found in one of two entries averages to 5.
        auto [iter, inserted] = result.customizations.try_emplace(mask, dataPoint);
        if (!inserted) {
            iter->second = iter->second + dataPoint;
        }
    }
    return result;
}

TimelineEntry TimelineEntry::operator/(double divisor) const
{
    TimelineEntry result;
    result.time = time / divisor;
    result.realTime = realTime / divisor;
    for (auto const& [mask, dataPoint] : customizations) {
        result.customizations.emplace(mask, dataPoint / divisor);
    }
    return result;
}

LineageTimelineEntry LineageTimelineEntry::operator+(LineageTimelineEntry const& other) const
{
    return LineageTimelineEntry{.time = time + other.time, .realTime = realTime + other.realTime, .values = values + other.values};
}

LineageTimelineEntry LineageTimelineEntry::operator/(double divisor) const
{
    return LineageTimelineEntry{.time = time / divisor, .realTime = realTime / divisor, .values = values / divisor};
}
