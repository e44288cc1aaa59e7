#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "RecorderController.h"

namespace
{
    // A window that covers the point (temporal control sits in that corner by default) would hide the text.
    float leftOfWindowsCovering(ImVec2 const& point, float margin)
    {
        auto result = point.x;
        for (auto window : ImGui::GetCurrentContext()->Windows) {
            auto shown = window->WasActive && !window->Hidden && !(window->Flags & ImGuiWindowFlags_ChildWindow);
            auto covers = point.x >= window->Pos.x && point.x <= window->Pos.x + window->Size.x && point.y >= window->Pos.y
                && point.y <= window->Pos.y + window->Size.y;
            if (shown && covers) {
                result = std::min(result, window->Pos.x - margin);
            }
        }
        return result;
    }
}

// Over the simulation picture and behind all windows, in the lower right corner of the main viewport that
// no window covers.
void RecorderController::drawOverlayOnScreen(CameraPathSample const& sample) const
{
    auto viewport = ImGui::GetMainViewport();
    auto margin = 0.025f * viewport->Size.y;
    RealVector2D position{viewport->Pos.x + viewport->Size.x - margin, viewport->Pos.y + viewport->Size.y - margin};
    position.x = leftOfWindowsCovering({position.x, position.y}, margin);
    PreviewPictureService::get().drawOverlayText(ImGui::GetBackgroundDrawList(), formatOverlayText(sample), 0.0225f * viewport->Size.y, position);
}
