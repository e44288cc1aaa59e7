#pragma once

#include "Gui/Widgets/LocationWidget.h"

// The editor of one radiation source, addressed by its order number. The title shows the name seen at the previous draw.
class _SimulationParametersSourceWidgets : public _LocationWidget
{
public:
    void process(ParametersFilter const& filter) override;
    std::string getTitle() const override { return "Simulation parameters for '" + _locationName + "'"; }
    int getLocationIndex() const override { return _locationIndex; }
    void setLocationIndex(int locationIndex) override { _locationIndex = locationIndex; }

private:
    int _locationIndex = 0;
    std::string _locationName;
};
