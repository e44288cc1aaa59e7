#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <imgui.h>

#include "Gui/Core/MainLoopEntity.h"
#include "Gui/Widgets/LocationWindow.h"

// Keeps the extra windows that show one parameter location each, beside the parameters window. Closed
// windows are dropped in the frame they are found closed; a new simulation (new session id) closes them all.
// Open windows are not restored after a restart. Main thread only.
class LocationController : public MainLoopEntity
{
public:
    static LocationController& get();

    // orderNumber must denote a location of the current parameters; the window appears in the next process.
    void addLocationWidget(int orderNumber, ImVec2 const& initialPosition);

    void process() override;
    void shutdown() override {}
    void init() override {}

    size_t getNumLocationWindows() const { return _locationWindows.size(); }

private:
    LocationController() = default;

    std::vector<LocationWindow> _locationWindows;
    std::optional<uint32_t> _lastSessionId;
};
