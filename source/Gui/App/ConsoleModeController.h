#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ConsoleUi/ConsoleStatus.h"
#include "ConsoleUi/ConsoleStatusPanel.h"
#include "Gui/Areas/ConsoleModeArea.h"

// Keeps the program simulating with its window hidden and only a live status in the console. While it is on,
// every frame of the main loop runs process instead of drawing. ESC returns to the interface; Q or Ctrl+C
// end the program through the save on exit. Refused with a message when no terminal can deliver those keys.
class ConsoleModeController : public _ConsoleModeArea
{
public:
    static ConsoleModeController& get();

    bool isOn() const override { return _on; }
    void activate();
    void process();
    // Gives the terminal back and ends the program through the save on exit, as Q does.
    void quit();
    // The save on exit after Q failed: the terminal says why, and the hidden window comes back with the question whether
    // to end without the world. Nothing after any other ending.
    void onQuitSaveFailed(std::string const& reason);

    // Lines above the status panel.
    void onSimulationSaved(std::string const& path, std::vector<std::string> const& corrections) override;
    void logToolCall(std::chrono::system_clock::time_point const& time, std::string const& toolName, std::string const& text, bool isError) override;
    void onSpeedLimitChanged() override;

private:
    void updateStatus();
    void deactivate();
    void restore();

    bool _on = false;
    bool _quitSaving = false;  // Q's save on exit has not ended yet
    bool _savedSyncWithRendering = false;
    std::optional<int> _savedTpsRestriction;
    std::optional<int64_t> _lastStatusUpdateNs;
    ConsoleStatusPanel _statusPanel;
    ConsoleStatus _status;
};
