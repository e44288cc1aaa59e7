/*
 * Edits copies of the server address and of the activity option, and writes them to NetworkService
 * only on Adopt; Cancel drops them. Adopting follows a fixed order: the simulation's origin is
 * cleared if the address changed, the login ends, the new settings are stored, and the browser is
 * refreshed last so that it asks the server now set.
 */
#include "NetworkSettingsDialog.h"

#include <imgui.h>

#include "Gui/Areas/BrowserArea.h"
#include "Gui/Controllers/LoginController.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Dialogs/DialogLayout.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"

namespace
{
    constexpr float LabelWidth = 150;
}

NetworkSettingsDialog& NetworkSettingsDialog::get()
{
    static NetworkSettingsDialog instance;
    return instance;
}

NetworkSettingsDialog::NetworkSettingsDialog()
    : KivoDialog("Network settings", {450, 150}, false, "")
{}

void NetworkSettingsDialog::openIntern()
{
    // The second copy stays untouched during editing; it is the field's default value and shows on
    // Adopt whether the address differs.
    _serverAddress = _serverAddressAtOpen = NetworkService::get().getServerAddress();
    _countAsActive = NetworkService::get().isCountAsActive();
}

void NetworkSettingsDialog::processIntern()
{
    KivoGui::InputTextForString(
        KivoGui::InputTextParameters{.name = "Server address", .textWidth = LabelWidth, .defaultValue = _serverAddressAtOpen}, _serverAddress);
    KivoGui::Checkbox(
        KivoGui::CheckboxParameters{
            .name = "Count me as active",
            .textWidth = LabelWidth,
            .tooltip = "If this option is enabled, this program and the command-line interface are included in the numbers of active simulators shown "
                       "in the browser window. The server tells the instances apart by a hash of their IP address that it keeps only in memory for "
                       "24 hours and never stores."},
        &_countAsActive);
    auto choice = DialogLayout::adoptOrCancelRow();
    if (choice == DialogLayout::Choice::Adopt) {
        onAdopt();
    } else if (choice == DialogLayout::Choice::Cancel) {
        close();
    }
}

// Adopting always ends the login, also with the same address: the service treats every address change so.
void NetworkSettingsDialog::onAdopt()
{
    close();
    // An origin refers to the server used so far and says nothing on another one. With the same
    // address it remains valid and is kept.
    if (_serverAddress != _serverAddressAtOpen) {
        SimulationOriginService::get().setOrigin(std::nullopt);
    }
    // Ended first, so that the logout goes to the server of the login, from a persister worker.
    LoginController::get().onLogout();
    NetworkService::get().setServerAddress(_serverAddress);
    NetworkService::get().setCountAsActive(_countAsActive);
    BrowserArea::get().requestRefresh();
}
