/*
 * Builds the table rows and the all-lineages record from the statistics history, under a colour
 * filter. It draws on three groupings of a point: sums per lineage, entries per lineage and colour
 * set, and sums per colour set. Each row is filtered first, then gets its metrics from
 * calcMetricValue against an earlier point, and the finished rows are sorted. The free functions
 * hold no state and also serve the timeline computation; the history must be in ascending time.
 */
#include "LineageTableData.h"

#include <algorithm>
#include <cmath>

#include "Gui/Controllers/LineageMetrics.h"

namespace
{
    // With filter 3, mask 1 passes and mask 5 fails because of colour 2. A mask of 0 passes every
    // filter.
    bool insideFilter(uint32_t colorMask, uint32_t colorFilter)
    {
        return (colorMask & ~colorFilter) == 0;
    }

    LineageDataPoint toLineageDataPoint(LineageKeyDataPoint const& entry)
    {
        return LineageDataPoint{
            .customizationMask = entry.customizationMask,
            .representativeCellId = entry.representativeCellId,
            .maxGeneration = entry.maxGeneration,
            .values = entry.values};
    }

    // Stops at the first entry of another lineage, so it relies on the entries of one lineage
    // lying next to each other.
    template <typename Visitor>
    void forEachDetailOfLineage(StatisticsData const& point, uint32_t lineageId, Visitor visitor)
    {
        for (auto entry = point.findFirstLineageKeyDataPoint(lineageId); entry != point.lineageKeyDataPoints.end() && entry->lineageId == lineageId; ++entry) {
            visitor(*entry);
        }
    }

    // Only creatures inside the filter extend the record's colour mask; the others are merely
    // tallied.
    void addCreatures(LineageDisplayData& data, uint32_t colorMask, double numCreatures, uint32_t colorFilter)
    {
        if (insideFilter(colorMask, colorFilter)) {
            data.colorMask |= colorMask;
            data.countedCreatures.add(colorMask, numCreatures);
        } else {
            data.uncountedCreatures.add(colorMask, numCreatures);
        }
    }
}

// The sort arguments take effect only on a rebuild. When just the sorting changes, the cache key
// still matches and this returns early, so the caller needs sort().
void LineageTableData::update(std::vector<StatisticsData> const& history, uint32_t colorFilter, int sortColumn, bool sortAscending)
{
    CacheKey key{.timestep = history.empty() ? -1.0 : history.back().time, .colorFilter = colorFilter};
    if (_cacheKey == key) {
        return;
    }
    _cacheKey = key;

    // Cleared before the check for an empty history, so that no rows or colour counts of an
    // earlier history remain.
    _rows.clear();
    _numLineagesPerColor.fill(0);
    if (history.empty()) {
        return;
    }
    auto const& newest = history.back();
    auto referenceIndex = findReferenceIndex(history);

    for (auto const& [lineageId, collection] : newest.lineages) {
        // Must come before the filter check below, which skips lineages that these counts include.
        for (int color = 0; color < NumCustomizationColors; ++color) {
            if ((collection.customizationMask >> color) & 1) {
                ++_numLineagesPerColor[color];
            }
        }
        auto counted = filterLineageData(newest, lineageId, colorFilter);
        if (!counted || counted->values.numCreatures == 0) {
            continue;
        }
        // Ids from 2^31 on become negative here: 3000000000 turns into -1294967296. Casting back
        // to uint32_t restores the key for lookups.
        auto row = LineageDisplayData::forLineage(static_cast<int32_t>(lineageId));
        row.representativeCellId = counted->representativeCellId;
        forEachDetailOfLineage(newest, lineageId, [&](LineageKeyDataPoint const& entry) {
            if (entry.values.numCreatures != 0) {
                addCreatures(row, entry.customizationMask, entry.values.numCreatures, colorFilter);
            }
        });

        std::optional<DataPoint> earlier;
        double earlierTimestep = 0;
        // A lineage younger than the reference point is measured from its first later appearance,
        // the newest point excluded. If it first appears at 5600 and the newest time is 6000, the
        // span is 0.4, and a counter that rose by 2 gives a rate of 5. If nothing is found,
        // earlier stays empty and the rates become NaN.
        for (auto index = referenceIndex; index + 1 < history.size(); ++index) {
            if (auto candidate = filterLineageData(history[index], lineageId, colorFilter)) {
                earlier = candidate->values;
                earlierTimestep = history[index].time;
                break;
            }
        }
        for (int metric = 0; metric < NumLineageMetrics; ++metric) {
            row.values[metric] = calcMetricValue(counted->values, earlier, (newest.time - earlierTimestep) / 1000, metric);
        }
        _rows.emplace_back(std::move(row));
    }
    sortLineageDisplayData(_rows, sortColumn, sortAscending);

    // A single point has nothing to compare with; the null reference makes the overall rates NaN
    // while the averages stay valid.
    auto reference = history.size() >= 2 ? &history[referenceIndex] : nullptr;
    for (int metric = 0; metric < NumLineageMetrics; ++metric) {
        _allLineages.values[metric] = calcFilteredMetric(newest, reference, colorFilter, metric);
    }
    _allLineages.colorMask = 0;
    _allLineages.countedCreatures = {};
    _allLineages.uncountedCreatures = {};
    for (auto const& [colorMask, point] : newest.customizations) {
        if (point.numCreatures != 0) {
            addCreatures(_allLineages, colorMask, point.numCreatures, colorFilter);
        }
    }
}

