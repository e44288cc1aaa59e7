/*
 * Edits a working copy of the MCP server's port: opening loads the controller's current value,
 * each frame draws the field on the copy, and only adopting hands it back, while cancelling just
 * closes the dialog.
 */
#include "McpSettingsDialog.h"

#include <utility>

#include <imgui.h>

#include "Gui/Controllers/McpController.h"
#include "Gui/Dialogs/DialogLayout.h"
#include "Gui/Widgets/KivoGui.h"

McpSettingsDialog& McpSettingsDialog::get()
{
    static McpSettingsDialog instance;
    return instance;
}

McpSettingsDialog::McpSettingsDialog()
    : KivoDialog("MCP server settings", {450, 150}, false, "")
{}

void McpSettingsDialog::openIntern()
{
    // Loading on every open drops a value that a cancelled edit left behind.
    _port = McpController::get().getPort();
}

void McpSettingsDialog::processIntern()
{
    KivoGui::InputInt(
        KivoGui::InputIntParameters{
            .name = "Port",
            .textWidth = 150,
            .defaultValue = 8765,
            .tooltip = "Local port on which the MCP server accepts connections. A running server is restarted on the new port.",
            .range = std::pair{McpController::MinPort, McpController::MaxPort}},
        _port);
    auto choice = DialogLayout::adoptOrCancelRow();
    // While neither button is pressed, the dialog stays open and the edited value waits in _port.
    if (choice == DialogLayout::Choice::Adopt) {
        close();
        McpController::get().setPort(_port);
    } else if (choice == DialogLayout::Choice::Cancel) {
        close();
    }
}
