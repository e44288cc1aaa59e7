#pragma once

#include "Base/Vector2D.h"
#include "Data/Parameters/SimulationParameters.h"
#include "GpuRuntime/GpuSettings.h"

// The settings block that a simulation is created with.
struct SimulationSettings
{
    IntVector2D worldSize;
    SimulationParameters simulationParameters;
    GpuSettings gpuSettings;
};
