#pragma once

#include <optional>

#include <boost/json.hpp>

#include "Data/Parameters/ParameterValue.h"

// The JSON form in which agents read and write one parameter value. Rejected values throw
// std::invalid_argument naming the entry's path.
namespace McpParameterValueJson
{
    bool isInfinityAllowed(ParameterEntry const& entry);
    double roundToSixDigits(float value);

    boost::json::value valueToJson(ParameterValue const& value, bool infinityAllowed);
    boost::json::value scalarToJson(ParameterScalar const& scalar, bool infinityAllowed);

    void applyJson(
        boost::json::value const& json,
        ParameterEntry const& entry,
        std::optional<int> const& color,
        std::optional<int> const& targetColor,
        ParameterValue& value);

    // The comparison that marks a clamped change as adjusted.
    bool scalarsDiffer(ParameterScalar const& left, ParameterScalar const& right);
}
