/*
 * Condenses a stream of raw samples into timelines of limited length. Samples are added to a
 * running sum, the sum becomes one averaged entry once more than a resolution interval has passed
 * since the last entry, and a timeline that grows too long is thinned while its resolution
 * doubles. Resolution, sum and sample count live in the service and not in the history, so
 * replacing the history or setting the time back must also bring this state in line. The history's
 * own mutex is held while its data changes.
 */
#include "Engine/Impl/StatisticsService.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Engine/Interface/StatisticsData.h"

namespace
{
    constexpr double InitialResolution = 10;
    constexpr size_t MaxTimelineEntries = 1000;
    // Measured in time steps, and far below the distance of 1 between two whole steps.
    constexpr double SameTimeTolerance = 0.0001;

    // Averages pairs of entries (keeping the earlier time) and keeps the last entry.
    template <typename Entry>
    void thin(std::vector<Entry>& timeline)
    {
        std::vector<Entry> result;
        // The timeline must hold at least one entry, as the subtraction is unsigned. With 1,001
        // entries this gives 500 pairs, and the result has 501 entries.
        auto numPairs = (timeline.size() - 1) / 2;
        result.reserve(numPairs + 1);
        for (size_t i = 0; i < numPairs; ++i) {
            auto average = (timeline[2 * i] + timeline[2 * i + 1]) / 2.0;
            average.time = timeline[2 * i].time;
            result.emplace_back(std::move(average));
        }
        result.emplace_back(timeline.back());
        timeline = std::move(result);
    }

    template <typename Entry>
    void flush(std::vector<Entry>& timeline, double& resolution, int32_t& numSamples, std::optional<Entry>& sum, double time)
    {
        // Needs a sum of at least one sample, because numSamples is the divisor.
        auto mean = *sum / static_cast<double>(numSamples);
        numSamples = 0;
        sum.reset();
        if (!timeline.empty() && std::abs(timeline.back().time - time) < SameTimeTolerance) {
            timeline.pop_back();
        }
        timeline.emplace_back(std::move(mean));
        if (timeline.size() > MaxTimelineEntries) {
            thin(timeline);
            // The thinned entries lie about twice as far apart, so new ones are gathered over
            // twice the span to match them.
            resolution *= 2;
        }
    }

    // Samples are summed at most about 100 times per resolution interval, evenly spread.
    template <typename Entry>
    void sample(std::vector<Entry>& timeline, double& resolution, int32_t& numSamples, std::optional<Entry>& sum, Entry const& entry, bool force)
    {
        auto time = entry.time;
        // The threshold grows with the samples already taken: at resolution 1000 with 4 samples so
        // far, the next one counts only when more than 50 steps have passed since the last entry.
        // This spreads the samples over the interval however often the method is called.
        if (force || timeline.empty() || time - timeline.back().time > (numSamples + 1) * resolution * 0.01) {
            sum = sum ? *sum + entry : entry;
            ++numSamples;
        } else if (!sum) {
            return;
        }
        // The first sample of an empty timeline becomes an entry at once, which gives later
        // samples a time to measure from.
        if (timeline.empty() || time - timeline.back().time > resolution) {
            flush(timeline, resolution, numSamples, sum, time);
        }
    }

    // Scales the resolution with the length of history that remains: a resolution of 40 with the
    // last entry at 10000 becomes 20 when the time is set to 5000. The result does not fall below
    // InitialResolution, which is also used when the last time is not positive and no ratio can be
    // formed.
    double rescaledResolution(double resolution, double lastTime, double time)
    {
        if (lastTime <= 0) {
            return InitialResolution;
        }
        return std::max(InitialResolution, resolution * time / lastTime);
    }

    template <typename Entry>
    void removeEntriesFrom(std::vector<Entry>& timeline, double time)
    {
        std::erase_if(timeline, [time](Entry const& entry) { return entry.time >= time; });
    }
}

StatisticsService& StatisticsService::get()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static StatisticsService instance;
    return instance;
}

std::vector<LineageKeyTotals> StatisticsService::collectLineageKeyTotals(StatisticsRawData const& rawData)
{
    std::vector<LineageKeyTotals> result;
    for (auto const& record : rawData.lineageCustomizations) {
        if (record.createdCreatures != 0 || record.accumulatedMutations != 0 || record.accumulatedAttackEnergy != 0 || record.accumulatedMuscleDistance != 0) {
            result.push_back(
                {record.lineageId,
                 record.customizationMask,
                 record.createdCreatures,
                 record.accumulatedMutations,
                 record.accumulatedAttackEnergy,
                 record.accumulatedMuscleDistance});
        }
    }
    return result;
}

