#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Engine/Interface/SimulationFacade.h"

// Applies one edit to the current and the reference parameters together and writes both back, so that the two
// sets always have the same locations in the same order (the editors' revert values rely on it). Every
// location edit goes through here, from the parameters window as from the agent tools.
void applyParametersEdit(std::function<void(SimulationParameters& current, SimulationParameters& reference)> const& edit);

// Hands an editor's working copy of the current parameters to the simulation, the same way for the location
// widgets and for the agents' set_parameters. Nothing is written when the copy equals before (the parameters
// the editor started from), so an untouched editor never writes. Otherwise the copy is clamped in place to the
// allowed ranges for the world size, so the caller can show what was taken. While the simulation runs, the
// engine keeps the positions it has moved layers and sources to since before was read, unless the editor
// changed a position itself: then every value is taken, as it is while the simulation is paused.
void applyEditedParameters(SimulationParameters& edited, SimulationParameters const& before);

// Makes parameters read from a file the current and the reference set. A file may have been edited by hand, so
// it is clamped to the allowed ranges first: nothing outside them reaches the simulation. Returns what the
// clamp changed, as sentences for the load's message (none when nothing changed).
std::vector<std::string> adoptLoadedParameters(SimulationParameters parameters);
