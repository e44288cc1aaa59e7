/*
 * Remembers which per-colour widgets are expanded by keeping an ImGui id for each in a shared set;
 * an id in the set means expanded, a missing one collapsed.
 */
#include "ColorToggle.h"

#include <imgui.h>

#include "KivoGui.h"

namespace
{
    auto constexpr ExpandedLabel = "\uF146##toggle";   // minus in a square
    auto constexpr CollapsedLabel = "\uF0FE##toggle";  // plus in a square
}

// Must run in the same ImGui ID scope as draw, since the id depends on the scope and another one
// would look up a different widget.
bool ColorToggle::isExpanded()
{
    return KivoGui::expandedWidgets().contains(ImGui::GetID("expanded"));
}

bool ColorToggle::draw(bool expanded)
{
    auto key = ImGui::GetID("expanded");
    if (!ImGui::Button(expanded ? ExpandedLabel : CollapsedLabel)) {
        return false;
    }
    auto& widgets = KivoGui::expandedWidgets();
    // erase returns the number of removed keys: 1 means the widget was expanded and is now
    // collapsed, 0 means it was collapsed and gets inserted.
    if (!widgets.erase(key)) {
        widgets.insert(key);
    }
    return true;
}
