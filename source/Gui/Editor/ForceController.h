#pragma once

#include "EditInteractionController.h"
#include "Gui/Core/MainLoopEntity.h"

// The force tool: while the simulation runs, each movement with the left button held pushes the objects and
// energy particles near the moved segment in its direction. The push is queued for the engine worker, so
// dragging never waits for the GPU. Main thread only.
class ForceController
    : public MainLoopEntity
    , public EditInteractionController
{
public:
    static ForceController& get();

    void process() override {}
    void shutdown() override {}
    void init() override {}

    void onLeftMouseButtonPressed(RealVector2D const&) override {}
    void onLeftMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos) override;
    void onLeftMouseButtonReleased(RealVector2D const&, RealVector2D const&) override {}
    void onRightMouseButtonPressed(RealVector2D const&) override {}
    void onRightMouseDragging(RealVector2D const&, RealVector2D const&) override {}
    void onRightMouseButtonReleased() override {}
    bool isCrosshairCursorShown() const override { return true; }
    void drawCursor(ImDrawList* drawList, RealVector2D const& mousePos) override;

private:
    ForceController() = default;
};
