#pragma once

#include <optional>

#include "Base/Vector2D.h"

// How clicks into the simulation view are interpreted. Only position selection is handled here: while it is
// on, parameter editors follow the mouse, and the next click into the view ends it. Main thread only.
class SimulationInteractionController
{
public:
    enum Mode
    {
        Mode_Normal = 0,
        Mode_PositionSelection = 1,
    };

    static SimulationInteractionController& get();

    int getMode() const { return _mode; }
    void setMode(int mode) { _mode = mode; }

    // Empty while the mouse is over an interface window; else the world position under the mouse.
    std::optional<RealVector2D> getPositionSelectionData() const;

private:
    SimulationInteractionController() = default;

    int _mode = Mode_Normal;
};
