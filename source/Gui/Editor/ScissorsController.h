#pragma once

#include <cstdint>
#include <deque>

#include "Base/Vector2D.h"
#include "EditInteractionController.h"
#include "Gui/Core/MainLoopEntity.h"
#include "Gui/Core/SteadyClock.h"

// The scissors tool: each mouse movement with the left button held cuts the connections crossing the moved
// segment, optionally only those between selected objects, and leaves a trail that fades within 0.4 s.
// Main thread only.
class ScissorsController
    : public MainLoopEntity
    , public EditInteractionController
{
public:
    static ScissorsController& get();

    void process() override;
    void shutdown() override;
    void init() override;

    bool isOnlyInSelection() const { return _onlyInSelection; }
    void setOnlyInSelection(bool value) { _onlyInSelection = value; }
    // Number of trail points still shown.
    size_t getTrailLength() const { return _trail.size(); }
    void setClock(SteadyClockFunction const& clock) { _clock = clock; }

    void onLeftMouseButtonPressed(RealVector2D const& viewPos) override;
    void onLeftMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos) override;
    void onLeftMouseButtonReleased(RealVector2D const&, RealVector2D const&) override {}
    void onRightMouseButtonPressed(RealVector2D const&) override {}
    void onRightMouseDragging(RealVector2D const&, RealVector2D const&) override {}
    void onRightMouseButtonReleased() override {}
    bool isCrosshairCursorShown() const override { return true; }
    void drawCursor(ImDrawList* drawList, RealVector2D const& mousePos) override;

private:
    ScissorsController() = default;

    struct TrailPoint
    {
        RealVector2D pos;
        int64_t time = 0;
        bool segmentStart = false;  // no trail segment ends here
    };

    void cut(RealVector2D const& from, RealVector2D const& to);

    bool _onlyInSelection = false;
    std::deque<TrailPoint> _trail;
    SteadyClockFunction _clock = readSteadyClockNs;
};
