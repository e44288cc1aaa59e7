#pragma once

#include <optional>
#include <string>

#include "Data/Parameters/ParametersFilter.h"

// The edit cycle shared by the location widgets: draw the generated editor of one location on a working
// copy of the current parameters, and hand the copy to the simulation only when the user changed something,
// clamped to the parameter specification first. scopeName, when given, separates the widget ids of layers and
// sources.
void editLocationParameters(int orderNumber, std::optional<std::string> const& scopeName, ParametersFilter const& filter);
