#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Data/Parameters/LocationType.h"
#include "Data/Parameters/ParameterValue.h"

// Reads and writes single parameters by name, driven by the specification. Names are compared without
// regard to ASCII case. A value that does not fit the entry is an std::invalid_argument naming the entry;
// an order number that belongs to no location is a check failure.
class ParametersAccessService
{
public:
    static ParametersAccessService const& get();

    std::vector<ParameterGroupSpec const*> getGroups(LocationType locationType) const;
    ParameterGroupSpec const* findGroup(std::string const& name) const;  // nullptr when there is none

    // The entries that exist at the location; inside an alternative entry only the selected alternative's.
    std::vector<ParameterEntry> getEntries(ParameterGroupSpec const& group, SimulationParameters const& parameters, int orderNumber) const;
    std::optional<ParameterEntry> findEntry(std::string const& dottedName, LocationType locationType) const;

    ParameterValueType getValueType(ParameterEntry const& entry) const;

    // A disabled layer override reports the base value in effect.
    ParameterValue getValue(ParameterEntry const& entry, SimulationParameters const& parameters, int orderNumber) const;

    // Values stored before a failing value stay stored; callers needing all-or-nothing work on a copy.
    void setValue(ParameterEntry const& entry, SimulationParameters& parameters, int orderNumber, ParameterValue const& value) const;

    // Copies the group's values at every location; false (and nothing changed) when the locations differ.
    bool copyGroupValues(ParameterGroupSpec const& group, SimulationParameters const& source, SimulationParameters& target) const;

    // Returns a function that stores one scalar into a field of type T, throwing the "wrong type" message
    // for any other scalar alternative.
    template <typename T>
    std::function<void(T&, ParameterScalar const&)> assignScalar(ParameterEntry const& entry) const;

private:
    ParametersAccessService() = default;
};