void StatisticsService::addDataPoint(StatisticsHistory& history, StatisticsRawData const& rawData, uint64_t timestep)
{
    std::lock_guard lock(history.mutex);
    auto& data = history.data;
    auto time = static_cast<double>(timestep);

    // A history that ends after this sample cannot be continued, so it is dropped together with
    // the sampling state that described it.
    if (!data.timeline.empty() && data.timeline.back().time > time + SameTimeTolerance) {
        data = StatisticsHistoryData();
        resetSampling();
    }
    // Done before the early return below, so the first sample after a load refreshes the totals as
    // well.
    data.lineageKeyTotals = collectLineageKeyTotals(rawData);

    // Data exists but no sample has been taken since the last rewrite. Of this sample only the
    // totals and the time are used; its other values enter neither the timelines nor the
    // accumulator.
    if (!_hasDataPoint && !data.timeline.empty()) {
        extendLoadedHistory(data, time);
        _lastTimestep = timestep;
        _hasDataPoint = true;
        return;
    }

    auto statistics = convertToStatisticsData(rawData, timestep);
    _lineageAccumulator.merge(statistics);

    auto force = !_hasDataPoint;
    TimelineEntry entry{statistics.time, statistics.realTime, statistics.customizations};
    sample(data.timeline, _timelineResolution, _numTimelineSamples, _timelineSum, entry, force);

    for (auto const& [lineageId, values] : statistics.lineages) {
        auto& state = _lineageStates[lineageId];
        LineageTimelineEntry lineageEntry{statistics.time, statistics.realTime, values};
        sample(data.lineageTimelines[lineageId], state.resolution, state.numSamples, state.sum, lineageEntry, force);
    }

    // A lineage that is missing from this sample loses its timeline, its state and any pending
    // sum. The timeline may already be gone after resetTime, in which case erasing it by key does
    // nothing.
    for (auto it = _lineageStates.begin(); it != _lineageStates.end();) {
        if (!statistics.lineages.contains(it->first)) {
            data.lineageTimelines.erase(it->first);
            it = _lineageStates.erase(it);
        } else {
            ++it;
        }
    }

    _lastTimestep = timestep;
    _hasDataPoint = true;
}

// The first sample after a history was loaded extends the loaded timelines with their last values.
void StatisticsService::extendLoadedHistory(StatisticsHistoryData& data, double time)
{
    // Read before sampling, which can append an entry and so move the end of the timeline.
    auto lastLoadedTime = data.timeline.back().time;
    auto lastEntry = data.timeline.back();
    lastEntry.time = time;
    sample(data.timeline, _timelineResolution, _numTimelineSamples, _timelineSum, lastEntry, true);

    for (auto& [lineageId, timeline] : data.lineageTimelines) {
        if (timeline.empty()) {
            continue;
        }
        auto& state = _lineageStates[lineageId];
        // A timeline that stopped well before the loaded history did is not extended. With the
        // history ending at 10000 and a resolution of 100, one that ends at 9790 stays as it is,
        // while one that ends at 9850 goes on.
        if (timeline.back().time < lastLoadedTime - 2 * state.resolution) {
            continue;
        }
        auto lineageEntry = timeline.back();
        lineageEntry.time = time;
        // Counts like a forced sample. If the gap is no larger than the resolution, the sum stays
        // pending and later samples join it.
        state.sum = state.sum ? *state.sum + lineageEntry : lineageEntry;
        ++state.numSamples;
        if (time - timeline.back().time > state.resolution) {
            flush(timeline, state.resolution, state.numSamples, state.sum, time);
        }
    }
}

void StatisticsService::rewriteHistory(StatisticsHistory& history, StatisticsHistoryData const& newData, uint64_t timestep)
{
    resetSampling();
    _hasDataPoint = false;
    if (!newData.timeline.empty()) {
        // Estimates the spacing of the given entries so that new ones continue at a similar
        // density: 500 entries from step 0 up to timestep 50000 give a resolution of 100.
        _timelineResolution = std::max(
            InitialResolution, (static_cast<double>(timestep) - newData.timeline.front().time) / static_cast<double>(newData.timeline.size()));
    }
    for (auto const& [lineageId, timeline] : newData.lineageTimelines) {
        if (!timeline.empty()) {
            _lineageStates[lineageId].resolution = std::max(
                InitialResolution, (timeline.back().time - timeline.front().time) / static_cast<double>(timeline.size()));
        }
    }

    std::lock_guard lock(history.mutex);
    // The caller may pass the history's own data, in which case only the sampling restarts and
    // nothing is copied.
    if (&history.data != &newData) {
        history.data = newData;
    }
}

void StatisticsService::resetTime(StatisticsHistory& history, uint64_t timestep)
{
    std::lock_guard lock(history.mutex);
    auto& data = history.data;
    auto time = static_cast<double>(timestep);

    // Computed before the removal below, because it needs the time at which the timeline ended
    // until now.
    _timelineResolution = data.timeline.empty() ? InitialResolution : rescaledResolution(_timelineResolution, data.timeline.back().time, time);
    removeEntriesFrom(data.timeline, time);
    // The pending sum may contain samples from the span that is being cut off, and they cannot be
    // taken out one by one.
    _timelineSum.reset();
    _numTimelineSamples = 0;

    for (auto it = data.lineageTimelines.begin(); it != data.lineageTimelines.end();) {
        auto& timeline = it->second;
        // Looked up with find, so a timeline without sampling state does not get one here.
        auto state = _lineageStates.find(it->first);
        if (state != _lineageStates.end()) {
            auto lastTime = timeline.empty() ? 0.0 : timeline.back().time;
            state->second.resolution = timeline.empty() ? InitialResolution : rescaledResolution(state->second.resolution, lastTime, time);
            state->second.sum.reset();
            state->second.numSamples = 0;
        }
        removeEntriesFrom(timeline, time);
        if (timeline.empty()) {
            it = data.lineageTimelines.erase(it);
        } else {
            ++it;
        }
    }
}

void StatisticsService::resetSampling()
{
    _timelineResolution = InitialResolution;
    _numTimelineSamples = 0;
    _timelineSum.reset();
    _lineageStates.clear();
    _lineageAccumulator.clear();
}
