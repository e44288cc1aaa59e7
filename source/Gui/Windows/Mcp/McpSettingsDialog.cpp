#include "McpSettingsDialog.h"

#include <imgui.h>

#include "Gui/Controllers/McpController.h"
#include "Gui/Core/GuiStyleService.h"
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
    _port = McpController::get().getPort();
}

void McpSettingsDialog::processIntern()
{
    KivoGui::InputInt(
        KivoGui::InputIntParameters{
            .name = "Port",
            .textWidth = 150,
            .defaultValue = 8765,
            .tooltip = "Local port on which the MCP server accepts connections. A running server is restarted on the new port."},
        _port);
    ImGui::Dummy({0, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)});
    KivoGui::Separator();
    ImGui::SetItemDefaultFocus();
    if (KivoGui::Button("Adopt")) {
        close();
        McpController::get().setPort(_port);
    }
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}
