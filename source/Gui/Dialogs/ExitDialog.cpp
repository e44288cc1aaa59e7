#include "ExitDialog.h"

#include <imgui.h>

#include "Gui/Areas/MainLoopArea.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

ExitDialog& ExitDialog::get()
{
    static ExitDialog instance;
    return instance;
}

ExitDialog::ExitDialog()
    : KivoDialog("Exit", {450, 150}, false, "")
{}

void ExitDialog::processIntern()
{
    ImGui::TextWrapped("%s", "Do you really want to terminate the program?");
    ImGui::Dummy({0, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)});
    ImGui::Separator();
    if (KivoGui::Button("OK")) {
        MainLoopArea::get().onExit();
        close();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
    ImGui::SetItemDefaultFocus();
}
