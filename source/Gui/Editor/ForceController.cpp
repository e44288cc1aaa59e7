/*
 * Turns each step of a left drag into one push in world coordinates and draws a ring with the
 * radius of its reach.
 */
#include "ForceController.h"

#include <algorithm>

#include <imgui.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"

namespace
{
    // A drag across the view gives a push that feels alike at every zoom up to the cap.
    float constexpr ForceDivisor = 200.0f;
    float constexpr ZoomCap = 5.0f;
    float constexpr RadiusPixels = 20.0f;
}

ForceController& ForceController::get()
{
    static ForceController instance;
    return instance;
}

void ForceController::onLeftMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos)
{
    auto facade = SimulationFacade::get();
    if (!facade->isSimulationRunning()) {
        return;
    }
    auto const& viewport = Viewport::get();
    auto start = viewport.mapViewToWorldPosition(prevViewPos);
    auto end = viewport.mapViewToWorldPosition(viewPos);
    auto zoom = viewport.getZoomFactor();
    // At zoom 1, 50 pixels give 50 / 200 * 1 = 0.25. At zoom 2 they span 25 world units and give
    // 0.25 again; at zoom 10 the factor stays at 5, so 5 units give 0.125.
    auto force = (end - start) / ForceDivisor * std::min(zoom, ZoomCap);
    // Dividing by the zoom turns the ring's pixels into world units: 10 at zoom 2.
    facade->applyForce_async(start, end, force, RadiusPixels / zoom);
}

void ForceController::drawCursor(ImDrawList* drawList, RealVector2D const& mousePos)
{
    drawList->AddCircle({mousePos.x, mousePos.y}, RadiusPixels, ImColor::HSV(0.54f, 0.3f, 1.0f, 0.4f), 0, GuiStyleService::get().scale(1.5f));
}
