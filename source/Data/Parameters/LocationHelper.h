#pragma once

#include <optional>

#include "Data/Parameters/LocationType.h"
#include "Data/Parameters/SimulationParameters.h"

// Translates between the three names of a location: its order number (place in the list the user sees,
// 0 = base), its layer or source index (slot in the per-layer or per-source arrays) and its location id
// (stable while the location is moved). Lookups scan the layer slots in use first, then the source slots.
class LocationHelper
{
public:
    static LocationHelper const& get();

    // Throw KivoException (check failure) when no location has the order number.
    LocationType getLocationType(int orderNumber, SimulationParameters const& parameters) const;
    int findLocationIndex(SimulationParameters const& parameters, int orderNumber) const;  // also fails for the base
    int getLocationId(SimulationParameters const& parameters, int orderNumber) const;

    std::optional<int> findOrderNumber(SimulationParameters const& parameters, int locationId) const;
    int getMaxLocationId(SimulationParameters const& parameters) const;

private:
    LocationHelper() = default;
};
