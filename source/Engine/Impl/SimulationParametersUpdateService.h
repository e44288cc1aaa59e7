#pragma once

#include "Data/Parameters/SimulationParameters.h"
#include "Engine/Impl/SimulationSettings.h"
#include "Engine/Interface/SimulationParametersUpdateConfig.h"

struct SimulationData;

// Prepares the parameter record for constant memory: merges newly set parameters with the positions that
// the running simulation has moved itself, and advances those positions after each time step.
class SimulationParametersUpdateService
{
public:
    static SimulationParametersUpdateService& get();

    // The record to upload after new parameters were set. With updateConfig 0 a moving layer or source
    // (velocity component not 0) keeps the position it has reached on that axis.
    SimulationParameters integrateChanges(
        SimulationParameters const& currentParameters,
        SimulationParameters const& newParameters,
        SimulationParametersUpdateConfig updateConfig) const;

    // Moves the layers and sources by their velocities, wraps them into the world and pulls the external
    // energy pool back from the device when it can have changed. True when settings.simulationParameters
    // changed and must be uploaded before the next time step.
    bool updateAfterTimestep(SimulationSettings& settings, SimulationData const& data, bool worldHasSpawningPoints) const;

private:
    SimulationParametersUpdateService() = default;
};
