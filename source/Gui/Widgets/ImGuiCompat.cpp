#include "ImGuiCompat.h"

#include <algorithm>
#include <cmath>

bool ImGuiCompat::BeginTabItemOfWidth(std::string const& idLabel, float width, bool* open, ImGuiTabItemFlags flags)
{
    // This version sizes a tab by its label: blanks before the "###" id give the width and draw nothing. The
    // id after "###" alone forms the tab's id, so the blanks do not change it.
    auto const& style = ImGui::GetStyle();
    auto closeButtonWidth = open ? style.ItemInnerSpacing.x + ImGui::GetFontSize() : 1.0f;
    auto contentWidth = width - 2 * style.FramePadding.x - closeButtonWidth;
    auto numBlanks = std::max(0, static_cast<int>(std::ceil(contentWidth / ImGui::CalcTextSize(" ").x)));
    auto label = std::string(numBlanks, ' ') + idLabel;
    return ImGui::BeginTabItem(label.c_str(), open, flags | ImGuiTabItemFlags_NoTooltip);
}
