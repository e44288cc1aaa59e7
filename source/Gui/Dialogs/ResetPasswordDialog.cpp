#include "ResetPasswordDialog.h"

#include <imgui.h>

#include "DialogLayout.h"
#include "GenericMessageDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"
#include "NewPasswordDialog.h"

ResetPasswordDialog& ResetPasswordDialog::get()
{
    static ResetPasswordDialog instance;
    return instance;
}

ResetPasswordDialog::ResetPasswordDialog()
    : KivoDialog("Reset password", {450, 204}, false, "")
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
    KivoGui::Text("Please enter your email address to receive the\nconfirmation code to reset the password.");
    KivoGui::Separator();
    DialogLayout::textField("Email", _email);
    KivoGui::PrivacyPolicyLink(
        "The data transfer to the server is encrypted via https. On the server side, the email address is not stored in cleartext, but as a "
        "SHA-256 hash value in the database.\n\nThe entered e-mail address will not be passed on to third parties and is used only for the "
        "following two reasons: 1) To send the confirmation code. 2) Its SHA-256 hash value is compared with the one stored for your account "
        "on the server.");
    DialogLayout::bottomSpacer();
    KivoGui::Separator();
    ImGui::SetItemDefaultFocus();
    if (DialogLayout::button("OK", !_email.empty())) {
        close();
        onResetPassword();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}

void ResetPasswordDialog::onResetPassword()
{
    if (NetworkService::get().resetPassword(_userName, _email)) {
        NewPasswordDialog::get().open(_userName, _userInfo);
        return;
    }
    GenericMessageDialog::get().information("Error", "An error occurred on the server. This could be related to the fact that the\nemail address is wrong.");
}
