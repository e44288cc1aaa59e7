/*
 * Fits the named location editor to layers with an id scope and a name getter, whose lambda must
 * stay free of captures to convert to a plain function pointer.
 */
#pragma once

#include "NamedLocationWidget.h"

// The editor of one layer.
class _SimulationParameterLayerWidget : public _NamedLocationWidget
{
public:
    _SimulationParameterLayerWidget()
        : _NamedLocationWidget("Layer", [](SimulationParameters const& parameters, int layerIndex) -> char const* {
            return parameters.layerName.layerValues[layerIndex];
        })
    {}
};
