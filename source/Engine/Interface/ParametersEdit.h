#pragma once

#include <functional>

#include "Engine/Interface/SimulationFacade.h"

// Applies one edit to the current and the reference parameters together and writes both back, so that the two
// sets always have the same locations in the same order (the editors' revert values rely on it). Every
// location edit goes through here, from the parameters window as from the agent tools.
void applyParametersEdit(std::function<void(SimulationParameters& current, SimulationParameters& reference)> const& edit);

// Makes parameters read from a file the current and the reference set. A file may have been edited by hand, so
// it is clamped to the allowed ranges first: nothing outside them reaches the simulation.
void adoptLoadedParameters(SimulationParameters parameters);
