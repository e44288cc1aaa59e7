#include "CreateUserDialog.h"

#include <imgui.h>

#include "ActivateUserDialog.h"
#include "DialogLayout.h"
#include "GenericMessageDialog.h"
#include "Gui/Dialogs/IconCodePoints.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"

CreateUserDialog& CreateUserDialog::get()
{
    static CreateUserDialog instance;
    return instance;
}

CreateUserDialog::CreateUserDialog()
    : KivoDialog("Create user", {450, 204}, false, "")
{}

void CreateUserDialog::open(std::string const& userName, std::string const& password, UserInfo const& userInfo)
{
    KivoDialog::open();
    _userName = userName;
    _password = password;
    _userInfo = userInfo;
    _email.clear();
}

void CreateUserDialog::processIntern()
{
    KivoGui::Text("Please enter your email address to receive the\nconfirmation code for the new user.");
    KivoGui::Separator();
    DialogLayout::textField("Email", _email);
    KivoGui::PrivacyPolicyLink(
        "The data transfer to the server is encrypted via https. On the server side, the email address is not stored in cleartext, but as a "
        "SHA-256 hash value in the database.\n\nThe entered e-mail address will not be passed on to third parties and is used only for the "
        "following two reasons: 1) To send the confirmation code. 2) A SHA-256 hash value of the email address is stored on the server to "
        "verify that it is not yet in use.");
    DialogLayout::bottomSpacer();
    KivoGui::Separator();
    ImGui::SetItemDefaultFocus();
    if (DialogLayout::button("Create user", !_email.empty())) {
        close();
        onCreateUser();
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}

void CreateUserDialog::onCreateUser()
{
    if (NetworkService::get().createUser(_userName, _password, _email)) {
        ActivateUserDialog::get().open(_userName, _password, _userInfo);
        return;
    }
    GenericMessageDialog::get().information(
        "Error",
        std::string("An error occurred on the server. This could be related to the fact that\n") + Icons::Caret
            + " your user name or email address is already in use,\n" + Icons::Caret + " or your user name contains white spaces.");
}
