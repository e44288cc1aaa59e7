#include <imgui.h>

#include "RecorderController.h"

// Over the simulation picture and behind all windows, in the lower right corner of the main viewport.
void RecorderController::drawOverlayOnScreen(CameraPathSample const& sample) const
{
    auto viewport = ImGui::GetMainViewport();
    auto margin = 0.025f * viewport->Size.y;
    RealVector2D position{viewport->Pos.x + viewport->Size.x - margin, viewport->Pos.y + viewport->Size.y - margin};
    PreviewPictureService::get().drawOverlayText(ImGui::GetBackgroundDrawList(), formatOverlayText(sample), 0.0225f * viewport->Size.y, position);
}
