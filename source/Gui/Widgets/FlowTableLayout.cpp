/*
 * Fills a Dear ImGui table from left to right and row by row. The column count is fixed at
 * construction from the width available then, begin enters the first cell, and next moves on
 * before each further item.
 */
#include "FlowTableLayout.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"

FlowTableLayout::FlowTableLayout(float columnWidth, int maxColumns)
{
    auto fittingColumns = static_cast<int>(std::floor(ImGui::GetContentRegionAvail().x / GuiStyleService::get().scale(columnWidth)));
    // With 500 pixels available and a scaled column width of 150, three columns fit. An area
    // narrower than one column still gets one, which also keeps the modulo operations below from
    // dividing by zero.
    _numColumns = std::max(1, fittingColumns);
    if (maxColumns > 0) {
        _numColumns = std::min(_numColumns, maxColumns);
    }
}

bool FlowTableLayout::begin()
{
    if (!ImGui::BeginTable("##", _numColumns, ImGuiTableFlags_None, {0, 0})) {
        return false;
    }
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    return true;
}

void FlowTableLayout::end()
{
    ImGui::EndTable();
}

void FlowTableLayout::next()
{
    ++_index;
    // With three columns, index 2 selects the last column, while index 3 gives remainder 0 and
    // starts a new row.
    if (_index % _numColumns > 0) {
        ImGui::TableSetColumnIndex(_index % _numColumns);
    } else {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
    }
}

int FlowTableLayout::getColumnIndex() const
{
    return _index % _numColumns;
}
