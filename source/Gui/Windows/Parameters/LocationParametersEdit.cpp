#include "LocationParametersEdit.h"

#include <imgui.h>

#include "Data/Parameters/ParametersValidationService.h"
#include "Engine/Interface/SimulationFacade.h"

#include "SpecificationGuiService.h"

void editLocationParameters(int orderNumber, std::optional<std::string> const& scopeName, ParametersFilter const& filter)
{
    auto simulationFacade = SimulationFacade::get();
    auto parameters = simulationFacade->getSimulationParameters();
    auto origParameters = simulationFacade->getReferenceSimulationParameters();
    auto lastParameters = parameters;

    if (scopeName) {
        ImGui::PushID(scopeName->c_str());
    }
    SpecificationGuiService::get().createWidgetsForParameters(parameters, origParameters, orderNumber, filter);
    if (scopeName) {
        ImGui::PopID();
    }

    if (parameters == lastParameters) {
        return;
    }
    ParametersValidationService::get().clampToSpec(simulationFacade->getWorldSize(), parameters);
    // The base holds no moving positions; layers and sources keep the engine's positions while it moves them.
    auto updateConfig = orderNumber != 0 && !simulationFacade->isSimulationRunning() ? SimulationParametersUpdateConfig_All
                                                                                     : SimulationParametersUpdateConfig_AllExceptChangingPositions;
    simulationFacade->setSimulationParameters(parameters, updateConfig);
}
