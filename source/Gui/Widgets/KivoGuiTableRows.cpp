/*
 * Draws table rows whose highlight is painted as the background of the table row and not by the
 * ImGui item. Both kinds of row make the header colours transparent, submit an item that spans all
 * columns, pop the colours and then pass the selected state to colorRowBackground.
 */
#include "KivoGuiTableRows.h"

#include "ImGuiCompat.h"
#include "WidgetColors.h"

namespace
{
    ImVec4 const Transparent{0, 0, 0, 0};

    // Pushes three colours, so the caller has to pop three after its item.
    void pushTransparentHeaderColors()
    {
        ImGui::PushStyleColor(ImGuiCol_Header, Transparent);
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, Transparent);
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, Transparent);
    }

    // Must directly follow the row's item, since the hover test refers to the item submitted last.
    void colorRowBackground(bool selected)
    {
        auto hovered = ImGui::IsItemHovered(ImGuiCompat::HoveredAllowWhenOverlappedByItem);
        if (selected) {
            auto const& color = hovered ? WidgetColors::SelectedHoveredFill : WidgetColors::SelectedFill;
            ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, color.getPacked());
        } else if (hovered) {
            ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, WidgetColors::HoveredFill.getPacked());
        }
    }
}

bool KivoGuiTableRows::BasicSelectableRow(std::string const& label, bool* selected, ImGuiSelectableFlags flags, ImVec2 const& size)
{
    pushTransparentHeaderColors();
    auto result = ImGui::Selectable(label.c_str(), selected, flags | ImGuiSelectableFlags_SpanAllColumns | ImGuiCompat::SelectableAllowOverlap, size);
    ImGui::PopStyleColor(3);
    // Read after Selectable, which flips the flag on a click, so the new state is coloured in the
    // same frame.
    colorRowBackground(*selected);
    return result;
}

bool KivoGuiTableRows::SelectableRow(std::string const& label, bool selected, ImGuiSelectableFlags flags, ImVec2 const& size)
{
    // Passes the address of the by-value parameter, so a click flips only this copy.
    return BasicSelectableRow(label, &selected, flags, size);
}

bool KivoGuiTableRows::SelectableRowToggle(std::string const& label, bool* selected, ImGuiSelectableFlags flags, ImVec2 const& size)
{
    return BasicSelectableRow(label, selected, flags, size);
}

bool KivoGuiTableRows::TreeNodeRow(std::string const& id, std::string const& label, ImGuiTreeNodeFlags flags)
{
    pushTransparentHeaderColors();
    auto result = ImGui::TreeNodeEx(id.c_str(), flags | ImGuiCompat::TreeNodeSpanAllColumns, "%s", label.c_str());
    ImGui::PopStyleColor(3);
    colorRowBackground((flags & ImGuiTreeNodeFlags_Selected) != 0);
    return result;
}
