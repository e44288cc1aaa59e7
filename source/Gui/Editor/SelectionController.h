#pragma once

#include "Base/Vector2D.h"
#include "EditInteractionController.h"
#include "Engine/Interface/WorldTied.h"
#include "Gui/Core/MainLoopEntity.h"

// The select-and-move tool. The left button selects what lies under the cursor (CTRL toggles) and drags the
// selection: step by step while paused; while running the selection is held detached at its offset from the
// cursor and thrown with the last mouse movement on release. The right button selects everything inside the
// rectangle dragged open on the view. A drag belongs to the world it began in: once that is replaced, the drag ends
// and moves nothing more until the button is pressed again. Main thread only.
class SelectionController
    : public MainLoopEntity
    , public EditInteractionController
{
public:
    static SelectionController& get();

    void process() override;
    void shutdown() override {}
    void init() override {}

    void onLeftMouseButtonPressed(RealVector2D const& viewPos) override;
    void onLeftMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos) override;
    void onLeftMouseButtonReleased(RealVector2D const& viewPos, RealVector2D const& prevViewPos) override;
    void onRightMouseButtonPressed(RealVector2D const& viewPos) override;
    void onRightMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos) override;
    void onRightMouseButtonReleased() override;
    bool isCrosshairCursorShown() const override { return true; }
    void drawCursor(ImDrawList*, RealVector2D const&) override {}

private:
    SelectionController() = default;

    void selectAtPosition(RealVector2D const& viewPos, bool toggle);
    void selectArea(RealVector2D const& viewCorner1, RealVector2D const& viewCorner2);
    struct Drag
    {
        RealVector2D startWorldPos;
        RealVector2D startCenter;
    };

    void moveSelectionWhileRunning(Drag const& drag, RealVector2D const& viewPos);
    void applyReleaseVelocity(RealVector2D const& viewPos, RealVector2D const& prevWorldPos);

    WorldTied<Drag> _drag;
    RealVector2D _areaStart;
    RealVector2D _areaEnd;
    bool _areaSelecting = false;
};
