/*
 * Fills the plot series of the all-lineages record and of each selected lineage, either from the
 * long-term history or from a window of the live history. Both update methods first compare a
 * cache key and return if nothing relevant changed; otherwise they rebuild all series from
 * scratch. Points are walked in ascending time, a ReferenceFinder supplies the earlier point for
 * the rates, and appendSample adds one entry to each series. The colour filter shapes only the
 * aggregate; the selected lineages are plotted with their whole sums.
 */
#include "LineageTimelines.h"

#include <algorithm>
#include <cmath>

#include "Gui/Controllers/LineageMetrics.h"
#include "Gui/Controllers/LineageTableData.h"

namespace
{
    constexpr double ReferenceDistance = 1000;

    // A value that cannot be computed repeats the previous one, so that the series has no gaps; only the
    // start of a series can be NaN.
    void appendValue(std::vector<double>& series, double value)
    {
        if (std::isnan(value) && !series.empty()) {
            series.emplace_back(series.back());
        } else {
            series.emplace_back(value);
        }
    }

    // Each call extends the time steps, the timestamps and all metric series by one entry, so that
    // an index means the same sample in each of them. Without a reference the span is meaningless
    // but harmless, as the rates are then NaN regardless of it.
    void appendSample(
        LineageDisplayData& record,
        double timestep,
        double timestamp,
        DataPoint const& point,
        std::optional<DataPoint> const& reference,
        double referenceTimestep)
    {
        record.timesteps.emplace_back(timestep);
        record.timestamps.emplace_back(timestamp);
        auto span = (timestep - referenceTimestep) / 1000;
        for (int metric = 0; metric < NumLineageMetrics; ++metric) {
            appendValue(record.timelines[metric], calcMetricValue(point, reference, span, metric));
        }
    }

    // The aggregate record outlives an update, so its old samples must go before new ones are
    // appended.
    void resetSeries(LineageDisplayData& record)
    {
        for (auto& series : record.timelines) {
            series.clear();
        }
        record.timesteps.clear();
        record.timestamps.clear();
    }

    // Walks points in ascending time and tells for each the newest earlier one at least 1,000 time steps
    // older; the reference only moves forward, so a whole walk is linear.
    class ReferenceFinder
    {
    public:
        // The index must not decrease between calls, and each walk needs its own finder. With time
        // steps 0, 400, 1100 and 1500, index 2 gets reference 0 and index 3 gets reference 1;
        // indices 0 and 1 get none.
        template <typename Timesteps>
        std::optional<size_t> find(Timesteps const& timestepAt, size_t index)
        {
            while (_numEligible < index && timestepAt(_numEligible) + ReferenceDistance <= timestepAt(index)) {
                ++_numEligible;
            }
            // _numEligible counts the points that are old enough, so the newest of them sits one
            // below it.
            return _numEligible > 0 ? std::optional(_numEligible - 1) : std::nullopt;
        }

    private:
        size_t _numEligible = 0;
    };

    // Fallback for a lineage whose history gave no colours, for instance because it has no points
    // there. The ids must be in the same signed form as in the table rows to match.
    void takeMaskFromTableRow(LineageDisplayData& record, std::vector<LineageDisplayData> const* tableRows)
    {
        if (record.colorMask != 0 || !tableRows) {
            return;
        }
        auto row = std::find_if(
            tableRows->begin(), tableRows->end(), [&](LineageDisplayData const& candidate) { return candidate.lineageId == record.lineageId; });
        if (row != tableRows->end()) {
            record.colorMask = row->colorMask;
        }
    }

    // Handles both kinds of history, as it needs only time, realTime and customizations of a
    // point. Points before startIndex produce no sample but can still be the reference of later
    // ones, so the rates do not have to start anew at the window's edge.
    template <typename Points>
    void fillAggregate(LineageDisplayData& allLineages, Points const& points, size_t startIndex, uint32_t colorFilter)
    {
        allLineages.lineageId = -1;
        resetSeries(allLineages);
        ReferenceFinder references;
        auto timestepAt = [&](size_t index) { return points[index].time; };
        for (size_t index = 0; index < points.size(); ++index) {
            auto reference = references.find(timestepAt, index);
            if (index < startIndex) {
                continue;
            }
            auto const& point = points[index];
            auto referenceSum = reference ? std::optional(sumInsideFilter(points[*reference].customizations, colorFilter)) : std::nullopt;
            appendSample(
                allLineages,
                point.time,
                point.realTime,
                sumInsideFilter(point.customizations, colorFilter),
                referenceSum,
                reference ? points[*reference].time : 0.0);
        }
    }
}

// Stores the new key at once on a mismatch, so the caller has to rebuild after a false result: the
// next call with equal inputs reports true.
bool LineageTimelines::isUpToDate(CacheKey&& key)
{
    if (_cacheKey == key) {
        return true;
    }
    _cacheKey = std::move(key);
    return false;
}

