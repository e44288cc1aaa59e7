/*
 * Keeps the live history bounded while samples stream in. A new sample first drops points of a
 * later time, then trims the old end, is merged with the lineage accumulator and appended, after
 * which older points lose their details. The accumulator is one static object, so clearing or
 * stepping back in time resets it too, while thinning leaves it alone.
 */
#include "LiveStatisticsHistory.h"

#include <algorithm>

namespace
{
    void freeDetails(StatisticsData& point)
    {
        // Swapping with a temporary releases the memory; clear() would keep the capacity.
        std::vector<LineageKeyDataPoint>().swap(point.lineageKeyDataPoints);
    }
}

void LiveStatisticsHistory::add(StatisticsRawData const& rawData, uint64_t timestep)
{
    removePointsAfter(static_cast<double>(timestep));
    thinOut();
    auto point = convertToStatisticsData(rawData, timestep);
    getLiveLineageAccumulator().merge(point);
    _points.emplace_back(std::move(point));
    compactDetails();
}

void LiveStatisticsHistory::clear()
{
    _points.clear();
    getLiveLineageAccumulator().clear();
}

void LiveStatisticsHistory::removePointsAfter(double timestep)
{
    if (_points.empty() || timestep >= _points.back().time) {
        return;
    }
    std::erase_if(_points, [&](StatisticsData const& point) { return point.time > timestep; });
    getLiveLineageAccumulator().clear();
}

void LiveStatisticsHistory::thinOut()
{
    auto numPoints = _points.size();
    if (numPoints < 2) {
        return;
    }
    auto newest = _points.back().time;
    size_t windowStart = 0;
    while (windowStart < numPoints - 1 && newest - _points[windowStart].time > TimeWindow) {
        ++windowStart;
    }

    // Keep one point before the window so that the series reach its left border.
    size_t leadIn = 0;
    if (windowStart > 0) {
        // With the window starting at 150,000 and earlier points at 148,500 and 149,200, the
        // second is closer than LeadInGap and is passed over, so 148,500 becomes the first point
        // kept.
        auto index = windowStart;
        while (index > 0 && _points[index - 1].time + LeadInGap > _points[windowStart].time) {
            --index;
        }
        leadIn = index > 0 ? index - 1 : 0;
    }
    auto numRemoved = numPoints <= MaxPoints ? leadIn : std::max(leadIn, numPoints - MaxPoints);
    _points.erase(_points.begin(), _points.begin() + static_cast<ptrdiff_t>(numRemoved));
}

void LiveStatisticsHistory::compactDetails()
{
    auto numPoints = _points.size();
    if (numPoints < 2) {
        return;
    }
    // A paused simulation adds points with equal time steps; only the newest of them needs its details.
    if (_points[numPoints - 1].time == _points[numPoints - 2].time) {
        freeDetails(_points[numPoints - 2]);
    }
    auto newest = _points.back().time;
    // Tests the successor, so the last point at or before the border keeps its details: with the
    // newest at 5,000 and points at 3,500, 3,900 and 4,100, only 3,500 is freed.
    for (size_t index = 0; index + 1 < numPoints && _points[index + 1].time <= newest - DetailWindow; ++index) {
        freeDetails(_points[index]);
    }
}

LineageStatisticsAccumulator& getLiveLineageAccumulator()
{
    static LineageStatisticsAccumulator accumulator;
    return accumulator;
}
