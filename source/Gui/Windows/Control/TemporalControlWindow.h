#pragma once

#include "Gui/Windows/KivoWindow.h"

// Control over simulated time: run, pause, single steps back and forward, the in-memory flashback, the
// time steps per second, the total time steps, the real time, and the two speed controls. Everything it
// shows lives in the simulation facade and the flashback service and is read again in every frame.
class TemporalControlWindow : public KivoWindow
{
public:
    static TemporalControlWindow& get();

    TemporalControlWindow();

private:
    std::optional<WindowPlacement> getFirstStartPlacement(RealVector2D const& viewSize) const override;
    void processIntern() override;

    void processToolbar();
    void processTpsInfo();
    void processTotalTimestepsInfo();
    void processRealTimeInfo();
    void processTpsRestriction();

    int _tpsRestriction = 100;  // shown by the "Slow down" slider while no limit is in force
};
