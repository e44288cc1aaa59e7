/*
 * Looks up the location by its order number on each draw, refreshes the name for the title and
 * then runs the shared edit cycle.
 */
#include "NamedLocationWidget.h"

#include <cstring>

#include "Data/Parameters/LocationHelper.h"
#include "Engine/Interface/SimulationFacade.h"

#include "LocationParametersEdit.h"

_NamedLocationWidget::_NamedLocationWidget(char const* scopeName, NameGetter nameGetter)
    : _scopeName(scopeName)
    , _nameGetter(nameGetter)
{}

void _NamedLocationWidget::process(ParametersFilter const& filter)
{
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    auto layerOrSourceIndex = LocationHelper::get().findLocationIndex(parameters, _orderNumber);
    auto name = _nameGetter(parameters, layerOrSourceIndex);
    // The getter returns a pointer, so the bound comes from the array type; it stops a name
    // without a terminating zero.
    _locationName = std::string(name, strnlen(name, sizeof(Char64)));

    editLocationParameters(_orderNumber, _scopeName, filter);
}
