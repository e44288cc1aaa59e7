/*
 * Resolves locations by linear scans over the slots in use, the first numLayers and numSources
 * entries of the parallel arrays. The base has no slot, so number 0 is answered before any scan
 * where it is allowed. An unknown order number fails a check, while an unknown location id is
 * reported as an empty result.
 */
#include "Data/Parameters/LocationHelper.h"

#include <algorithm>

#include "Base/KivoException.h"

LocationHelper const& LocationHelper::get()
{
    static LocationHelper const instance;
    return instance;
}

LocationType LocationHelper::getLocationType(int orderNumber, SimulationParameters const& parameters) const
{
    if (orderNumber == 0) {
        return LocationType::Base;
    }
    for (int i = 0; i < parameters.numLayers; ++i) {
        if (parameters.layerOrderNumbers[i] == orderNumber) {
            return LocationType::Layer;
        }
    }
    for (int i = 0; i < parameters.numSources; ++i) {
        if (parameters.sourceOrderNumbers[i] == orderNumber) {
            return LocationType::Source;
        }
    }
    CHECK(false);
}

// The index alone does not say which array it belongs to. With layer order numbers 1 and 3 and
// source order number 2, both order numbers 1 and 2 give index 0, so a caller needs
// getLocationType as well.
int LocationHelper::findLocationIndex(SimulationParameters const& parameters, int orderNumber) const
{
    for (int i = 0; i < parameters.numLayers; ++i) {
        if (parameters.layerOrderNumbers[i] == orderNumber) {
            return i;
        }
    }
    for (int i = 0; i < parameters.numSources; ++i) {
        if (parameters.sourceOrderNumbers[i] == orderNumber) {
            return i;
        }
    }
    CHECK(false);
}

int LocationHelper::getLocationId(SimulationParameters const& parameters, int orderNumber) const
{
    if (orderNumber == 0) {
        return 0;
    }
    auto index = findLocationIndex(parameters, orderNumber);
    // Index and type come from separate scans; they fit together because both look at layers
    // before sources.
    return getLocationType(orderNumber, parameters) == LocationType::Layer ? parameters.layerLocationIds[index] : parameters.sourceLocationIds[index];
}

// Unlike the lookups by order number, a miss is an ordinary outcome here, and the caller has to
// handle it.
std::optional<int> LocationHelper::findOrderNumber(SimulationParameters const& parameters, int locationId) const
{
    if (locationId == 0) {
        return 0;
    }
    for (int i = 0; i < parameters.numLayers; ++i) {
        if (parameters.layerLocationIds[i] == locationId) {
            return parameters.layerOrderNumbers[i];
        }
    }
    for (int i = 0; i < parameters.numSources; ++i) {
        if (parameters.sourceLocationIds[i] == locationId) {
            return parameters.sourceOrderNumbers[i];
        }
    }
    return std::nullopt;
}

// Gives 0, the id of the base, when there are no layers or sources.
int LocationHelper::getMaxLocationId(SimulationParameters const& parameters) const
{
    int result = 0;
    for (int i = 0; i < parameters.numLayers; ++i) {
        result = std::max(result, parameters.layerLocationIds[i]);
    }
    for (int i = 0; i < parameters.numSources; ++i) {
        result = std::max(result, parameters.sourceLocationIds[i]);
    }
    return result;
}
