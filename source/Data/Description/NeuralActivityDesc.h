#pragma once

#include <vector>

#include "DescriptionConstants.h"

// Current signal and memory values of a cell.
struct NeuralActivityDesc
{
    std::vector<float> _signals = std::vector<float>(STANDARD_NEURONS_PER_CELL, 0.0f);
    // Retained across cycles; recalculated only when the gate input exceeds the trigger threshold.
    std::vector<float> _memory = std::vector<float>(MEMORY_NEURONS_PER_CELL, 0.0f);

    // Both reject a vector of the wrong length and then leave the record unchanged.
    NeuralActivityDesc setSignals(std::vector<float> const& value);
    NeuralActivityDesc setMemory(std::vector<float> const& value);

    bool operator==(NeuralActivityDesc const&) const = default;
};
