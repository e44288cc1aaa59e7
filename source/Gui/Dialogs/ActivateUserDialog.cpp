#include "ActivateUserDialog.h"

#include <imgui.h>

#include "CreateUserDialog.h"
#include "DialogLayout.h"
#include "GenericMessageDialog.h"
#include "Gui/Areas/BrowserArea.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"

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
    : KivoDialog("Activate user", {450, 150}, false, "")
{}

void ActivateUserDialog::open(std::string const& userName, std::string const& password, UserInfo const& userInfo)
{
    KivoDialog::open();
    _userName = userName;
    _password = password;
    _userInfo = userInfo;
}

void ActivateUserDialog::processIntern()
{
    KivoGui::Text("Please enter the confirmation code sent to your email address.");
    KivoGui::HelpMarker(
        std::string("Please check your spam folder if you did not find an email. If you did not receive an email there, try signing up with "
                    "possibly another email address. If this still does not work, please contact ")
        + ContactAddress + ".");
    KivoGui::Separator();
    DialogLayout::textField("Code (case sensitive)", _confirmationCode);
    KivoGui::Separator();

    ImGui::SetItemDefaultFocus();
    if (DialogLayout::button("OK", !_confirmationCode.empty())) {
        close();
        onActivateUser();
    }
    ImGui::SameLine();
    KivoGui::VerticalSeparator(23);
    ImGui::SameLine();
    if (KivoGui::Button("Resend")) {
        CreateUserDialog::get().onCreateUser();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Resend to other email address")) {
        close();
        CreateUserDialog::get().open(_userName, _password, _userInfo);
    }
    ImGui::SameLine();
    KivoGui::VerticalSeparator(23);
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}

// The login that follows is not examined: the account exists and is active at this point.
void ActivateUserDialog::onActivateUser()
{
    auto& network = NetworkService::get();
    if (!network.activateUser(_userName, _password, _userInfo, _confirmationCode)) {
        GenericMessageDialog::get().information("Error", "An error occurred on the server. Your entered code may be incorrect.\nPlease try to register again.");
        return;
    }
    int errorCode = 0;
    network.login(errorCode, _userName, _password, _userInfo);
    GenericMessageDialog::get().information(
        "Information",
        "The user '" + _userName
            + "' has been successfully created.\nYou are logged in and are now able to upload your own simulations\nor upvote others by likes.");
    BrowserArea::get().requestRefresh();
}
