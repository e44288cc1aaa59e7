/*
 * Asks for a confirmation code and sends it to the server together with the user data that open()
 * stored. The request runs as a task: while it is pending, isBusy() locks the input, and its
 * result arrives in one of two callbacks, both of which close the dialog. Asking for another code
 * leads back to the user creation dialog, either to resend at once or to enter another email
 * address.
 */
#include "ActivateUserDialog.h"

#include <imgui.h>

#include "CreateUserDialog.h"
#include "DialogLayout.h"
#include "GenericMessageDialog.h"
#include "Gui/Areas/BrowserArea.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    auto const ContactAddress = "info@kivo.example";
}

ActivateUserDialog& ActivateUserDialog::get()
{
    static ActivateUserDialog instance;
    return instance;
}

ActivateUserDialog::ActivateUserDialog()
    : ServerRequestDialog("Activate user", {450, 150}, false, "")
{}

void ActivateUserDialog::open(std::string const& userName, std::string const& password, UserInfo const& userInfo)
{
    KivoDialog::open();
    _userName = userName;
    _password = password;
    _userInfo = userInfo;
    // Every activation sends a code of its own: an earlier one must not stand in the field.
    _confirmationCode.clear();
}

void ActivateUserDialog::processIntern()
{
    // Read once per frame and passed on, so that the field and the buttons are drawn for the same
    // state.
    auto busy = isBusy();
    KivoGui::Text("Please enter the confirmation code sent to your email address.");
    KivoGui::HelpMarker(
        std::string("Please check your spam folder if you did not find an email. If you did not receive an email there, try signing up with "
                    "possibly another email address. If this still does not work, please contact ")
        + ContactAddress + ".");
    KivoGui::Separator();
    ImGui::BeginDisabled(busy);
    DialogLayout::textField("Code (case sensitive)", _confirmationCode);
    ImGui::EndDisabled();
    KivoGui::Separator();
    processButtons(busy);
}

// While the code is checked, the busy text takes the place of the resend buttons.
void ActivateUserDialog::processButtons(bool busy)
{
    ImGui::SetItemDefaultFocus();
    // An empty code is never sent, and a second click cannot start another request while one is
    // pending.
    if (DialogLayout::button("OK", !_confirmationCode.empty() && !busy)) {
        onActivateUser();
    }
    ImGui::SameLine();
    KivoGui::VerticalSeparator(23);
    ImGui::SameLine();
    if (!busy) {
        if (KivoGui::Button("Resend")) {
            close();
            CreateUserDialog::get().resend();
        }
        ImGui::SameLine();
        if (KivoGui::Button("Resend to other email address")) {
            close();
            // The stored name, password and user info are handed back, so that they need not be
            // entered again for the other address.
            CreateUserDialog::get().open(_userName, _password, _userInfo);
        }
        ImGui::SameLine();
        KivoGui::VerticalSeparator(23);
        ImGui::SameLine();
    }
    if (KivoGui::Button("Cancel")) {
        close();
    }
    if (busy) {
        DialogLayout::busyText("Activating the user ...");
    }
}

void ActivateUserDialog::onActivateUser()
{
    // The callback gets its own copy of the name. The dialog is a single shared instance, and a
    // later open() would overwrite _userName before the success message is built.
    auto userName = _userName;
    _taskProcessor->executeTask(
        [&](SenderId const& senderId) {
            ActivateUserRequestData request{_userName, _password, _userInfo.gpu, _confirmationCode};
            return getPersisterFacade()->scheduleActivateUser(RequestSender{senderId, true, true}, request);
        },
        [this, userName](PersisterRequestId const& requestId) { onActivated(userName, getPersisterFacade()->fetchActivateUserData(requestId).loggedIn); },
        [this](std::vector<PersisterErrorInfo> const& errors) {
            // A failure ends this attempt: the dialog closes, and the message sends the user back
            // to registering.
            close();
            showFailure(errors, "An error occurred on the server. Your entered code may be incorrect.\nPlease try to register again.");
        });
}

// Activation and login are separate outcomes. If loggedIn is false, the account exists all the
// same, so the message still reports its creation and asks for a login through the menu.
void ActivateUserDialog::onActivated(std::string const& userName, bool loggedIn)
{
    close();
    auto const created = "The user '" + userName + "' has been successfully created.\n";
    if (loggedIn) {
        GenericMessageDialog::get().information(
            "Information", created + "You are logged in and are now able to upload your own simulations\nor upvote others by likes.");
    } else {
        GenericMessageDialog::get().information("Error", created + "The login failed. Please log in through Network > Login.");
    }
    // Requested whether or not the login worked, because the user has been created in both cases.
    BrowserArea::get().requestRefresh();
}
