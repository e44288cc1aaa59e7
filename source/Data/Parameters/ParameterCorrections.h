#pragma once

#include <string>
#include <vector>

#include "SimulationParameters.h"

// Brings the loaded parameters into the bounds of their specification and says which values that changed,
// as a sentence for the load's message (none when nothing changed): the same for a simulation file, a
// parameters file and a save.
std::vector<std::string> clampLoadedParameters(IntVector2D const& worldSize, SimulationParameters& parameters);
