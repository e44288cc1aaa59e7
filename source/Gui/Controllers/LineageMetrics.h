#pragma once

#include <optional>
#include <string>

#include "Data/Statistics/DataPoint.h"
#include "Gui/Controllers/LineageDisplayData.h"

// Metric k of the lineage table from a data point and an optional earlier one. The rates (k = 6 to 9) are
// per 1,000 time steps; spanInThousands is the time between the points in thousands of time steps. They
// are NaN without an earlier point, for an empty span and for a counter that went down.
double calcMetricValue(DataPoint const& point, std::optional<DataPoint> const& earlier, double spanInThousands, int metricIndex);

// " / " and the count with "," separators.
std::string formatCreatureTotalSuffix(uint64_t count);

// NaN as "-", values at or above the largest float as "infinity", else with the given decimals.
std::string formatFigure(double value, int decimals);
