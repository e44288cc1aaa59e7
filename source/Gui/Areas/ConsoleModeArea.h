#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "Gui/Core/AreaInstance.h"

// What console mode offers the controllers: whether it is on, and the lines it prints above its status.
class _ConsoleModeArea
{
public:
    static constexpr char const* AreaName = "console mode";

    virtual ~_ConsoleModeArea() = default;

    virtual bool isOn() const = 0;
    // Printed only while console mode is on, with what the save corrected (one sentence each).
    virtual void onSimulationSaved(std::string const& path, std::vector<std::string> const& corrections) = 0;
    virtual void logToolCall(std::chrono::system_clock::time_point const& time, std::string const& toolName, std::string const& text, bool isError) = 0;
    // An agent's speed limit stays in force after console mode ends.
    virtual void onSpeedLimitChanged() = 0;
};
using ConsoleModeArea = AreaInstance<_ConsoleModeArea>;
