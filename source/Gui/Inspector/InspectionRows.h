#pragma once

#include <string>
#include <vector>

#include "Gui/Widgets/KivoGui.h"

// What the sections of an inspection window share: the width of the label column and combos that report
// only a pick of another item (Dear ImGui 1.86 also reports picking the current one again).
namespace InspectionRows
{
    constexpr float TextWidth = 190.0f;

    bool pickOtherItem(KivoGui::ComboParameters const& parameters, int& index);

    template <typename Names>
    std::vector<std::string> toItems(Names const& names)
    {
        return std::vector<std::string>(names.begin(), names.end());
    }
}
