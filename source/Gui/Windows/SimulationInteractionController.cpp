/*
 * Maps ImGui's mouse position through the viewport without looking at the mode, so a caller that
 * wants it only during position selection must check getMode itself.
 */
#include "SimulationInteractionController.h"

#include <imgui.h>

#include "Gui/Core/Viewport.h"

SimulationInteractionController& SimulationInteractionController::get()
{
    static SimulationInteractionController instance;
    return instance;
}

std::optional<RealVector2D> SimulationInteractionController::getPositionSelectionData() const
{
    auto const& io = ImGui::GetIO();
    if (io.WantCaptureMouse) {
        return std::nullopt;
    }
    return Viewport::get().mapViewToWorldPosition({io.MousePos.x, io.MousePos.y});
}
