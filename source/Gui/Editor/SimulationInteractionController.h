#pragma once

#include <cstdint>
#include <optional>

#include "Base/Vector2D.h"
#include "Gui/Core/MainLoopEntity.h"
#include "Gui/Core/SteadyClock.h"

class EditInteractionController;

// Turns the mouse over the simulation view into navigation or editing. It owns the edit-mode toggle in the
// lower left corner; in edit mode the left and right buttons go to the current edit tool, otherwise they
// zoom at the cursor. The middle button pans and the wheel zooms in both modes. While a parameter editor
// picks a position, the next click into the view only ends the picking. Main thread only.
class SimulationInteractionController : public MainLoopEntity
{
public:
    static SimulationInteractionController& get();

    void process() override;
    void shutdown() override;
    void init() override;

    bool isEditMode() const { return _mode.editMode; }
    void setEditMode(bool value);
    bool isPositionPickMode() const { return _mode.positionPickMode; }
    void setPositionPickMode(bool value) { _mode.positionPickMode = value; }
    // Empty while the mouse is over an interface window.
    std::optional<RealVector2D> getWorldPositionUnderMouse() const;
    // Screen x of the edit toggle's right edge and y of its centre, as last drawn.
    RealVector2D getEditToggleAnchor() const { return _editToggleAnchor; }

    void setClock(SteadyClockFunction const& clock) { _clock = clock; }

private:
    SimulationInteractionController() = default;

    struct InteractionMode
    {
        bool editMode = false;
        bool positionPickMode = false;
        int tool = 0;
    };
    struct WheelZoom
    {
        bool zoomIn = false;
        float amount = 0;
        int64_t startTime = 0;
        int64_t lastTime = 0;
    };

    void processEditToggle();
    void drawEditToggleHint(RealVector2D const& buttonPos, float buttonSize) const;
    void processMouseInput();
    void processPress(std::optional<InteractionMode>& press, IntVector2D const& mousePos, bool left);
    void processHold(std::optional<InteractionMode> const& press, IntVector2D const& mousePos, IntVector2D const& prevMousePos, bool left);
    void startWheelZoom(float wheel);
    void processMouseWheel(IntVector2D const& mousePos);
    void drawCursor() const;

    static EditInteractionController& getTool(int tool);

    InteractionMode _mode;
    std::optional<InteractionMode> _leftPress;
    std::optional<InteractionMode> _rightPress;
    RealVector2D _editToggleAnchor;
    std::optional<RealVector2D> _panAnchor;
    std::optional<IntVector2D> _prevMousePos;
    std::optional<int64_t> _lastZoomTime;
    std::optional<WheelZoom> _wheelZoom;
    SteadyClockFunction _clock = readSteadyClockNs;
};
