#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Base/Vector2D.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/MainLoopEntity.h"

// The display on the selection while the select tool is current in edit mode: a frame with corner squares,
// a rotation handle above it, a summary label below it and an action bar with the edit operations and popups
// for colour, stickiness, static state, multiplication, inspection and a numeric transform. The bar's actions
// run after its window has ended. Main thread only.
class SelectionWidget : public MainLoopEntity
{
public:
    static SelectionWidget& get();

    void process() override;
    void shutdown() override {}
    void init() override {}

    // The summary label's text, e.g. "1,234 objects  ·  2 creatures".
    static std::string createSummaryText(SelectionShallowData const& summary, bool networks);

private:
    SelectionWidget() = default;

    struct ViewBounds
    {
        RealVector2D center;
        RealVector2D topLeft;
        RealVector2D bottomRight;
    };

    ViewBounds calcViewBounds() const;
    void processSelectionFrame(ViewBounds const& bounds) const;
    void processRotationHandle(ViewBounds const& bounds);
    void processSelectionInfo(ViewBounds const& bounds) const;
    void processActionBar(ViewBounds const& bounds);
    void processColorPopup();
    void processStickyPopup();
    void processStaticPopup();
    void processMultiplyPopup();
    void processInspectPopup();
    void processTransformPopup();
    void runPendingActions();

    std::optional<float> _handleAngle;
    bool _handleDragging = false;
    float _transformAngle = 0;
    float _transformAngularVelocity = 0;
    std::optional<SelectionShallowData> _lastSelection;
    std::vector<std::function<void()>> _pendingActions;
};
