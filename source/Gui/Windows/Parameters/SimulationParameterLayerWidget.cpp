/*
 * Finds the layer's index from its order number, refreshes the name for the title and runs the
 * shared edit cycle in the "Layer" id scope.
 */
#include "SimulationParameterLayerWidget.h"

#include <cstring>

#include "Data/Parameters/LocationHelper.h"
#include "Engine/Interface/SimulationFacade.h"

#include "LocationParametersEdit.h"

void _SimulationParameterLayerWidget::process(ParametersFilter const& filter)
{
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    auto index = LocationHelper::get().findLocationIndex(parameters, _locationIndex);
    auto const& name = parameters.layerName.layerValues[index];
    // Here name is a reference to the array, so sizeof is its full length.
    _locationName = std::string(name, strnlen(name, sizeof(name)));

    editLocationParameters(_locationIndex, "Layer", filter);
}
