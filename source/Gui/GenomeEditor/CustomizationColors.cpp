/*
 * Reads the customization colours from the simulation parameters and turns one into an opaque
 * ImGui colour by way of HSV, passing hue and saturation on unchanged.
 */
#include "CustomizationColors.h"

#include "Base/Math.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Widgets/KivoGui.h"

ColorVector<FloatColorRGB> getCustomizationColors()
{
    return SimulationFacade::get()->getSimulationParameters().customizationColors.baseValue;
}

ImColor toBadgeColor(FloatColorRGB const& color)
{
    float h = 0;
    float s = 0;
    float v = 0;
    KivoGui::ConvertRGBtoHSV(Math::toIntColor(color), h, s, v);
    return ImColor::HSV(h, s, v, 1.0f);
}
