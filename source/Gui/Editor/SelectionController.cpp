/*
 * Translates mouse gestures on the view into selecting, moving and throwing objects. A left press
 * selects and begins a drag; its steps either pass the mouse movement on to EditorController
 * (paused) or correct the selection's position against the start of the drag (running), and the
 * release ends it. A right drag spans a rectangle in view pixels, which is applied as a selection
 * on each movement and drawn by process(). Every new selection goes to SimulationFacade first and
 * is followed by a refresh of EditorState, so the editor sees the result.
 */
#include "SelectionController.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "Base/Math.h"
#include "EditorController.h"
#include "EditorState.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/Viewport.h"

namespace
{
    float constexpr PickRadiusPixels = 10.0f;
    float constexpr MinPickRadius = 0.5f;
    // The thrown velocity is the cursor's last movement per frame scaled down to a time step's motion.
    float constexpr ThrowDivisor = 10.0f;

    RealVector2D toWorld(RealVector2D const& viewPos)
    {
        return Viewport::get().mapViewToWorldPosition(viewPos);
    }

    // Asks the engine each time instead of using the summary held by EditorState, because a
    // running simulation keeps moving the objects.
    RealVector2D centerOfFreshSummary()
    {
        auto data = SimulationFacade::get()->getSelectionShallowData();
        return {data.pos.x, data.pos.y};
    }
}

SelectionController& SelectionController::get()
{
    static SelectionController instance;
    return instance;
}

void SelectionController::process()
{
    if (!_areaSelecting) {
        return;
    }
    auto* drawList = ImGui::GetBackgroundDrawList();
    ImVec2 corner1{_areaStart.x, _areaStart.y};
    ImVec2 corner2{_areaEnd.x, _areaEnd.y};
    drawList->AddRectFilled(corner1, corner2, ImColor::HSV(0.33f, 0, 1.0f, 0.6f));
    drawList->AddRect(corner1, corner2, ImColor::HSV(0.33f, 0, 1.0f, 1.0f), 0, 0, 1.0f);
}

void SelectionController::onLeftMouseButtonPressed(RealVector2D const& viewPos)
{
    // The selection has to change before the drag is set up, since startCenter must be the centre
    // of the new selection.
    selectAtPosition(viewPos, ImGui::GetIO().KeyCtrl);
    auto const startWorldPos = toWorld(viewPos);
    auto facade = SimulationFacade::get();
    if (facade->isSimulationRunning()) {
        facade->setDetached(true);
    }
    // Both points are world coordinates, so later steps can compare the whole path of the cursor
    // with the whole path of the selection.
    _drag.set(Drag{.startWorldPos = startWorldPos, .startCenter = centerOfFreshSummary()});
}

void SelectionController::onLeftMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos)
{
    auto drag = _drag.get();
    if (!drag) {
        return;
    }
    if (SimulationFacade::get()->isSimulationRunning()) {
        moveSelectionWhileRunning(*drag, viewPos);
        return;
    }
    // While paused nothing else moves the objects, so adding up the single mouse steps is enough
    // to keep them with the cursor.
    EditorController::get().moveSelection(toWorld(viewPos) - toWorld(prevViewPos));
}

void SelectionController::onLeftMouseButtonReleased(RealVector2D const& viewPos, RealVector2D const& prevViewPos)
{
    // Has to be read before reset() clears the drag. Without a valid drag, the release neither
    // ends a detachment nor throws anything.
    auto const dragOfThisWorld = _drag.get() != nullptr;
    _drag.reset();
    auto facade = SimulationFacade::get();
    if (!dragOfThisWorld || !facade->isSimulationRunning()) {
        return;
    }
    facade->setDetached(false);
    applyReleaseVelocity(viewPos, toWorld(prevViewPos));
}

void SelectionController::onRightMouseButtonPressed(RealVector2D const& viewPos)
{
    _areaStart = viewPos;
    _areaEnd = viewPos;
    _areaSelecting = true;
}

