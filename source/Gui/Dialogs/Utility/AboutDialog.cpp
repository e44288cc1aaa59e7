/*
 * Shows fixed text with the program's version and an OK button that closes the dialog.
 */
#include "AboutDialog.h"

#include <imgui.h>

#include "Base/Const.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

AboutDialog& AboutDialog::get()
{
    static AboutDialog instance;
    return instance;
}

AboutDialog::AboutDialog()
    : KivoDialog("About", {450, 150}, false, "")
{}

void AboutDialog::processIntern()
{
    ImGui::TextUnformatted(("kivo - an artificial life environment, version " + Const::ProgramVersion).c_str());
    ImGui::TextUnformatted("Developed by the kivo developers.");
    // Fills the height left over except for 50 scaled units, which keeps the separator and the
    // button at the bottom edge.
    ImGui::Dummy({0, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)});
    KivoGui::Separator();
    if (KivoGui::Button("OK")) {
        close();
    }
    ImGui::SetItemDefaultFocus();
}
