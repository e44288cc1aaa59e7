/*
 * Draws the generated widgets on a copy of the current parameters, alongside the reference
 * parameters, and then passes the edited copy and its state before drawing on to be applied.
 */
#include "LocationParametersEdit.h"

#include <imgui.h>

#include "Engine/Interface/ParametersEdit.h"
#include "Engine/Interface/SimulationFacade.h"

#include "SpecificationGuiService.h"

void editLocationParameters(int orderNumber, std::optional<std::string> const& scopeName, ParametersFilter const& filter)
{
    auto simulationFacade = SimulationFacade::get();
    auto parameters = simulationFacade->getSimulationParameters();
    auto origParameters = simulationFacade->getReferenceSimulationParameters();
    // Has to be copied before the widgets run, or the edits of this frame could not be told from
    // the old values.
    auto lastParameters = parameters;

    if (scopeName) {
        ImGui::PushID(scopeName->c_str());
    }
    SpecificationGuiService::get().createWidgetsForParameters(parameters, origParameters, orderNumber, filter);
    if (scopeName) {
        ImGui::PopID();
    }

    applyEditedParameters(parameters, lastParameters);
}
