/*
 * Reports a pick by comparing the index before and after the combo.
 */
#include "InspectionRows.h"

bool InspectionRows::pickOtherItem(KivoGui::ComboParameters const& parameters, int& index)
{
    auto previous = index;
    KivoGui::Combo(parameters, index);
    return index != previous;
}
