#include "DeleteUserDialog.h"

#include <imgui.h>

#include "DialogLayout.h"
#include "GenericMessageDialog.h"
#include "Gui/Areas/BrowserArea.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"

DeleteUserDialog& DeleteUserDialog::get()
{
    static DeleteUserDialog instance;
    return instance;
}

DeleteUserDialog::DeleteUserDialog()
    : KivoDialog("Delete user", {450, 150}, false, "")
{}

void DeleteUserDialog::processIntern()
{
    auto userName = NetworkService::get().getLoggedInUserName().value_or("");
    KivoGui::Text(
        "Warning: All the data of the user '" + userName
        + "' will be deleted on the server side.\nThese include the likes, the simulations and the account data.");
    KivoGui::Separator();
    DialogLayout::passwordField("Re-enter password", _reenteredPassword);
    KivoGui::Separator();
    ImGui::SetItemDefaultFocus();
    if (DialogLayout::button("Delete", !_reenteredPassword.empty())) {
        close();
        if (_reenteredPassword == NetworkService::get().getPassword()) {
            onDelete();
        } else {
            GenericMessageDialog::get().information("Error", "The password does not match.");
        }
        _reenteredPassword.clear();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
        _reenteredPassword.clear();
    }
}

void DeleteUserDialog::onDelete()
{
    auto userName = NetworkService::get().getLoggedInUserName().value_or("");
    if (!NetworkService::get().deleteUser()) {
        GenericMessageDialog::get().information("Error", "An error occurred on the server.");
        return;
    }
    BrowserArea::get().requestRefresh();
    GenericMessageDialog::get().information("Information", "The user '" + userName + "' has been deleted.\nYou are logged out.");
}
