/*
 * Picks the light or dark HSV set on each call and converts it to RGB; alpha passes through
 * unchanged and nothing is cached.
 */
#include "WidgetColor.h"

#include "Gui/Core/GuiStyleService.h"

ImVec4 WidgetColor::get() const
{
    auto const& color = GuiStyleService::get().isDarkMode() ? dark : light;
    ImVec4 result;
    ImGui::ColorConvertHSVtoRGB(color.hue, color.saturation, color.value, result.x, result.y, result.z);
    result.w = color.alpha;
    return result;
}

ImU32 WidgetColor::getPacked() const
{
    return ImGui::ColorConvertFloat4ToU32(get());
}
