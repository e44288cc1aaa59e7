#pragma once

#include "Gui/Dialogs/KivoDialog.h"

// Changes the port of the MCP server; the controller clamps it and restarts a running server.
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
