#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Base/Vector2D.h"

inline constexpr int NumCustomizationColors = 10;
inline constexpr uint32_t AllCustomizationColors = (1u << NumCustomizationColors) - 1;
inline constexpr int NumLineageMetrics = 10;

// Creatures per customization colour; a creature with several colours counts once in each and once in the total.
struct ColorCounts
{
    std::array<double, NumCustomizationColors> perColor{};
    double total = 0;

    void add(uint32_t colorMask, double count);
};

// A row of the lineage table or the aggregate of all listed lineages (lineageId -1), with its timelines.
struct LineageDisplayData
{
    int64_t lineageId = 0;
    uint32_t colorMask = 0;  // union of the colour sets of the counted creatures
    ColorCounts countedCreatures;
    ColorCounts uncountedCreatures;  // creatures whose genome has a colour outside the filter
    uint64_t representativeCellId = 0;
    std::array<double, NumLineageMetrics> values{};  // NaN = no value
    std::array<std::vector<double>, NumLineageMetrics> timelines;
    std::vector<double> timesteps;
    std::vector<double> timestamps;

    static LineageDisplayData forLineage(int64_t lineageId)
    {
        LineageDisplayData result;
        result.lineageId = lineageId;
        return result;
    }
};

struct LineageMetric
{
    char const* columnHeader;
    char const* longName;
    int decimals;
    float columnWidth;  // unscaled pixels
};

extern std::array<LineageMetric, NumLineageMetrics> const lineageMetrics;

struct RgbaColor
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    bool operator==(RgbaColor const&) const = default;
};

// A colour per lineage derived from its id, shifted in hue per metric, so that a lineage keeps its colour
// between runs and its plots stay apart from each other.
RgbaColor lineageColor(int64_t lineageId, int metricIndex);
