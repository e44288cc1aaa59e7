/*
 * Carries a simulation between the engine facade and a SimulationDesc; reading leaves the content
 * for the caller to fill in.
 */
#include "SimulationInFacade.h"

SimulationDesc readSimulationBesideContent(_SimulationFacade& facade, float zoom, RealVector2D const& center)
{
    SimulationDesc result;
    result._timestep = facade.getCurrentTimestep();
    result._realTime = facade.getRealTime();
    result._zoom = zoom;
    result._center = center;
    result._worldSize = facade.getWorldSize();
    result._parameters = facade.getSimulationParameters();
    result._statistics = facade.getStatisticsHistory().getCopy();
    return result;
}

void putSimulationInPlace(_SimulationFacade& facade, SimulationDesc const& simulation)
{
    // The old simulation is closed before the new one is created, and content, statistics and real
    // time follow because they belong to the new one.
    facade.closeSimulation();
    facade.newSimulation(simulation._timestep, simulation._worldSize, simulation._parameters);
    facade.setSimulationData(simulation._content);
    facade.setStatisticsHistory(simulation._statistics);
    facade.setRealTime(simulation._realTime);
}
