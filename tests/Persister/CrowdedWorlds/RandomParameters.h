#pragma once

#include <random>
#include <string>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Parameters/SimulationParameters.h"

// Draws the base values of the simulation parameters within the bounds that their editor offers: each entry
// keeps its value or takes a random one, often one end of its range, where faults hide.
std::vector<std::string> drawRandomParameters(std::mt19937_64& random, IntVector2D const& worldSize, SimulationParameters& parameters);
