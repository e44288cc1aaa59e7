#pragma once

#include <vector>

#include "Engine/Impl/SimulationFacadeImpl.h"

// A facade without a simulation that keeps the current and the reference parameters as plain values and
// records every write, so that editor tests see exactly what an editor hands to the simulation.
class ParametersTestFacade : public _SimulationFacadeImpl
{
public:
    struct Write
    {
        SimulationParameters parameters;
        SimulationParametersUpdateConfig updateConfig = 0;
    };

    SimulationParameters parameters;
    SimulationParameters referenceParameters;
    std::vector<Write> writes;
    IntVector2D worldSize = {2000, 1000};
    uint32_t sessionId = 1;
    bool running = false;

    SimulationParameters getSimulationParameters() const override { return parameters; }
    SimulationParameters const& getReferenceSimulationParameters() const override { return referenceParameters; }
    void setSimulationParameters(SimulationParameters const& value, SimulationParametersUpdateConfig updateConfig) override
    {
        parameters = value;
        writes.push_back({value, updateConfig});
    }
    void setReferenceSimulationParameters(SimulationParameters const& value) override { referenceParameters = value; }
    IntVector2D getWorldSize() const override { return worldSize; }
    uint32_t getSessionId() const override { return sessionId; }
    uint32_t getWorldId() const override { return sessionId; }
    bool isSimulationRunning() const override { return running; }
};
