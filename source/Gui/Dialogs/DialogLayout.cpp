/*
 * Draws the shared pieces at the current cursor position and keeps no state between frames; a
 * click is reported in the frame in which it happens. Both button rows come from one helper and
 * differ only in the label and the Choice they return.
 */
#include "DialogLayout.h"

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

// The fields have no label, so the hint tells them apart for Dear ImGui.
void DialogLayout::textField(std::string const& hint, std::string& text)
{
    // Two fields of one window therefore need different hints.
    ImGui::PushID(hint.c_str());
    KivoGui::InputTextForString(KivoGui::InputTextParameters{.hint = hint, .textWidth = 0}, text);
    ImGui::PopID();
}

void DialogLayout::passwordField(std::string const& hint, std::string& text)
{
    ImGui::PushID(hint.c_str());
    KivoGui::InputTextForString(KivoGui::InputTextParameters{.hint = hint, .textWidth = 0, .password = true}, text);
    ImGui::PopID();
}

void DialogLayout::bottomSpacer()
{
    // Call this when only the separator and the button row are still to come: it leaves 50 scaled
    // units for them. With 130 pixels left and a scaled value of 50, the spacer is 80 high.
    ImGui::Dummy({0, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)});
}

bool DialogLayout::button(std::string const& label, bool enabled)
{
    // A disabled button reports no click, so callers need not test their condition again.
    ImGui::BeginDisabled(!enabled);
    auto result = KivoGui::Button(label);
    ImGui::EndDisabled();
    return result;
}

void DialogLayout::busyText(std::string const& text)
{
    ImGui::SameLine();
    // The text is passed as an argument, not as the format, so a percent sign in it is shown as it
    // is.
    ImGui::TextDisabled("%s", text.c_str());
}

namespace
{
    DialogLayout::Choice confirmOrCancelRow(std::string const& confirmLabel, DialogLayout::Choice confirmChoice)
    {
        DialogLayout::bottomSpacer();
        KivoGui::Separator();
        auto result = DialogLayout::Choice::None;
        if (KivoGui::Button(confirmLabel)) {
            result = confirmChoice;
        }
        ImGui::SetItemDefaultFocus();
        ImGui::SameLine();
        if (KivoGui::Button("Cancel")) {
            result = DialogLayout::Choice::Cancel;
        }
        return result;
    }
}

DialogLayout::Choice DialogLayout::adoptOrCancelRow()
{
    return confirmOrCancelRow("Adopt", Choice::Adopt);
}

DialogLayout::Choice DialogLayout::okOrCancelRow()
{
    return confirmOrCancelRow("OK", Choice::Ok);
}
