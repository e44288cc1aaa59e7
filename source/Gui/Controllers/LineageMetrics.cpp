/*
 * Turns accumulated statistics into the figures of the lineage table and its plots, as numbers,
 * text and colours. Averages divide sums of a single data point; rates compare a counter with its
 * value in an earlier point and yield NaN when that is impossible, which formatFigure later shows
 * as a dash. The metric index ties the parts together: it selects the row of lineageMetrics, the
 * formula in calcMetricValue and the hue shift in lineageColor.
 */
#include "LineageMetrics.h"

#include <cmath>
#include <limits>

#include "Base/StringHelper.h"

// The position is the metric index, so the order must match the cases of calcMetricValue;
// reordering one alone would put figures under the wrong header.
std::array<LineageMetric, NumLineageMetrics> const lineageMetrics = {{
    {"Creatures", "Creatures", 0, 140},
    {"Avg cells", "Avg cells", 1, 82},
    {"Avg nodes", "Avg nodes", 1, 82},
    {"Avg generation", "Avg generation", 0, 105},
    {"Avg mut. rate", "Avg mutation rate", 4, 105},
    {"Internal energy", "Internal energy", 0, 105},
    {"Created /1K", "Created /1K", 2, 105},
    {"Mutations /1K", "Mutations /1K", 4, 105},
    {"Avg attacks /1K", "Avg attacks /1K", 2, 105},
    {"Avg muscles /1K", "Avg muscles /1K", 2, 105},
}};

// Mask 5 with count 2 adds 2 to colours 0 and 2 but only 2 to the total, so the colours may sum to
// more than the total.
void ColorCounts::add(uint32_t colorMask, double count)
{
    for (int color = 0; color < NumCustomizationColors; ++color) {
        if ((colorMask >> color) & 1) {
            perColor[color] += count;
        }
    }
    total += count;
}

namespace
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // An empty population averages to 0, not NaN, and therefore shows as a number.
    double average(double sum, double divisor)
    {
        return divisor > 0 ? sum / divisor : 0;
    }

    // A counter that rose from 100 to 150 over 2.5 thousand time steps gives 20.
    double rate(double value, std::optional<double> const& earlierValue, double spanInThousands)
    {
        if (!earlierValue || spanInThousands <= 0 || value < *earlierValue) {
            return NaN;
        }
        return (value - *earlierValue) / spanInThousands;
    }

    // Checked before dividing, since a population of 0 would otherwise give infinity or NaN
    // depending on the rate.
    double ratePerCreature(double value, std::optional<double> const& earlierValue, double spanInThousands, double numCreatures)
    {
        if (numCreatures <= 0) {
            return NaN;
        }
        return rate(value, earlierValue, spanInThousands) / numCreatures;
    }

    template <typename Field>
    std::optional<double> fieldOf(std::optional<DataPoint> const& point, Field field)
    {
        return point ? std::optional<double>((*point).*field) : std::nullopt;
    }

    // The hue counts in full turns and must not be negative. Hue 0.5 with saturation and value 1
    // gives sector 3 and fraction 0, hence red 0, green 1, blue 1.
    RgbaColor hsvToRgb(float hue, float saturation, float value)
    {
        if (saturation == 0) {
            return {value, value, value, 1};
        }
        auto sector = std::fmod(hue, 1.0f) * 6;
        auto index = static_cast<int>(sector);
        auto fraction = sector - static_cast<float>(index);
        auto p = value * (1 - saturation);
        auto q = value * (1 - saturation * fraction);
        auto t = value * (1 - saturation * (1 - fraction));
        switch (index) {
        case 0:
            return {value, t, p, 1};
        case 1:
            return {q, value, p, 1};
        case 2:
            return {p, value, t, 1};
        case 3:
            return {p, q, value, 1};
        case 4:
            return {t, p, value, 1};
        default:
            return {value, p, q, 1};
        }
    }
}

double calcMetricValue(DataPoint const& point, std::optional<DataPoint> const& earlier, double spanInThousands, int metricIndex)
{
    switch (metricIndex) {
    case 0:
        return point.numCreatures;
    case 1:
        return average(point.sumNumCells, point.numCreatures);
    case 2:
        return average(point.sumGenomeNodes, point.numGenomes);
    case 3:
        return average(point.sumGenerations, point.numCreatures);
    case 4:
        return average(point.sumMeanMutationRates, point.numGenomes);
    case 5:
        return point.energy;
    case 6:
        return rate(point.createdCreatures, fieldOf(earlier, &DataPoint::createdCreatures), spanInThousands);
    case 7:
        return rate(point.accumulatedMutations, fieldOf(earlier, &DataPoint::accumulatedMutations), spanInThousands);
    case 8:
        return ratePerCreature(point.accumulatedAttackEnergy, fieldOf(earlier, &DataPoint::accumulatedAttackEnergy), spanInThousands, point.numCreatures);
    case 9:
        return ratePerCreature(point.accumulatedMuscleDistance, fieldOf(earlier, &DataPoint::accumulatedMuscleDistance), spanInThousands, point.numCreatures);
    default:
        return 0;
    }
}

std::string formatCreatureTotalSuffix(uint64_t count)
{
    return " / " + StringHelper::formatInteger(count, ',');
}

std::string formatFigure(double value, int decimals)
{
    // NaN has to be caught first: it fails the comparison below and would reach the number
    // formatting.
    if (std::isnan(value)) {
        return "-";
    }
    if (value >= static_cast<double>(std::numeric_limits<float>::max())) {
        return "infinity";
    }
    return StringHelper::formatDecimal(value, decimals);
}

RgbaColor lineageColor(int64_t lineageId, int metricIndex)
{
    // Going through 32 bits gives an id the same colour whether it arrives as a negative signed
    // number or as its unsigned equivalent.
    auto id = static_cast<uint64_t>(static_cast<uint32_t>(lineageId));
    // Spreads neighbouring ids over 0 to 1: id 3 with factor 31153 gives 93459 % 65536 = 27923, so
    // about 0.426.
    auto hash = [&](uint64_t factor) { return static_cast<float>((id * factor) % 65536) / 65535.0f; };
    auto hue = hash(31153);
    auto saturation = 0.7f + 0.3f * hash(51831);
    auto value = 0.6f + 0.1f * hash(44605);
    auto shiftedHue = hue + 0.03f * static_cast<float>(metricIndex);
    // Subtracting the floor wraps a shifted hue such as 1.2 back to 0.2. The value lands between
    // 0.9 and 1.05 before the cap at 1.
    return hsvToRgb(shiftedHue - std::floor(shiftedHue), 0.85f * saturation, std::min(1.5f * value, 1.0f));
}
