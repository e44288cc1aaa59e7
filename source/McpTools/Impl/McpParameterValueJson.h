#pragma once

#include <optional>
#include <vector>

#include <boost/json.hpp>

#include "Base/Vector2D.h"
#include "Data/Parameters/ParameterValue.h"

// The JSON form in which agents read and write one parameter value. Rejected values throw
// std::invalid_argument naming the entry's path.
namespace McpParameterValueJson
{

    bool isInfinityAllowed(ParameterEntry const& entry);
    double roundToSixDigits(float value);

    boost::json::value valueToJson(ParameterValue const& value, bool infinityAllowed);
    boost::json::value scalarToJson(ParameterScalar const& scalar, bool infinityAllowed);

    // A number is compared as given, before it is narrowed, with the bounds that its ParameterSpec publishes (those that
    // are the world size resolved with worldSize): one outside them is written at the nearer bound, also where
    // the parameter allows "infinity" beyond its maximum. Returns the indices of the values so corrected. Bounds
    // that depend on other values of the change are the clamp's, after all values are in. A value of the wrong
    // kind or form (text for a number, three numbers for a position) is refused.
    std::vector<int> applyJson(
        boost::json::value const& json,
        ParameterEntry const& entry,
        std::optional<int> const& color,
        std::optional<int> const& targetColor,
        IntVector2D const& worldSize,
        ParameterValue& value);

    // The comparison that marks a clamped change as adjusted.
    bool scalarsDiffer(ParameterScalar const& left, ParameterScalar const& right);
}
