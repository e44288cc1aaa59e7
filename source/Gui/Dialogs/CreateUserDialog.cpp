/*
 * Sends the user name, the password and the entered email address to the server and, on success,
 * passes the credentials on to ActivateUserDialog. The name, password and user info arrive through
 * open and stay stored, so that resend can repeat the request without new input. While the request
 * runs, isBusy locks the field and the button; afterwards one of the two callbacks closes the
 * dialog.
 */
#include "CreateUserDialog.h"

#include <imgui.h>

#include "ActivateUserDialog.h"
#include "DialogLayout.h"
#include "Gui/Dialogs/IconCodePoints.h"
#include "Gui/Widgets/KivoGui.h"

CreateUserDialog& CreateUserDialog::get()
{
    static CreateUserDialog instance;
    return instance;
}

CreateUserDialog::CreateUserDialog()
    : ServerRequestDialog("Create user", {450, 204}, false, "")
{}

void CreateUserDialog::open(std::string const& userName, std::string const& password, UserInfo const& userInfo)
{
    // The qualification is needed because the three-argument open of this class hides the
    // inherited one.
    KivoDialog::open();
    _userName = userName;
    _password = password;
    _userInfo = userInfo;
    // Only a fresh start drops the address. The function resend does not come through here and
    // relies on the address entered before.
    _email.clear();
}

void CreateUserDialog::resend()
{
    KivoDialog::open();
    onCreateUser();
}

void CreateUserDialog::processIntern()
{
    // Read once, so that the whole frame is drawn in one state; a click on the button below locks
    // the field from the next frame on.
    auto busy = isBusy();
    KivoGui::Text("Please enter your email address to receive the\nconfirmation code for the new user.");
    KivoGui::Separator();
    ImGui::BeginDisabled(busy);
    DialogLayout::textField("Email", _email);
    ImGui::EndDisabled();
    KivoGui::PrivacyPolicyLink(
        "The data transfer to the server is encrypted via https. On the server side, the email address is not stored in cleartext, but as a "
        "SHA-256 hash value in the database.\n\nThe entered e-mail address will not be passed on to third parties and is used only for the "
        "following two reasons: 1) To send the confirmation code. 2) A SHA-256 hash value of the email address is stored on the server to "
        "verify that it is not yet in use.");
    DialogLayout::bottomSpacer();
    KivoGui::Separator();
    ImGui::SetItemDefaultFocus();
    if (DialogLayout::button("Create user", !_email.empty() && !busy)) {
        onCreateUser();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
    if (busy) {
        DialogLayout::busyText("Creating the user ...");
    }
}

void CreateUserDialog::onCreateUser()
{
    // The button is already disabled during a request, but resend calls this function directly.
    if (isBusy()) {
        return;
    }
    // The success callback gets its own copies, so that the activation uses the data of this
    // request even if open has stored other values in the meantime.
    auto userName = _userName;
    auto password = _password;
    auto userInfo = _userInfo;
    _taskProcessor->executeTask(
        [&](SenderId const& senderId) {
            return getPersisterFacade()->scheduleCreateUser(RequestSender{senderId, true, true}, CreateUserRequestData{_userName, _password, _email});
        },
        [this, userName, password, userInfo](PersisterRequestId const& requestId) {
            getPersisterFacade()->fetchCreateUserData(requestId);
            close();
            ActivateUserDialog::get().open(userName, password, userInfo);
        },
        [this](std::vector<PersisterErrorInfo> const& errors) {
            // Closed first, so that the failure message takes the place of this dialog.
            close();
            showFailure(
                errors,
                std::string("An error occurred on the server. This could be related to the fact that\n") + Icons::Caret
                    + " your user name or email address is already in use,\n" + Icons::Caret + " or your user name contains white spaces.");
        });
}
