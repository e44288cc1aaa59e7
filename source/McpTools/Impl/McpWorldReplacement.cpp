#include "McpWorldReplacement.h"

#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationSessionService.h"

bool McpWorldReplacement::replaceWorld(ContentDesc const& content, IntVector2D const& worldSize)
{
    auto simulationFacade = SimulationFacade::get();
    auto timestep = simulationFacade->getCurrentTimestep();
    auto parameters = simulationFacade->getSimulationParameters();
    auto realTime = simulationFacade->getRealTime();
    auto statistics = simulationFacade->getStatisticsHistory().getCopy();

    SimulationSessionService::get().carryOnSimulation([&] {
        simulationFacade->newSimulation(timestep, worldSize, parameters);
        simulationFacade->setSimulationData(content);
        simulationFacade->setStatisticsHistory(statistics);
        simulationFacade->setRealTime(realTime);
    });
    return !(simulationFacade->getSimulationParameters() == parameters);
}
