#pragma once

#include <string>

#include <imgui.h>

// The few calls of newer Dear ImGui versions that the widget layer uses, built from the calls of the
// version we link (1.86). Each keeps the newer call's behaviour.
namespace ImGuiCompat
{
    // Newer versions call it ImGuiCol_TabSelected.
    inline constexpr ImGuiCol ColTabSelected = ImGuiCol_TabActive;
    // Newer versions set this per item with SetNextItemAllowOverlap.
    inline constexpr ImGuiTreeNodeFlags TreeNodeAllowOverlap = ImGuiTreeNodeFlags_AllowItemOverlap;
    // Newer versions span all columns of a table; this one spans the cell's full width.
    inline constexpr ImGuiTreeNodeFlags TreeNodeSpanAllColumns = ImGuiTreeNodeFlags_SpanFullWidth;
    inline constexpr ImGuiSelectableFlags SelectableAllowOverlap = ImGuiSelectableFlags_AllowItemOverlap;
    inline constexpr ImGuiHoveredFlags HoveredAllowWhenOverlappedByItem = ImGuiHoveredFlags_AllowWhenOverlapped;

    // A tab item of the given total width, as SetNextItemWidth before BeginTabItem gives in newer versions.
    // The label must consist of its "###" id only: the caller draws the visible text itself.
    bool BeginTabItemOfWidth(std::string const& idLabel, float width, bool* open, ImGuiTabItemFlags flags);
}
