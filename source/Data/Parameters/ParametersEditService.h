#pragma once

#include <optional>
#include <string>

#include "Base/Vector2D.h"
#include "Data/Parameters/SimulationParameters.h"

// Inserts, clones, deletes and reorders layers and radiation sources. Each operation is applied to the
// current and the reference parameters of a simulation together, so that both keep the same locations.
// Order numbers given as arguments must belong to a location of the current set (0 = base) - anything else
// fails with a check failure. Reaching the limit of layers or sources gives an empty result.
//
// The last issued location id and the number of inserted locations are process-wide counters without a
// lock: every caller runs on the main loop.
class ParametersEditService
{
public:
    static ParametersEditService const& get();

    std::optional<int>
    insertDefaultLayer(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber, IntVector2D const& worldSize) const;
    std::optional<int>
    insertDefaultSource(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber, IntVector2D const& worldSize) const;
    std::optional<int> cloneLocation(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber) const;
    void deleteLocation(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber) const;

    // Moves the location one place towards the base resp. away from it.
    void decreaseOrderNumber(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber) const;
    void increaseOrderNumber(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber) const;

    // Copies every value that the specification covers from one location to another; between two layers or
    // two sources the location id travels as well.
    void copyLocationValues(SimulationParameters& targetParameters, int targetOrderNumber, SimulationParameters const& sourceParameters, int sourceOrderNumber)
        const;

    std::string getDefaultLayerName(SimulationParameters const& parameters) const;
    std::string getDefaultSourceName(SimulationParameters const& parameters) const;

    // Numbers the ids afresh: layers 1, 2, ..., then the sources continuing after the layers.
    void assignLocationIds(SimulationParameters& parameters) const;

private:
    ParametersEditService() = default;
};
