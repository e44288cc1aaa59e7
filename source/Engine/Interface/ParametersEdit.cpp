#include "ParametersEdit.h"

#include "Data/Parameters/ParametersValidationService.h"

void applyParametersEdit(std::function<void(SimulationParameters& current, SimulationParameters& reference)> const& edit)
{
    auto simulationFacade = SimulationFacade::get();
    auto current = simulationFacade->getSimulationParameters();
    auto reference = simulationFacade->getReferenceSimulationParameters();
    edit(current, reference);
    simulationFacade->setSimulationParameters(current, SimulationParametersUpdateConfig_All);
    simulationFacade->setReferenceSimulationParameters(reference);
}

void adoptLoadedParameters(SimulationParameters parameters)
{
    auto simulationFacade = SimulationFacade::get();
    ParametersValidationService::get().clampToSpec(simulationFacade->getWorldSize(), parameters);
    simulationFacade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    simulationFacade->setReferenceSimulationParameters(parameters);
}
