#pragma once

#include <functional>
#include <optional>
#include <string>

// Narrows the parameter editor to entries whose names contain the text, ignoring case. Absent or empty
// text means no filtering. Hashable so that filtered specifications can be cached per filter.
struct ParametersFilter
{
    std::optional<std::string> text;

    bool isActive() const { return text.has_value() && !text->empty(); }

    bool operator==(ParametersFilter const&) const = default;
};

template <>
struct std::hash<ParametersFilter>
{
    size_t operator()(ParametersFilter const& filter) const { return filter.text ? std::hash<std::string>()(*filter.text) : 0; }
};
