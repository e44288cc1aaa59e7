/*
 * Draws a group heading and below it a child region whose text goes straight to the draw list: in
 * a region 400 wide, a text 100 wide starts 150 from the left.
 */
#include "GenomeEditorText.h"

#include <imgui.h>

#include "Gui/Widgets/KivoGui.h"

void drawCenteredPlaceholder(std::string const& header, std::string const& text)
{
    KivoGui::Group({.text = header, .highlighted = true});
    if (ImGui::BeginChild("overlay", {0, 0}, false)) {
        KivoGui::FillWithGradient();
        auto topLeft = ImGui::GetCursorScreenPos();
        auto size = ImGui::GetContentRegionAvail();
        auto textSize = ImGui::CalcTextSize(text.c_str());
        ImGui::GetWindowDrawList()->AddText(
            {topLeft.x + size.x / 2 - textSize.x / 2, topLeft.y + size.y / 2 - textSize.y / 2}, ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
    }
    ImGui::EndChild();
}
