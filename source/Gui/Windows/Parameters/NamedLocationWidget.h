#pragma once

#include <string>

#include "Data/Parameters/ParametersSpec.h"
#include "Gui/Widgets/LocationWidget.h"

// The editor of one layer or radiation source, addressed by its order number. The title shows the name seen
// at the previous draw; the scope name keeps the widget ids of layers and sources apart.
class _NamedLocationWidget : public _LocationWidget
{
public:
    void process(ParametersFilter const& filter) override;
    std::string getTitle() const override { return "Simulation parameters for '" + _locationName + "'"; }
    int getLocationIndex() const override { return _orderNumber; }
    void setLocationIndex(int orderNumber) override { _orderNumber = orderNumber; }

protected:
    using NameGetter = char const* (*)(SimulationParameters const& parameters, int layerOrSourceIndex);
    _NamedLocationWidget(char const* scopeName, NameGetter nameGetter);

private:
    char const* _scopeName;
    NameGetter _nameGetter;
    int _orderNumber = 0;
    std::string _locationName;
};
