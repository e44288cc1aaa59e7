#pragma once

#include <cstdint>
#include <string>

#include "Base/Vector2D.h"

// What the local library shows of a simulation file without reading its world.
struct SimulationFileSummary
{
    std::string version;
    uint64_t timestep = 0;
    IntVector2D worldSize = {1000, 1000};

    bool operator==(SimulationFileSummary const&) const = default;
};