void LineageTimelines::updateFromHistory(StatisticsHistoryData const& history, Inputs const& inputs, LineageDisplayData& allLineages)
{
    CacheKey key{
        .timelineMode = inputs.timelineMode,
        .lastSteps = inputs.lastSteps,
        .colorFilter = inputs.colorFilter,
        .newestTimestep = history.timeline.empty() ? -1.0 : history.timeline.back().time,
        .selectedLineageIds = inputs.selectedLineageIds,
        .newestLineageTimesteps = {}};
    // Each selected lineage has a timeline of its own here, so its newest time step goes into the
    // key as well; the end of the overall timeline alone would not reveal a change in it. -1
    // stands for a lineage without points.
    for (auto lineageId : inputs.selectedLineageIds) {
        auto timeline = history.lineageTimelines.find(static_cast<uint32_t>(lineageId));
        auto hasPoints = timeline != history.lineageTimelines.end() && !timeline->second.empty();
        key.newestLineageTimesteps.emplace_back(hasPoints ? timeline->second.back().time : -1.0);
    }
    if (isUpToDate(std::move(key))) {
        return;
    }

    fillAggregate(allLineages, history.timeline, 0, inputs.colorFilter);

    // A selected lineage without points still gets a record, with empty series, so the records
    // match the selected ids in number and order.
    _selectedLineages.clear();
    for (auto lineageId : inputs.selectedLineageIds) {
        auto record = LineageDisplayData::forLineage(lineageId);
        auto timeline = history.lineageTimelines.find(static_cast<uint32_t>(lineageId));
        if (timeline != history.lineageTimelines.end() && !timeline->second.empty()) {
            auto const& points = timeline->second;
            record.colorMask = points.back().values.customizationMask;
            // A fresh finder per lineage, since its position refers to the points of one timeline.
            ReferenceFinder references;
            auto timestepAt = [&](size_t index) { return points[index].time; };
            for (size_t index = 0; index < points.size(); ++index) {
                auto reference = references.find(timestepAt, index);
                auto referenceValues = reference ? std::optional(points[*reference].values.values) : std::nullopt;
                appendSample(
                    record,
                    points[index].time,
                    points[index].realTime,
                    points[index].values.values,
                    referenceValues,
                    reference ? points[*reference].time : 0.0);
            }
        }
        takeMaskFromTableRow(record, inputs.tableRows);
        _selectedLineages.emplace_back(std::move(record));
    }
}

// The newest time step is enough for the key here, because the lineages are stored inside the live
// points and have no timelines of their own.
void LineageTimelines::updateFromLiveHistory(std::vector<StatisticsData> const& liveHistory, Inputs const& inputs, LineageDisplayData& allLineages)
{
    CacheKey key{
        .timelineMode = inputs.timelineMode,
        .lastSteps = inputs.lastSteps,
        .colorFilter = inputs.colorFilter,
        .newestTimestep = liveHistory.empty() ? -1.0 : liveHistory.back().time,
        .selectedLineageIds = inputs.selectedLineageIds,
        .newestLineageTimesteps = {}};
    if (isUpToDate(std::move(key))) {
        return;
    }

    size_t startIndex = 0;
    if (!liveHistory.empty()) {
        auto windowStart = liveHistory.back().time - inputs.lastSteps;
        auto firstInside = std::find_if(liveHistory.begin(), liveHistory.end(), [&](StatisticsData const& point) { return point.time >= windowStart; });
        auto firstIndex = static_cast<size_t>(firstInside - liveHistory.begin());
        // Keeps one point before the window, so that the series reaches back to the window's start
        // or beyond. With times 0, 500, 1000 and 1500 and 800 last steps, the window starts at
        // 700, the first point inside is index 2 and the series starts at index 1.
        startIndex = firstIndex > 0 ? firstIndex - 1 : 0;
    }
    fillAggregate(allLineages, liveHistory, startIndex, inputs.colorFilter);

    _selectedLineages.clear();
    for (auto lineageId : inputs.selectedLineageIds) {
        auto record = LineageDisplayData::forLineage(lineageId);
        struct Remembered
        {
            double timestep;
            DataPoint values;
        };
        // A lineage may be absent from some points, so its own occurrences are collected and the
        // finder's indices refer to this list, not to the live history.
        std::vector<Remembered> remembered;
        ReferenceFinder references;
        auto timestepAt = [&](size_t index) { return remembered[index].timestep; };
        for (size_t index = 0; index < liveHistory.size(); ++index) {
            auto const& point = liveHistory[index];
            auto collection = point.lineages.find(static_cast<uint32_t>(lineageId));
            if (collection == point.lineages.end()) {
                continue;
            }
            // Remembered before the window check, so that occurrences older than the window can
            // serve as references. The mask is overwritten each time and ends up as that of the
            // latest occurrence, even if it lies before the window.
            remembered.push_back({point.time, collection->second.values});
            record.colorMask = collection->second.customizationMask;
            // The point just added is the one being measured, hence the last index of the list.
            auto reference = references.find(timestepAt, remembered.size() - 1);
            if (index < startIndex) {
                continue;
            }
            auto referenceValues = reference ? std::optional(remembered[*reference].values) : std::nullopt;
            appendSample(record, point.time, point.realTime, collection->second.values, referenceValues, reference ? remembered[*reference].timestep : 0.0);
        }
        takeMaskFromTableRow(record, inputs.tableRows);
        _selectedLineages.emplace_back(std::move(record));
    }
}
