#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ConsoleUi/ConsoleStatus.h"
#include "ConsoleUi/ConsoleStatusPanel.h"

// Keeps the program simulating with its window hidden and only a live status in the console. While it is on,
// every frame of the main loop runs process instead of drawing. ESC returns to the interface; Q or Ctrl+C
// end the program through the save on exit.
class ConsoleModeController
{
public:
    static ConsoleModeController& get();

    bool isOn() const { return _on; }
    void activate();
    void process();

    // Lines above the status panel, printed only while console mode is on.
    void onSimulationSaved(std::string const& path);
    void logToolCall(std::chrono::system_clock::time_point const& time, std::string const& toolName, std::string const& text, bool isError);
    // An agent's speed limit stays in force after console mode ends.
    void onSpeedLimitChanged();

private:
    void updateStatus();
    void exit();
    void deactivate();
    void restore();

    bool _on = false;
    bool _savedSyncWithRendering = false;
    std::optional<int> _savedTpsRestriction;
    std::optional<int64_t> _lastStatusUpdateNs;
    ConsoleStatusPanel _statusPanel;
    ConsoleStatus _status;
};
