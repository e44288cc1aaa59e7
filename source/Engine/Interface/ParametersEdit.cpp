/*
 * Carries parameter changes to the simulation through the facade, working on whole records rather
 * than single values. Two of the functions write the current and the reference set as a pair;
 * applyEditedParameters writes the current set alone and compares positions to choose the update
 * config.
 */
#include "ParametersEdit.h"

#include "Data/Parameters/ParameterCorrections.h"
#include "Data/Parameters/ParametersValidationService.h"

namespace
{
    // Goes through every slot up to the maxima, however many locations are in use.
    bool positionsDiffer(SimulationParameters const& left, SimulationParameters const& right)
    {
        for (int i = 0; i < MAX_LAYERS; ++i) {
            if (!(left.layerPosition.layerValues[i] == right.layerPosition.layerValues[i])) {
                return true;
            }
        }
        for (int i = 0; i < MAX_RADIATION_SOURCES; ++i) {
            if (!(left.sourcePosition.sourceValues[i] == right.sourcePosition.sourceValues[i])) {
                return true;
            }
        }
        return false;
    }
}

void applyParametersEdit(std::function<void(SimulationParameters& current, SimulationParameters& reference)> const& edit)
{
    auto simulationFacade = SimulationFacade::get();
    auto current = simulationFacade->getSimulationParameters();
    auto reference = simulationFacade->getReferenceSimulationParameters();
    // The edit works on local copies, so if it throws, neither set has been written.
    edit(current, reference);
    simulationFacade->setSimulationParameters(current, SimulationParametersUpdateConfig_All);
    simulationFacade->setReferenceSimulationParameters(reference);
}

std::vector<std::string> adoptLoadedParameters(SimulationParameters parameters)
{
    auto simulationFacade = SimulationFacade::get();
    // Must precede both writes, which hand over the same clamped copy.
    auto corrections = clampLoadedParameters(simulationFacade->getWorldSize(), parameters);
    simulationFacade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    simulationFacade->setReferenceSimulationParameters(parameters);
    return corrections;
}

void applyEditedParameters(SimulationParameters& edited, SimulationParameters const& before)
{
    if (edited == before) {
        return;
    }
    auto simulationFacade = SimulationFacade::get();
    ParametersValidationService::get().clampToSpec(simulationFacade->getWorldSize(), edited);
    // Compared after the clamp, so a position that only the clamp moved counts as changed. If a
    // layer was read at x = 100 and has since drifted to 120, an edit of another value leaves it
    // at 120.
    auto updateConfig = positionsDiffer(edited, before) || !simulationFacade->isSimulationRunning()
        ? SimulationParametersUpdateConfig_All
        : SimulationParametersUpdateConfig_AllExceptChangingPositions;
    simulationFacade->setSimulationParameters(edited, updateConfig);
}
