/*
 * Replaces the world while carrying its time step, parameters, real time and statistics over. They
 * are read before carryOnSimulation runs the creation, and newSimulation comes first inside it
 * because the calls after it fill the new simulation.
 */
#include "McpWorldReplacement.h"

#include <utility>

#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationSessionService.h"

bool McpWorldReplacement::replaceWorld(ContentDesc content, IntVector2D const& worldSize)
{
    auto simulationFacade = SimulationFacade::get();
    auto timestep = simulationFacade->getCurrentTimestep();
    auto parameters = simulationFacade->getSimulationParameters();
    auto realTime = simulationFacade->getRealTime();
    auto statistics = simulationFacade->getStatisticsHistory().getCopy();

    // The content moves into the creation, which a refusal gives back before the world comes back.
    SimulationSessionService::get().carryOnSimulation([&, content = std::move(content)] {
        simulationFacade->newSimulation(timestep, worldSize, parameters);
        simulationFacade->setSimulationData(content);
        simulationFacade->setStatisticsHistory(statistics);
        simulationFacade->setRealTime(realTime);
    });
    // True if the parameters read back differ from those passed in, so the caller can report the
    // adjustment.
    return !(simulationFacade->getSimulationParameters() == parameters);
}
