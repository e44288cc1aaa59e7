#pragma once

#include <chrono>
#include <cstdint>

#include "Base/Vector2D.h"
#include "ContentDesc.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Data/Statistics/StatisticsHistoryData.h"

// A whole simulation as a simulation file holds it.
struct SimulationDesc
{
    uint64_t _timestep = 0;
    std::chrono::milliseconds _realTime = std::chrono::milliseconds(0);  // wall-clock time the simulation has run
    float _zoom = 4.0f;
    RealVector2D _center = {500.0f, 500.0f};  // centre of the view in world coordinates
    IntVector2D _worldSize = {1000, 1000};
    SimulationParameters _parameters;
    ContentDesc _content;
    StatisticsHistoryData _statistics;

    bool operator==(SimulationDesc const&) const = default;
};
