#pragma once

#include <vector>

#include <imgui.h>

// Which window lies above which, and which one has the focus, as a frame before long work left them. No window runs
// during the work, so each one appears anew afterwards and Dear ImGui brings it to the front in the order in which
// the windows are drawn: the order is laid back once they have been drawn again. A window that came meanwhile stays
// in front, as it came, and open popups lie over all.
class KeptWindowOrder
{
public:
    // After ImGui::Render of the frame whose order to keep.
    void keep();
    // Within the first frame after the work, once every window has been drawn; nothing when no order is kept.
    void restore();

private:
    std::vector<ImGuiID> _displayOrder;
    std::vector<ImGuiID> _focusOrder;
    ImGuiID _focusedId = 0;
};
