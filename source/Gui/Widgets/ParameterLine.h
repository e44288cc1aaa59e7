#pragma once

#include <optional>
#include <string>

// The right end of a parameter line that most widgets share: the revert button and the label with its help marker.
namespace ParameterLine
{
    // Disabled while the value equals its default; returns the click.
    bool revertButton(std::string const& name, bool isDefault);
    // The label with its boxed note.
    void noteLabelAndHelp(std::string const& name, std::optional<std::string> const& note, std::optional<std::string> const& tooltip);
    // Text fields and sliders without a name draw no label, but keep the help marker.
    void optionalLabelAndHelp(std::string const& name, std::optional<std::string> const& highlightText, std::optional<std::string> const& tooltip);
    void labelAndHelp(std::string const& name, std::optional<std::string> const& highlightText, std::optional<std::string> const& tooltip);
}
