/*
 * Draws the form for an email address and asks the server to send a confirmation code there. While
 * the request is pending the field and OK are locked; success closes this dialog and passes the
 * user on to NewPasswordDialog, where the code is entered. A failure closes it too and ends in
 * showFailure with a hint at a wrong address.
 */
#include "ResetPasswordDialog.h"

#include <imgui.h>

#include "DialogLayout.h"
#include "Gui/Widgets/KivoGui.h"
#include "NewPasswordDialog.h"

ResetPasswordDialog& ResetPasswordDialog::get()
{
    static ResetPasswordDialog instance;
    return instance;
}

ResetPasswordDialog::ResetPasswordDialog()
    : ServerRequestDialog("Reset password", {450, 204}, false, "")
{}

void ResetPasswordDialog::open(std::string const& userName, UserInfo const& userInfo)
{
    KivoDialog::open();
    _userName = userName;
    _userInfo = userInfo;
    _email.clear();
}

void ResetPasswordDialog::processIntern()
{
    // One value for the whole frame, so that the field, OK and the busy text agree even if the
    // click on OK starts a request.
    auto busy = isBusy();
    KivoGui::Text("Please enter your email address to receive the\nconfirmation code to reset the password.");
    KivoGui::Separator();
    ImGui::BeginDisabled(busy);
    DialogLayout::textField("Email", _email);
    ImGui::EndDisabled();
    KivoGui::PrivacyPolicyLink(
        "The data transfer to the server is encrypted via https. On the server side, the email address is not stored in cleartext, but as a "
        "SHA-256 hash value in the database.\n\nThe entered e-mail address will not be passed on to third parties and is used only for the "
        "following two reasons: 1) To send the confirmation code. 2) Its SHA-256 hash value is compared with the one stored for your account "
        "on the server.");
    DialogLayout::bottomSpacer();
    KivoGui::Separator();
    ImGui::SetItemDefaultFocus();
    if (DialogLayout::button("OK", !_email.empty() && !busy)) {
        onResetPassword();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
    if (busy) {
        DialogLayout::busyText("Asking for a code ...");
    }
}

void ResetPasswordDialog::onResetPassword()
{
    // Copied for the success callback, which runs later: if the dialog is cancelled and reopened
    // for another user meanwhile, open overwrites the members, yet the code still belongs to the
    // user of this request.
    auto userName = _userName;
    auto userInfo = _userInfo;
    _taskProcessor->executeTask(
        [&](SenderId const& senderId) {
            return getPersisterFacade()->scheduleResetPassword(RequestSender{senderId, true, true}, ResetPasswordRequestData{_userName, _email});
        },
        [this, userName, userInfo](PersisterRequestId const& requestId) {
            // The result carries nothing that is used here; reaching this callback is what leads
            // on to the next dialog.
            getPersisterFacade()->fetchResetPasswordData(requestId);
            close();
            NewPasswordDialog::get().open(userName, userInfo);
        },
        [this](std::vector<PersisterErrorInfo> const& errors) {
            close();
            showFailure(errors, "An error occurred on the server. This could be related to the fact that the\nemail address is wrong.");
        });
}
