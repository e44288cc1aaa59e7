#pragma once

#include <string>

#include <imgui.h>

// Rows of Dear ImGui tables that span all columns and colour the row background themselves: selected,
// selected and hovered, hovered, or the table's own background.
class KivoGuiTableRows
{
public:
    static bool BasicSelectableRow(std::string const& label, bool* selected, ImGuiSelectableFlags flags, ImVec2 const& size);
    // The caller's flag never changes.
    static bool SelectableRow(std::string const& label, bool selected, ImGuiSelectableFlags flags, ImVec2 const& size);
    // A click flips the caller's flag.
    static bool SelectableRowToggle(std::string const& label, bool* selected, ImGuiSelectableFlags flags, ImVec2 const& size);
    // "Selected" is the Selected bit of the flags; returns whether the node is open.
    static bool TreeNodeRow(std::string const& id, std::string const& label, ImGuiTreeNodeFlags flags);
};
