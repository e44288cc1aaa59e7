#pragma once

#include "Base.cuh"
#include "Data/Parameters/SimulationParameters.h"

// The parameters as every kernel reads them: a byte-for-byte image of the host record, replaced only
// between kernel launches.
extern __constant__ SimulationParameters cudaSimulationParameters;

// One synchronous copy of the whole record into constant memory.
void uploadSimulationParameters(SimulationParameters const& parameters);