void SelectionController::onRightMouseDragging(RealVector2D const& viewPos, RealVector2D const&)
{
    if (!_areaSelecting) {
        return;
    }
    _areaEnd = viewPos;
    selectArea(_areaStart, _areaEnd);
}

void SelectionController::onRightMouseButtonReleased()
{
    _areaSelecting = false;
}

void SelectionController::selectAtPosition(RealVector2D const& viewPos, bool toggle)
{
    auto worldPos = toWorld(viewPos);
    // The radius is constant on the screen until the lower limit takes over: zoom 4 gives 10 / 4 =
    // 2.5 world units, while zoom 40 would give 0.25 and is raised to 0.5.
    auto radius = std::max(PickRadiusPixels / Viewport::get().getZoomFactor(), MinPickRadius);
    if (toggle) {
        SimulationFacade::get()->switchSelection(worldPos, radius);
    } else {
        SimulationFacade::get()->setSelection(worldPos, radius);
    }
    EditorState::get().updateSelection();
}

void SelectionController::selectArea(RealVector2D const& viewCorner1, RealVector2D const& viewCorner2)
{
    auto corner1 = toWorld(viewCorner1);
    auto corner2 = toWorld(viewCorner2);
    // The rectangle can be dragged open in any direction, so the corners are sorted separately for
    // each axis.
    RealVector2D min{std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y)};
    RealVector2D max{std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y)};
    // The engine measures the area around the periodic world: a side of a whole world width or more would
    // wrap onto a thin strip, so it is cut to the world.
    auto worldSize = SimulationFacade::get()->getWorldSize();
    auto limitToWorld = [](float& low, float& high, int size) {
        if (high - low >= static_cast<float>(size)) {
            low = 0;
            // The largest float below the world size, because the size itself is the same place as
            // 0 in a periodic world. With a size of 1000, a side from -200 to 1100 becomes 0 to
            // just under 1000.
            high = std::nextafter(static_cast<float>(size), 0.0f);
        }
    };
    limitToWorld(min.x, max.x, worldSize.x);
    limitToWorld(min.y, max.y, worldSize.y);
    SimulationFacade::get()->setSelectionInArea(min, max);
    EditorState::get().updateSelection();
}

// Moves the selection by whatever is missing between the cursor's path and its own path since the
// press. If the cursor has gone 12 units to the right and the centre only 9, the step is 3. As
// totals are compared, a deviation in one step is made up for in the next and does not add up.
void SelectionController::moveSelectionWhileRunning(Drag const& drag, RealVector2D const& viewPos)
{
    auto realised = centerOfFreshSummary() - drag.startCenter;
    auto desired = toWorld(viewPos) - drag.startWorldPos;
    auto delta = desired - realised;
    auto worldSize = SimulationFacade::get()->getWorldSize();
    // A correction of half the world or more comes from the centre wrapping around the world's edge.
    if (Math::length(delta) >= static_cast<float>(std::min(worldSize.x, worldSize.y) / 2)) {
        return;
    }
    ShallowUpdateSelectionData data;
    data.includeClusters = true;
    data.positionDelta = delta;
    // Set to zero on each step, so the selection keeps no speed from before the drag; the release
    // gives it the final one.
    data.velocity = RealVector2D{0, 0};
    SimulationFacade::get()->shallowUpdateSelectedObjects(data);
}

void SelectionController::applyReleaseVelocity(RealVector2D const& viewPos, RealVector2D const& prevWorldPos)
{
    ShallowUpdateSelectionData data;
    data.includeClusters = true;
    // A last movement of 5 world units gives a velocity of 0.5; a cursor at rest gives 0, so the
    // selection is put down instead of thrown.
    data.velocity = (toWorld(viewPos) - prevWorldPos) / ThrowDivisor;
    SimulationFacade::get()->shallowUpdateSelectedObjects(data);
}
