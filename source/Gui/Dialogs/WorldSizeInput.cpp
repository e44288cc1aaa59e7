#include "WorldSizeInput.h"

#include <imgui.h>

#include "Data/Description/WorldSizeBounds.h"
#include "Gui/Core/GuiStyleService.h"

std::optional<std::string> WorldSizeInput::getRefusal(IntVector2D const& size)
{
    if (WorldSizeBounds::contains(size)) {
        return std::nullopt;
    }
    return "Width and height must lie between " + std::to_string(WorldSizeBounds::MinExtent) + " and " + std::to_string(WorldSizeBounds::MaxExtent) + ".";
}

bool WorldSizeInput::processCheck(IntVector2D const& size)
{
    auto refusal = getRefusal(size);
    if (refusal) {
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().warningTextColor.Value);
        ImGui::TextUnformatted(refusal->c_str());
        ImGui::PopStyleColor();
    }
    return !refusal;
}
