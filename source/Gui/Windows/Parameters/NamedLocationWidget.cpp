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
    auto index = LocationHelper::get().findLocationIndex(parameters, _locationIndex);
    auto name = _nameGetter(parameters, index);
    _locationName = std::string(name, strnlen(name, sizeof(Char64)));

    editLocationParameters(_locationIndex, _scopeName, filter);
}
