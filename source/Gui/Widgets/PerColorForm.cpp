/*
 * Keeps the expanded state of a widget as the presence of its id in a shared set. isExpanded and
 * drawToggle must run in the same ID scope, or they look up different keys.
 */
#include "PerColorForm.h"

#include <imgui.h>

#include "Base/Math.h"

#include "KivoGui.h"

namespace
{
    auto constexpr ExpandedLabel = "\uF146##toggle";   // minus in a square
    auto constexpr CollapsedLabel = "\uF0FE##toggle";  // plus in a square
}

bool PerColorForm::isExpanded()
{
    return KivoGui::expandedWidgets().contains(ImGui::GetID("expanded"));
}

bool PerColorForm::drawToggle(bool expanded)
{
    auto key = ImGui::GetID("expanded");
    if (!ImGui::Button(expanded ? ExpandedLabel : CollapsedLabel)) {
        return false;
    }
    auto& widgets = KivoGui::expandedWidgets();
    // erase returns the number of removed keys; zero means the widget was collapsed and is now
    // entered.
    if (!widgets.erase(key)) {
        widgets.insert(key);
    }
    return true;
}

void PerColorForm::beginRow(int row, float rowStartX, bool expanded, FloatColorRGB const& color)
{
    // The first row stays at the cursor, behind whatever the caller drew there.
    if (row > 0) {
        ImGui::SetCursorPosX(rowStartX);
    }
    ImGui::PushID(row);
    if (expanded) {
        KivoGui::ColorField(Math::toIntColor(color));
        ImGui::SameLine();
    }
}
