#pragma once

#include <string>

#include "Data/Parameters/SimulationParameters.h"

// The specification entries whose values differ between two records, one line per entry and location; for
// failure messages.
std::string describeDifferences(SimulationParameters a, SimulationParameters b);
