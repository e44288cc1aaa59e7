/*
 * Wraps input fields, a spacer and a button for dialogs whose fields show a hint instead of a
 * label.
 */
#include "AccountDialogLayout.h"

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

// The fields have no label, so the hint tells them apart for Dear ImGui.
void AccountDialogLayout::textField(std::string const& hint, std::string& text)
{
    ImGui::PushID(hint.c_str());
    KivoGui::InputTextForString(KivoGui::InputTextParameters{.hint = hint, .textWidth = 0}, text);
    ImGui::PopID();
}

void AccountDialogLayout::passwordField(std::string const& hint, std::string& text)
{
    ImGui::PushID(hint.c_str());
    KivoGui::InputTextForString(KivoGui::InputTextParameters{.hint = hint, .textWidth = 0, .password = true}, text);
    ImGui::PopID();
}

void AccountDialogLayout::bottomSpacer()
{
    // Leaves room for the button row below: with 200 pixels free and a scaled height of 50, the
    // gap is 150 high.
    ImGui::Dummy({0, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)});
}

bool AccountDialogLayout::button(std::string const& label, bool enabled)
{
    // Begin and end are called in both cases, since Dear ImGui requires them in pairs.
    ImGui::BeginDisabled(!enabled);
    auto result = KivoGui::Button(label);
    ImGui::EndDisabled();
    return result;
}
