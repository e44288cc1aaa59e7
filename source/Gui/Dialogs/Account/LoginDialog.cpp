/*
 * Shows the login form and passes control on according to the button pressed. In each frame the
 * fields and options are copied from the login controller, edited by the widgets and written back,
 * so the buttons drawn afterwards see what was typed in that same frame. Logging in goes to the
 * controller, while creating a user and resetting a password continue in dialogs of their own,
 * opened with the values already entered.
 */
#include "LoginDialog.h"

#include <imgui.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Controllers/LoginController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/CreateUserDialog.h"
#include "Gui/Dialogs/DialogLayout.h"
#include "Gui/Dialogs/ResetPasswordDialog.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    auto const RememberTooltip =
        "If this toggle is on, the user name and the password are remembered for the next start of the program. The password is kept only in "
        "the protected credential store of this computer (the Secret Service of the desktop); where there is none, it is not remembered. It is "
        "recommended not to choose a password that is used elsewhere.";
    auto const PrivacyTooltip =
        "The data transfer to the server is encrypted via https. On the server side, the password is not stored in cleartext, but as a salted "
        "SHA-256 hash value in the database. A remembered password is kept only in the protected credential store of this computer.";
}

LoginDialog& LoginDialog::get()
{
    static LoginDialog instance;
    return instance;
}

LoginDialog::LoginDialog()
    : KivoDialog("Login or register", {450, 304}, false, "")
{}

void LoginDialog::processIntern()
{
    KivoGui::Text("How to create a new user?");
    KivoGui::HelpMarker("Please enter the desired user name and password and proceed by clicking the 'Create user' button.");
    KivoGui::Text("Forgot your password?");
    KivoGui::HelpMarker("Please enter the user name and proceed by clicking the 'Reset password' button.");
    KivoGui::Separator();
    processFields();
    KivoGui::Separator();
    ImGui::Spacing();
    processOptions();
    ImGui::Spacing();
    KivoGui::PrivacyPolicyLink(PrivacyTooltip);
    // Takes up the free height, so it has to come after the content above and right before the
    // separator and the button row.
    DialogLayout::bottomSpacer();
    KivoGui::Separator();
    processButtons();
}

void LoginDialog::processFields()
{
    auto& controller = LoginController::get();
    // The widget edits a string through a reference, while the controller offers a getter and a
    // setter. A local copy therefore carries the text between them, and without the call to the
    // setter the typed text would be gone in the next frame.
    auto userName = controller.getUserName();
    DialogLayout::textField("User name", userName);
    controller.setUserName(userName);
    auto password = controller.getPassword();
    DialogLayout::passwordField("Password", password);
    controller.setPassword(password);
}

void LoginDialog::processOptions()
{
    auto& controller = LoginController::get();
    auto remember = controller.isRemember();
    KivoGui::ToggleButton(KivoGui::ToggleButtonParameters{.name = "Remember", .tooltip = RememberTooltip}, remember);
    controller.setRemember(remember);

    auto shareGpuInfo = controller.isShareGpuInfo();
    // The tooltip names the actual graphics card, so that the user sees what would be shared
    // before agreeing to it.
    auto gpuTooltip = "If this option is enabled, other users will be able to see in the browser window that you have the following graphics card: "
        + SimulationFacade::get()->getGpuName() + "\nAs a result, you will be able to see the GPU information of other registered users who have shared it.";
    KivoGui::ToggleButton(KivoGui::ToggleButtonParameters{.name = "Share GPU model info", .tooltip = gpuTooltip}, shareGpuInfo);
    controller.setShareGpuInfo(shareGpuInfo);
}

void LoginDialog::processButtons()
{
    auto& controller = LoginController::get();
    // Both conditions are taken once, before a button can act. With a user name but no password,
    // "Reset password" can be clicked while "Login" and "Create user" are disabled.
    auto hasUserName = !controller.getUserName().empty();
    auto hasPassword = !controller.getPassword().empty();

    ImGui::SetItemDefaultFocus();
    if (DialogLayout::button("Login", hasUserName && hasPassword)) {
        // This dialog closes before the login starts, so it is already gone when the controller
        // takes over.
        close();
        controller.onLogin();
    }
    ImGui::SameLine();
    KivoGui::VerticalSeparator(23);
    ImGui::SameLine();
    if (DialogLayout::button("Create user", hasUserName && hasPassword)) {
        close();
        // The name and password come from the controller rather than from this dialog, which is
        // why they are still available after close().
        CreateUserDialog::get().open(controller.getUserName(), controller.getPassword(), controller.getGpuInfo());
    }
    ImGui::SameLine();
    if (DialogLayout::button("Reset password", hasUserName)) {
        close();
        ResetPasswordDialog::get().open(controller.getUserName(), controller.getGpuInfo());
    }
    ImGui::SameLine();
    KivoGui::VerticalSeparator(23);
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}
