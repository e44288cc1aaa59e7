#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Data/Description/SimulationDesc.h"

// What a save writes in place of a world that the reader would refuse or correct, so that every saved file loads
// as it was written. The save on exit above all must never fail for a value, whatever the engine made: a value
// outside its field's bound is written at its nearest bound (one that is not a finite number at the bound's value
// nearest zero), a position outside the world at its periodic image inside, a parameter as the reader would
// bring it into its range, a creature's cell count as the number of its cells, a seed of a spawning point that the
// world lacks as the seed of a lost one. The result holds the corrected
// world only when something changed, and one sentence for each kind of change.
struct SaveCorrection
{
    std::optional<SimulationDesc> corrected;
    std::vector<std::string> sentences;
};

SaveCorrection correctForSaving(SimulationDesc const& simulation);
