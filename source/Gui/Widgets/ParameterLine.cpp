/*
 * Draws the revert button, label and help marker of a parameter line, in the order the caller
 * invokes the functions; nothing is kept between calls.
 */
#include "ParameterLine.h"

#include <imgui.h>

#include "KivoGui.h"

bool ParameterLine::revertButton(std::string const& name, bool isDefault)
{
    // A disabled button still takes up its space, so the label does not shift when the value
    // reaches its default.
    ImGui::BeginDisabled(isDefault);
    auto result = KivoGui::RevertButton(name);
    ImGui::EndDisabled();
    return result;
}

void ParameterLine::labelAndHelp(std::string const& name, std::optional<std::string> const& highlightText, std::optional<std::string> const& tooltip)
{
    KivoGui::BasicText({.text = name, .highlightText = highlightText});
    if (tooltip) {
        KivoGui::HelpMarker(*tooltip);
    }
}

void ParameterLine::noteLabelAndHelp(std::string const& name, std::optional<std::string> const& note, std::optional<std::string> const& tooltip)
{
    KivoGui::ParameterLabel(name, note, std::nullopt);
    if (tooltip) {
        KivoGui::HelpMarker(*tooltip);
    }
}

void ParameterLine::optionalLabelAndHelp(std::string const& name, std::optional<std::string> const& highlightText, std::optional<std::string> const& tooltip)
{
    // SameLine belongs to the label alone: without a name, no label is drawn and the line is not
    // continued for one.
    if (!name.empty()) {
        ImGui::SameLine();
        KivoGui::BasicText({.text = name, .highlightText = highlightText});
    }
    if (tooltip) {
        KivoGui::HelpMarker(*tooltip);
    }
}
