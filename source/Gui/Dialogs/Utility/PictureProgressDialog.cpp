/*
 * Follows the state of PictureJobController: process compares it with _shownForPicture on each
 * call and opens or closes the dialog to match, and processIntern draws the progress. The Cancel
 * button only cancels the picture; the dialog closes once process finds that nothing runs any
 * more.
 */
#include "PictureProgressDialog.h"

#include <string>

#include <imgui.h>

#include "Gui/Controllers/PictureJobController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

PictureProgressDialog& PictureProgressDialog::get()
{
    static PictureProgressDialog instance;
    return instance;
}

PictureProgressDialog::PictureProgressDialog()
    : KivoDialog("Picture", {450, 150}, false, "")
{}

namespace
{
    bool isAnyPopupOpen()
    {
        return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    }
}

// Closed by its title bar's button, it stops the picture as Cancel does.
void PictureProgressDialog::process()
{
    auto& pictures = PictureJobController::get();
    // The flag is cleared before this class closes the dialog itself, so a closed dialog with the
    // flag still set was closed by the user.
    if (_shownForPicture && pictures.isRunning() && !isOpen()) {
        _shownForPicture = false;
        pictures.cancel();
    }
    if (!pictures.isRunning()) {
        if (_shownForPicture) {
            _shownForPicture = false;
            close();
        }
    } else if (!_shownForPicture && !isAnyPopupOpen()) {
        // While another popup is open this is put off to a later call, and the picture runs on
        // without the dialog.
        _shownForPicture = true;
        open();
    }
    KivoDialog::process();
}

void PictureProgressDialog::processIntern()
{
    auto& pictures = PictureJobController::get();
    auto running = pictures.isRunning();
    // Passed through "%s", so that a percent sign in the description is not taken as a format.
    ImGui::TextWrapped("%s", running ? pictures.getDescription().c_str() : "The picture has ended.");
    ImGui::Spacing();
    auto fraction = running ? static_cast<float>(pictures.getProgress()) : 1.0f;
    // Cut off, not rounded: 0.999 gives "99 %", and "100 %" appears only at the full share.
    auto percentage = std::to_string(static_cast<int>(fraction * 100)) + " %";
    ImGui::ProgressBar(fraction, {-1, 0}, percentage.c_str());
    ImGui::Dummy({0, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)});
    ImGui::Separator();
    ImGui::BeginDisabled(!running);
    if (KivoGui::Button("Cancel")) {
        pictures.cancel();
    }
    ImGui::EndDisabled();
    ImGui::SetItemDefaultFocus();
}
