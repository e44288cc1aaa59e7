#include "NewPasswordDialog.h"

#include <imgui.h>

#include "DialogLayout.h"
#include "GenericMessageDialog.h"
#include "Gui/Areas/BrowserArea.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"

NewPasswordDialog& NewPasswordDialog::get()
{
    static NewPasswordDialog instance;
    return instance;
}

NewPasswordDialog::NewPasswordDialog()
    : KivoDialog("New password", {450, 224}, false, "")
{}

void NewPasswordDialog::open(std::string const& userName, UserInfo const& userInfo)
{
    KivoDialog::open();
    _userName = userName;
    _userInfo = userInfo;
    _newPassword.clear();
    _confirmationCode.clear();
}

void NewPasswordDialog::processIntern()
{
    KivoGui::Text("Please enter a new password and the confirmation code\nsent to your email address.");
    KivoGui::Separator();
    DialogLayout::passwordField("New password", _newPassword);
    DialogLayout::textField("Code (case sensitive)", _confirmationCode);
    KivoGui::PrivacyPolicyLink(
        "The data transfer to the server is encrypted via https. On the server side, the password is not stored in cleartext, but as a salted "
        "SHA-256 hash value in the database.");
    DialogLayout::bottomSpacer();
    KivoGui::Separator();
    ImGui::SetItemDefaultFocus();
    if (DialogLayout::button("OK", !_confirmationCode.empty())) {
        close();
        onNewPassword();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}

void NewPasswordDialog::onNewPassword()
{
    auto& network = NetworkService::get();
    if (!network.setNewPassword(_userName, _newPassword, _confirmationCode)) {
        GenericMessageDialog::get().information(
            "Error", "An error occurred on the server. Your entered code may be incorrect.\nPlease try to reset the password again.");
        return;
    }
    int errorCode = 0;
    network.login(errorCode, _userName, _newPassword, _userInfo);
    GenericMessageDialog::get().information("Information", "The password has been successfully set.\nYou are logged in.");
    BrowserArea::get().requestRefresh();
}