void LineageTableData::sort(int sortColumn, bool sortAscending)
{
    sortLineageDisplayData(_rows, sortColumn, sortAscending);
}

// The history must not be empty. For times 0, 400, 900 and 1600 the result is index 1, as 900 +
// 1000 exceeds 1600.
size_t findReferenceIndex(std::vector<StatisticsData> const& history)
{
    auto newestTimestep = history.back().time;
    size_t result = 0;
    for (size_t index = 0; index < history.size() && history[index].time + 1000 <= newestTimestep; ++index) {
        result = index;
    }
    return result;
}

// The full filter takes the stored sum of the lineage; a narrower one adds up the matching
// entries. A lineage that is present but has no entry inside the filter yields zeros rather than
// no value, which is why update also tests the creature count.
std::optional<LineageDataPoint> filterLineageData(StatisticsData const& point, uint32_t lineageId, uint32_t colorFilter)
{
    if (colorFilter == AllCustomizationColors) {
        auto found = point.lineages.find(lineageId);
        return found != point.lineages.end() ? std::optional(found->second) : std::nullopt;
    }
    std::optional<LineageDataPoint> result;
    forEachDetailOfLineage(point, lineageId, [&](LineageKeyDataPoint const& entry) {
        if (!result) {
            result = LineageDataPoint{};
        }
        if (insideFilter(entry.customizationMask, colorFilter)) {
            *result = *result + toLineageDataPoint(entry);
        }
    });
    return result;
}

DataPoint sumInsideFilter(std::unordered_map<uint32_t, DataPoint> const& sumsByColorMask, uint32_t colorFilter)
{
    DataPoint result;
    for (auto const& [colorMask, values] : sumsByColorMask) {
        if (insideFilter(colorMask, colorFilter)) {
            result = result + values;
        }
    }
    return result;
}

// Sums first and divides afterwards, so averages are weighted by population: one creature with 10
// cells and three with 20 give 70 / 4 = 17.5, not 15.
double calcFilteredMetric(StatisticsData const& last, StatisticsData const* reference, uint32_t colorFilter, int metricIndex)
{
    auto span = reference ? (last.time - reference->time) / 1000 : 0.0;
    auto earlier = reference ? std::optional(sumInsideFilter(reference->customizations, colorFilter)) : std::nullopt;
    return calcMetricValue(sumInsideFilter(last.customizations, colorFilter), earlier, span, metricIndex);
}

void sortLineageDisplayData(std::vector<LineageDisplayData>& rows, int sortColumn, bool sortAscending)
{
    // The comparator must be a strict weak ordering, so equal values fall through to the id and
    // NaN never reaches a plain comparison, where it would break std::sort.
    std::sort(rows.begin(), rows.end(), [&](LineageDisplayData const& a, LineageDisplayData const& b) {
        if (sortColumn == 0) {
            return sortAscending ? a.lineageId < b.lineageId : a.lineageId > b.lineageId;
        }
        if (sortColumn == 1) {
            auto maskA = static_cast<int32_t>(a.colorMask);
            auto maskB = static_cast<int32_t>(b.colorMask);
            if (maskA == maskB) {
                return a.lineageId < b.lineageId;
            }
            return sortAscending ? maskA < maskB : maskA > maskB;
        }
        // Out-of-range columns are clamped, so the array access stays within the metrics.
        auto metric = std::clamp(sortColumn - 2, 0, NumLineageMetrics - 1);
        auto valueA = a.values[metric];
        auto valueB = b.values[metric];
        if (std::isnan(valueA) != std::isnan(valueB)) {
            // Exactly one value is NaN here: a goes first if b is the NaN, whatever the direction.
            return std::isnan(valueB);
        }
        if (std::isnan(valueA) || valueA == valueB) {
            return a.lineageId < b.lineageId;
        }
        return sortAscending ? valueA < valueB : valueA > valueB;
    });
}

SortState sortStateAfterHeaderClick(SortState const& state, int clickedColumn)
{
    if (clickedColumn == state.column) {
        return {.column = state.column, .ascending = !state.ascending};
    }
    return {.column = clickedColumn, .ascending = clickedColumn <= 1};
}

void selectLineage(std::set<int64_t>& selectedLineageIds, int64_t lineageId, bool ctrlHeld)
{
    if (!ctrlHeld) {
        selectedLineageIds = {lineageId};
    } else if (!selectedLineageIds.erase(lineageId)) {
        selectedLineageIds.insert(lineageId);
    }
}
