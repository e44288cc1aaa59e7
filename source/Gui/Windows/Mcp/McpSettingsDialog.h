#pragma once

#include "Gui/Dialogs/KivoDialog.h"

// Changes the port of the MCP server; the field takes only the ports the controller accepts, and a running
// server is restarted on the new one.
class McpSettingsDialog : public KivoDialog
{
public:
    static McpSettingsDialog& get();

private:
    McpSettingsDialog();

    void openIntern() override;
    void processIntern() override;

    int _port = 0;
};
