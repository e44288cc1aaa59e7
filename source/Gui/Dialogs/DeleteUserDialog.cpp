/*
 * Compares the retyped password with the one NetworkService holds and, when they agree, schedules
 * the deletion of the logged-in user. A mismatch ends the dialog with a message and sends nothing.
 * While the request runs, the input is locked and the displayed name comes from _userNameToDelete;
 * the callbacks then close the dialog and report the outcome.
 */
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
    : ServerRequestDialog("Delete user", {450, 150}, false, "")
{}

void DeleteUserDialog::processIntern()
{
    auto busy = isBusy();
    // The login ends on the worker before the dialog closes: the name stays that of the deleted user.
    auto userName = busy ? _userNameToDelete : NetworkService::get().getLoggedInUserName().value_or("");
    KivoGui::Text(
        "Warning: All the data of the user '" + userName
        + "' will be deleted on the server side.\nThese include the likes, the simulations and the account data.");
    KivoGui::Separator();
    ImGui::BeginDisabled(busy);
    DialogLayout::passwordField("Re-enter password", _reenteredPassword);
    ImGui::EndDisabled();
    KivoGui::Separator();
    ImGui::SetItemDefaultFocus();
    if (DialogLayout::button("Delete", !_reenteredPassword.empty() && !busy)) {
        // The comparison happens locally; the deletion request itself carries no password.
        if (_reenteredPassword == NetworkService::get().getPassword()) {
            onDelete();
        } else {
            close();
            GenericMessageDialog::get().information("Error", "The password does not match.");
        }
        // Emptied after a match as well as after a mismatch, so that the next opening asks for the
        // password again.
        _reenteredPassword.clear();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
        _reenteredPassword.clear();
    }
    if (busy) {
        DialogLayout::busyText("Deleting the user ...");
    }
}

void DeleteUserDialog::onDelete()
{
    // Stored before the task starts, because processIntern shows this member as soon as isBusy
    // becomes true.
    _userNameToDelete = NetworkService::get().getLoggedInUserName().value_or("");
    // The success message needs the name at a time when the login has ended and NetworkService can
    // no longer supply it.
    auto userName = _userNameToDelete;
    _taskProcessor->executeTask(
        [](SenderId const& senderId) {
            return getPersisterFacade()->scheduleDeleteUser(RequestSender{senderId, true, true}, DeleteUserRequestData{});
        },
        [this, userName](PersisterRequestId const& requestId) {
            getPersisterFacade()->fetchDeleteUserData(requestId);
            close();
            // The deletion also removes the user's simulations and likes on the server, so what
            // the browser lists is out of date.
            BrowserArea::get().requestRefresh();
            GenericMessageDialog::get().information("Information", "The user '" + userName + "' has been deleted.\nYou are logged out.");
        },
        [this](std::vector<PersisterErrorInfo> const& errors) {
            close();
            showFailure(errors, "An error occurred on the server.");
        });
}
