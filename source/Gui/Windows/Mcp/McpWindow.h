#pragma once

#include "Gui/Windows/KivoWindow.h"

class McpController;
struct McpToolCallEntry;

// The user's view of the MCP server: start, stop, clear the log and settings in a toolbar with the server's
// state, how to connect an agent with the URL to copy, and the log of the agents' tool calls, newest first.
// All state belongs to the MCP controller and the tools facade.
class McpWindow : public KivoWindow
{
public:
    static McpWindow& get();

    explicit McpWindow(McpController& controller);

private:
    void processIntern() override;
    void processToolbar();
    void processStatusBadge(bool running);
    void processConnectionGuide();
    void processGuideHelp();
    void processStepNumber(int number);
    void processUrl();
    void processCommandLog();
    void processCommandCell(McpToolCallEntry const& entry);
    void processResultCell(McpToolCallEntry const& entry);

    McpController& _controller;
};
