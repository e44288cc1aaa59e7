#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/SpecificationService.h"

// The vocabulary in which the agent tools read and write single parameters by name.

// One specification entry with its dotted name: group, entry and, inside alternatives, the alternative's name
// and the nested entry's name ("Shape.Shape.Circular.Core radius").
struct ParameterEntry
{
    std::string name;
    ParameterSpec const* spec = nullptr;  // points into the specification, which lives until the process ends
};

using ParameterScalar = std::variant<bool, int, float, RealVector2D, std::string, FloatColorRGB, ColorTransitionRule>;

// The value of one entry at one location.
struct ParameterValue
{
    ColorDependence colorDependence = ColorDependence::None;
    std::vector<ParameterScalar> values;  // 1, 10 or 100 values; empty when the entry has no storage there
    std::optional<bool> enabled;
    std::optional<bool> pinned;

    bool operator==(ParameterValue const&) const = default;
};

// The entry's value-spec kind, in the order of ValueSpec's alternatives.
enum class ParameterValueType
{
    Bool = 0,
    Int = 1,
    Float = 2,
    Float2 = 3,
    Char64 = 4,
    Alternative = 5,
    ColorPicker = 6,
    ColorTransitionRules = 7
};
