#pragma once

#include <optional>
#include <vector>

#include <boost/json.hpp>

#include "Base/Vector2D.h"
#include "Data/Parameters/ParameterValue.h"
#include "Data/Parameters/SimulationParameters.h"

// The JSON form in which agents read and write one parameter value. Rejected values throw
// std::invalid_argument naming the entry's path.
namespace McpParameterValueJson
{
    // Where a value is written, for the bounds that depend on the world's size and on other values there.
    struct Target
    {
        IntVector2D worldSize;
        SimulationParameters const& parameters;
        int location = 0;
    };

    bool isInfinityAllowed(ParameterEntry const& entry);
    double roundToSixDigits(float value);

    boost::json::value valueToJson(ParameterValue const& value, bool infinityAllowed);
    boost::json::value scalarToJson(ParameterScalar const& scalar, bool infinityAllowed);

    // A number is compared as given, before it is narrowed, with the bounds that get_parameters publishes: one
    // outside them is written at the nearer bound, also where the parameter allows "infinity" beyond its
    // maximum. Returns the indices of the values so corrected. A value of the wrong kind or form (text for a
    // number, three numbers for a position) is refused.
    std::vector<int> applyJson(
        boost::json::value const& json,
        ParameterEntry const& entry,
        std::optional<int> const& color,
        std::optional<int> const& targetColor,
        Target const& target,
        ParameterValue& value);

    // The comparison that marks a clamped change as adjusted.
    bool scalarsDiffer(ParameterScalar const& left, ParameterScalar const& right);
}
