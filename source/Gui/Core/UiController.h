#pragma once

#include <cstdint>
#include <optional>

#include "MainLoopEntity.h"
#include "SteadyClock.h"

// Switches the whole user interface on or off with a fade of Dear ImGui's global alpha over 1000 ms.
class UiController : public MainLoopEntity
{
public:
    static UiController& get();

    explicit UiController(SteadyClockFunction clock = readSteadyClockNs);

    bool isOn() const { return _on; }
    // A reversal during a fade continues from the alpha the fade had reached.
    void setOn(bool value);

    void process() override;
    void shutdown() override {}
    void init() override {}

private:
    SteadyClockFunction _clock;
    bool _on = true;
    std::optional<int64_t> _fadeStartNs;
};
