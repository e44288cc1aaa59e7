#pragma once

#include "Base/Vector2D.h"

struct ImDrawList;

// An edit tool as the simulation interaction controller drives it in edit mode. Positions are view pixels:
// the mouse position truncated to whole pixels, the previous one from the frame before. A gesture stays with
// the tool that received its press.
class EditInteractionController
{
public:
    virtual ~EditInteractionController() = default;

    virtual void onLeftMouseButtonPressed(RealVector2D const& viewPos) = 0;
    // Every frame while the button is held, also without movement.
    virtual void onLeftMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos) = 0;
    virtual void onLeftMouseButtonReleased(RealVector2D const& viewPos, RealVector2D const& prevViewPos) = 0;
    virtual void onRightMouseButtonPressed(RealVector2D const& viewPos) = 0;
    virtual void onRightMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos) = 0;
    virtual void onRightMouseButtonReleased() = 0;

    virtual bool isCrosshairCursorShown() const = 0;
    // The exact mouse position; drawn into the background draw list.
    virtual void drawCursor(ImDrawList* drawList, RealVector2D const& mousePos) = 0;
};
