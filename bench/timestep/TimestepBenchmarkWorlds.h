#pragma once

#include <string>

#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/SimulationSettings.h"

// The worlds that kivo-bench-timestep measures, built directly on the device.
class TimestepBenchmarkWorlds
{
public:
    // "fluid100k": a dense block of 100,000 fluid particles; "solids10k": 10,000 solids in 400 connected
    // square bodies with rigidity; "empty": nothing. All in a 1000 x 1000 world.
    static void build(std::string const& name, SimulationSettings& settings, SimulationData& data);
};
