#pragma once

#include <functional>
#include <vector>

#include "Gui/Core/MainLoopEntity.h"
#include "Gui/Widgets/KivoGuiToolbar.h"

// The visible face of edit mode: the edit dock beside the edit toggle with a button per tool, paste, the MCP
// window, patterns from images and the editing options, and above it the current tool's options with a
// usage hint. ENTER finishes and ESC drops the points of the line, curve and polygon tools. Actions run after
// the panels' windows have ended. Main thread only.
class EditorWidget : public MainLoopEntity
{
public:
    static EditorWidget& get();

    void process() override;
    void shutdown() override {}
    void init() override {}

private:
    EditorWidget() = default;

    void processDock();
    std::vector<KivoGuiToolbar::ToolbarElement> createDockElements(bool running);
    void processToolOptions();
    void processToolControls(int tool);
    void processShortcuts();
    void runPendingActions();

    float _dockTop = 0;
    std::vector<std::function<void()>> _pendingActions;
};
