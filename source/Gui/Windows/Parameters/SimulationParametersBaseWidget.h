#pragma once

#include "Gui/Widgets/LocationWidget.h"

// The editor of the base parameters (location index 0).
class _SimulationParametersBaseWidget : public _LocationWidget
{
public:
    void process(ParametersFilter const& filter) override;
    std::string getTitle() const override { return "Simulation parameters for 'Base'"; }
    int getLocationIndex() const override { return 0; }
    void setLocationIndex(int) override {}
};
