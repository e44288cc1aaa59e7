#pragma once

#include <string>

#include "Data/Parameters/ParametersFilter.h"

// The editor of one parameter location (the base parameters, a layer or a radiation source), shown by the
// location windows and the parameters window.
class _LocationWidget
{
public:
    virtual ~_LocationWidget() = default;

    virtual void process(ParametersFilter const& filter) = 0;
    virtual std::string getTitle() const = 0;
    // Both carry the location's order number (0 = base), not its layer or source index.
    virtual int getLocationIndex() const = 0;
    virtual void setLocationIndex(int orderNumber) = 0;
};
