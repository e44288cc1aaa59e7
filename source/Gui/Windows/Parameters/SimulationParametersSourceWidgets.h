/*
 * Adapts the general named-location editor to radiation sources by passing it the word "Source"
 * and a lambda that looks up a source's name by its index.
 */
#pragma once

#include "NamedLocationWidget.h"

// The editor of one radiation source.
class _SimulationParametersSourceWidgets : public _NamedLocationWidget
{
public:
    _SimulationParametersSourceWidgets()
        : _NamedLocationWidget("Source", [](SimulationParameters const& parameters, int sourceIndex) -> char const* {
            return parameters.sourceName.sourceValues[sourceIndex];
        })
    {}
};
