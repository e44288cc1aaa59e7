#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "Engine/Interface/StatisticsData.h"
#include "Gui/Controllers/LineageDisplayData.h"

// The rows of the lineage table, computed from the newest point of the live history: the lineages with at
// least one counted creature (one whose genome has no colour outside the colour filter), with the rates
// taken against the newest point at least 1,000 time steps older. Rebuilt only when the newest time step
// or the filter changes. Main thread only.
class LineageTableData
{
public:
    static constexpr int NumColumns = 2 + NumLineageMetrics;  // lineage, customizations, metrics

    void update(std::vector<StatisticsData> const& history, uint32_t colorFilter, int sortColumn, bool sortAscending);
    void sort(int sortColumn, bool sortAscending);

    std::vector<LineageDisplayData> const& getRows() const { return _rows; }
    // Keeps its values while the history is empty. Its timelines are written by the timeline computation.
    LineageDisplayData& getAllLineages() { return _allLineages; }
    LineageDisplayData const& getAllLineages() const { return _allLineages; }
    // Lineages of the newest point with each colour, whatever the filter.
    std::array<uint64_t, NumCustomizationColors> const& getNumLineagesPerColor() const { return _numLineagesPerColor; }

private:
    std::vector<LineageDisplayData> _rows;
    LineageDisplayData _allLineages = LineageDisplayData::forLineage(-1);
    std::array<uint64_t, NumCustomizationColors> _numLineagesPerColor{};

    struct CacheKey
    {
        double timestep = 0;
        uint32_t colorFilter = 0;

        bool operator==(CacheKey const&) const = default;
    };
    std::optional<CacheKey> _cacheKey;
};

// The newest point at least 1,000 time steps older than the newest one; the first point when there is none.
size_t findReferenceIndex(std::vector<StatisticsData> const& history);

// The lineage's creatures whose colour set lies inside the filter; no value when the lineage is absent.
std::optional<LineageDataPoint> filterLineageData(StatisticsData const& point, uint32_t lineageId, uint32_t colorFilter);

// Metric of all creatures inside the filter.
double calcFilteredMetric(StatisticsData const& last, StatisticsData const* reference, uint32_t colorFilter, int metricIndex);

// The sum of the colour-set sums whose colour set lies inside the filter.
DataPoint sumInsideFilter(std::unordered_map<uint32_t, DataPoint> const& sumsByColorMask, uint32_t colorFilter);

// Column 0 sorts by id, 1 by colour mask, 2 to 11 by metric; rows without a metric value come last in
// both directions, ties by ascending id.
void sortLineageDisplayData(std::vector<LineageDisplayData>& rows, int sortColumn, bool sortAscending);

struct SortState
{
    int column = 1;
    bool ascending = false;

    bool operator==(SortState const&) const = default;
};
// A click on the sort column flips the direction; another column sorts ascending for ids and colours,
// descending for metrics.
SortState sortStateAfterHeaderClick(SortState const& state, int clickedColumn);

// With Ctrl the lineage is toggled, else it becomes the only selected one.
void selectLineage(std::set<int64_t>& selectedLineageIds, int64_t lineageId, bool ctrlHeld);
