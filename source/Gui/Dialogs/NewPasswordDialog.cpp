/*
 * Draws the form for a new password and its confirmation code, and sends both to the server under
 * the user name and user info handed to open. OK schedules the request through the inherited task
 * processor, whose callbacks close the dialog and report the result. A successful change leads to
 * onPasswordSet, which tells whether the login that follows it worked as well; a failed one ends
 * in showFailure.
 */
#include "NewPasswordDialog.h"

#include <imgui.h>

#include "DialogLayout.h"
#include "GenericMessageDialog.h"
#include "Gui/Areas/BrowserArea.h"
#include "Gui/Widgets/KivoGui.h"

NewPasswordDialog& NewPasswordDialog::get()
{
    static NewPasswordDialog instance;
    return instance;
}

NewPasswordDialog::NewPasswordDialog()
    : ServerRequestDialog("New password", {450, 224}, false, "")
{}

void NewPasswordDialog::open(std::string const& userName, UserInfo const& userInfo)
{
    KivoDialog::open();
    _userName = userName;
    _userInfo = userInfo;
    // The dialog is a single instance, so the entries of an earlier attempt would otherwise still
    // stand in the fields.
    _newPassword.clear();
    _confirmationCode.clear();
}

void NewPasswordDialog::processIntern()
{
    // Read once per frame: a click on OK below starts the request, but the fields lock and the
    // busy text appears from the next frame on.
    auto busy = isBusy();
    KivoGui::Text("Please enter a new password and the confirmation code\nsent to your email address.");
    KivoGui::Separator();
    ImGui::BeginDisabled(busy);
    DialogLayout::passwordField("New password", _newPassword);
    DialogLayout::textField("Code (case sensitive)", _confirmationCode);
    ImGui::EndDisabled();
    KivoGui::PrivacyPolicyLink(
        "The data transfer to the server is encrypted via https. On the server side, the password is not stored in cleartext, but as a salted "
        "SHA-256 hash value in the database.");
    DialogLayout::bottomSpacer();
    KivoGui::Separator();
    ImGui::SetItemDefaultFocus();
    // Requires a code, and blocks a second request while one is pending.
    if (DialogLayout::button("OK", !_confirmationCode.empty() && !busy)) {
        onNewPassword();
    }
    ImGui::SameLine();
    // Stays usable while busy; it only closes the dialog and does not withdraw a request already
    // sent.
    if (KivoGui::Button("Cancel")) {
        close();
    }
    if (busy) {
        DialogLayout::busyText("Setting the password ...");
    }
}

void NewPasswordDialog::onNewPassword()
{
    _taskProcessor->executeTask(
        [&](SenderId const& senderId) {
            SetNewPasswordRequestData request{_userName, _newPassword, _confirmationCode, _userInfo.gpu};
            return getPersisterFacade()->scheduleSetNewPassword(RequestSender{senderId, true, true}, request);
        },
        [this](PersisterRequestId const& requestId) { onPasswordSet(getPersisterFacade()->fetchSetNewPasswordData(requestId).loggedIn); },
        [this](std::vector<PersisterErrorInfo> const& errors) {
            close();
            showFailure(errors, "An error occurred on the server. Your entered code may be incorrect.\nPlease try to reset the password again.");
        });
}

void NewPasswordDialog::onPasswordSet(bool loggedIn)
{
    close();
    if (loggedIn) {
        GenericMessageDialog::get().information("Information", "The password has been successfully set.\nYou are logged in.");
    } else {
        GenericMessageDialog::get().information("Error", "The password has been successfully set.\nThe login failed. Please log in through Network > Login.");
    }
    // Requested after a failed login too, since the password has been changed in either case.
    BrowserArea::get().requestRefresh();
}
