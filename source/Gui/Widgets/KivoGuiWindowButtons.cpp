/*
 * Draws the maximize and close buttons at given screen positions. Each one first calls
 * roundInvisibleButton, which handles the input and paints the background, and then draws its
 * symbol on top around the returned centre. The cursor is moved and not restored, so a caller that
 * continues its layout has to set it again.
 */
#include "KivoGui.h"

#include "Gui/Core/GuiStyleService.h"

namespace
{
    auto const IconWindowMaximize = "\xef\x8c\x9e";  // U+F31E
    auto const IconWindowRestore = "\xef\x9e\x8c";   // U+F78C

    // An invisible button with a round hover background; returns the click and the button's centre.
    bool roundInvisibleButton(char const* id, ImVec2 const& position, float size, ImVec2& center)
    {
        center = {position.x + size / 2, position.y + size / 2};
        ImGui::SetCursorScreenPos(position);
        auto clicked = ImGui::InvisibleButton(id, {size, size});
        auto hovered = ImGui::IsItemHovered();
        auto active = ImGui::IsItemActive();
        if (hovered || active) {
            // A button held down with the pointer dragged off it keeps the hover colour.
            auto color = ImGui::GetColorU32(hovered && active ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered);
            // The circle is larger than the clickable square: a size of 20 gives a radius of 12,
            // which is 2 beyond each edge.
            ImGui::GetWindowDrawList()->AddCircleFilled(center, 0.6f * size, color, 12);
        }
        return clicked;
    }
}

bool KivoGui::MaximizeButton(ImVec2 const& position, float size, bool maximized)
{
    ImVec2 center;
    auto clicked = roundInvisibleButton("MaximizeButton", position, size, center);
    // AddText takes the upper left corner, so the offsets shift the glyph to lie around the
    // centre.
    ImGui::GetWindowDrawList()->AddText(
        GuiStyleService::get().getIconMergedFont(),
        0.7f * size,
        {center.x - 0.31f * size, center.y - 0.22f * size},
        ImGui::GetColorU32(ImGuiCol_Text),
        maximized ? IconWindowRestore : IconWindowMaximize);
    return clicked;
}

bool KivoGui::CloseButton(ImVec2 const& position, float size)
{
    ImVec2 center;
    auto clicked = roundInvisibleButton("CloseButton", position, size, center);
    auto drawList = ImGui::GetWindowDrawList();
    auto color = ImGui::GetColorU32(ImGuiCol_Text);
    auto thickness = GuiStyleService::get().scale(1);
    auto half = 0.3f * size;
    drawList->AddLine({center.x - half, center.y - half}, {center.x + half, center.y + half}, color, thickness);
    drawList->AddLine({center.x + half, center.y - half}, {center.x - half, center.y + half}, color, thickness);
    return clicked;
}
